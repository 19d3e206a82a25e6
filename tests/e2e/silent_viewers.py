"""Thirty connections to a node's socket that never say a word: they are
closed after a few seconds, and the sysop's `vokrina --nodes` is answered
again (while they held every viewer slot it was refused).

The real door plays a caller on a socket pair, waiting at the menu.

usage: python3 silent_viewers.py path/to/vokrina
"""

import os
import shutil
import socket
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

SILENT = 30


def nodes_list(binary, nodes_dir):
    env = dict(os.environ, VANTREL_NODES=nodes_dir)
    out = subprocess.run([binary, "--nodes"], capture_output=True, env=env,
                         timeout=20)
    return out.stdout + out.stderr


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: silent_viewers.py path/to/vokrina", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("silent_viewers")
    root = c.temp_root("silent")
    node = c.Node(root)
    link, fds, board_end, caller = c.socketpair_link()
    door = c.Door(binary, node, link, pass_fds=fds)
    c.release_board_end(board_end)
    silent = []
    try:
        c.to_menu(caller)
        nodes_dir = node.dir + "-nodes"
        path = os.path.join(nodes_dir, "node1.sock")
        r.check("the node lists itself", b"JANE DOE" in nodes_list(binary, nodes_dir))
        for _ in range(SILENT):
            s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            s.connect(path)
            silent.append(s)
            time.sleep(0.02)  # the door takes them as they come
        time.sleep(0.5)
        r.check("with every slot held, --nodes is not answered",
                b"JANE DOE" not in nodes_list(binary, nodes_dir))
        end = time.monotonic() + 15
        closed = 0
        while time.monotonic() < end and closed < SILENT:
            closed = 0
            for s in silent:
                s.setblocking(False)
                try:
                    if s.recv(1) == b"":
                        closed += 1
                except BlockingIOError:
                    pass
                except OSError:
                    closed += 1
            time.sleep(0.2)
        r.equal("the silent connections are closed within 15 s", closed, SILENT)
        r.check("--nodes is answered again",
                b"JANE DOE" in nodes_list(binary, nodes_dir))
    except c.Timeout as e:
        r.check("the visit to the menu", False, str(e))
    finally:
        for s in silent:
            s.close()
        c.end_visits([(door, caller)])
        shutil.rmtree(root, ignore_errors=True)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
