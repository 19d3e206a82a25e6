"""A board that is the telnet server, for a real telnet client: it listens on
a loopback port (written to PORTFILE), accepts one caller, and - as boards
do - negotiates character mode with the client (IAC WILL ECHO, IAC WILL
SUPPRESS-GO-AHEAD) before it hands the socket to the door on DOOR32.SYS
line 2. With "raw" it hands the accepted socket over without that. Its
DOOR32.SYS gives the caller's emulation as 0 (boards write that for a
terminal they have not asked), so only the door's probe can prove ANSI. The
door's exit status is written to STATUSFILE; the connection is closed after.

usage: python3 telnet_board.py path/to/vokrina negotiate|raw PORTFILE STATUSFILE
"""

import os
import select
import socket
import subprocess
import sys
import time

IAC, WILL, ECHO, SGA = 255, 251, 1, 3


def main():
    binary, mode, portfile, statusfile = sys.argv[1:5]
    root = os.path.dirname(os.path.abspath(portfile))
    door_dir = os.path.join(root, "door")
    subprocess.run([binary, "--init", door_dir], check=True,
                   stdout=subprocess.DEVNULL)
    node_dir = os.path.join(root, "node1")
    os.makedirs(node_dir, exist_ok=True)
    with open(os.path.join(door_dir, "VOKRINA.CFG"), "wb") as f:
        f.write(("%s/node%%NODE%%/DOOR32.SYS\r\nTelnet Test BBS\r\nSam\r\n"
                 "Sysop\r\n" % root).encode())

    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    with open(portfile + ".tmp", "w") as f:
        f.write(str(server.getsockname()[1]))
    os.rename(portfile + ".tmp", portfile)
    server.settimeout(30)
    conn, _ = server.accept()
    server.close()

    if mode == "negotiate":
        conn.sendall(bytes([IAC, WILL, ECHO, IAC, WILL, SGA]))
        # The client's answers (DO ECHO, DO SGA) are the board's to take.
        end = time.monotonic() + 1.0
        while time.monotonic() < end:
            ready, _, _ = select.select([conn], [], [], end - time.monotonic())
            if not ready or not conn.recv(4096):
                break

    fd = conn.fileno()
    conn.set_inheritable(True)
    with open(os.path.join(node_dir, "DOOR32.SYS"), "wb") as f:
        f.write(("2\r\n%d\r\n115200\r\nTelnet Test BBS\r\n1\r\nTelnet Caller\r\n"
                 "tester\r\n100\r\n546\r\n0\r\n1\r\n" % fd).encode())
    env = {k: v for k, v in os.environ.items() if not k.startswith("VANTREL_")}
    with open(os.path.join(root, "door.out"), "wb") as log:
        door = subprocess.Popen(
            [binary, "VOKRINA.CFG", "--node", "1"], cwd=door_dir, env=env,
            stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            pass_fds=(fd,), close_fds=True)
        try:
            rc = door.wait(120)
        except subprocess.TimeoutExpired:
            door.kill()
            rc = "timeout"
    with open(statusfile, "w") as f:
        f.write(str(rc))
    conn.close()


if __name__ == "__main__":
    main()
