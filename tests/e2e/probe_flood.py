"""A caller who floods bytes from the moment it connects, through the
terminal probe, on a socket pair.

Two floods: letters, and "ESC [ 1 ;" over and over (an answer that never
ends). Either way the probe must give up within its own bounds and the door
go on as for a caller that did not answer: the sign-on title reaches the
caller while the flood still runs. On a Unix socket pair and on a TCP
connection that speaks telnet. Prints, per flood, the seconds from the
door's start until the title arrived and the CPU the door used meanwhile.

usage: python3 probe_flood.py path/to/vokrina
"""

import os
import shutil
import sys
import subprocess
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

FLOOD_SECONDS = 20
WRITERS = 4
TITLE = b"Compiled 02/07/94"
# Written by a process of its own, as fast as the line takes them. The
# descriptor is shared with the reading side, which makes it non-blocking.
FLOODS = {
    "letters": b"abcdefghijklmnopqrstuvwxyz",
    "unfinished answers": c.ESC + b"[1;",
}
WRITER = """
import os, select, sys
data = bytes.fromhex(sys.argv[1]) * (65536 // (len(sys.argv[1]) // 2))
view = memoryview(data)
at = 0
while True:
    try:
        at = (at + os.write(1, view[at:])) % len(data)
    except BlockingIOError:
        select.select([], [1], [])
"""


def start_flood(pattern, fd):
    return subprocess.Popen([sys.executable, "-c", WRITER, pattern.hex()],
                            stdin=subprocess.DEVNULL, stdout=fd,
                            stderr=subprocess.DEVNULL)


def stop_flood(proc):
    if proc.poll() is None:
        proc.kill()
    proc.wait()


def run(binary, link, name, pattern, r):
    root = c.temp_root("flood")
    node = c.Node(root)
    linkName, fds, board_end, caller = c.LINKS[link]()
    name = "%s, %s" % (link, name)
    # The flood starts before the door does: bytes are waiting at connect.
    writers = [start_flood(pattern, caller.fd) for _ in range(WRITERS)]
    t0 = time.monotonic()
    door = c.Door(binary, node, linkName, pass_fds=fds)
    c.release_board_end(board_end)
    try:
        try:
            caller.until(TITLE, FLOOD_SECONDS - 5, "the title")
            took = time.monotonic() - t0
            cpu = door.cpu_seconds()
            ok = True
        except c.Timeout:
            took, cpu, ok = time.monotonic() - t0, door.cpu_seconds(), False
        r.check("%s: the title arrives while the flood goes on" % name, ok,
                "no title after %.1f s of flood (door used %.1f s of CPU)"
                % (took, cpu))
        print("     (%s: title after %.3f s, door CPU %.3f s)"
              % (name, took, cpu))
        r.check("%s: the flood was still running" % name,
                all(w.poll() is None for w in writers) and door.proc.poll() is None)
    finally:
        for w in writers:
            stop_flood(w)
        caller.close()
        door.wait(10)
        door.kill()
        shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: probe_flood.py path/to/vokrina", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("probe_flood")
    for link in ("socketpair", "telnet"):
        for name, pattern in FLOODS.items():
            run(binary, link, name, pattern, r)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
