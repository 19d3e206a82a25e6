"""A board that runs its doors on a pseudo-terminal, started without /FD:
the caller sits at the door's standard input, output and error, while
DOOR.SYS names COM1 and the door opens the device for it (a second
pseudo-terminal pair stands in for that serial device, as /dev/ttyS0 with
nothing attached would be).

The door must say so at once on the caller's terminal, naming the device
and /FD; and when the device shows no carrier (nothing on the other end:
the pair's far side gone) the carrier watch must end the visit, the drop
file written back, instead of the door playing to nobody.

usage: python3 missed_fd.py path/to/vokrina
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402


def main():
    binary = c.program(sys.argv[1])
    r = c.Results("missed_fd")
    root = c.temp_root("missedfd")
    node = c.Node(root)
    board_master, board_slave = os.openpty()  # the caller's terminal
    line_master, line_slave = os.openpty()    # the "serial device"
    device = os.ttyname(line_slave)
    env = {k: v for k, v in os.environ.items() if not k.startswith("VANTREL_")}
    env["VANTREL_COM1"] = device
    env["VANTREL_NODES"] = node.dir + "-nodes"
    door = subprocess.Popen([binary, node.config], cwd=node.dir, env=env,
                            stdin=board_slave, stdout=board_slave,
                            stderr=board_slave, close_fds=True,
                            start_new_session=True)
    os.close(board_slave)
    caller = c.Caller(board_master)
    line = c.Caller(line_master)
    try:
        warning = ("vokrina: the caller's link is %s (COM1), but standard "
                   "input is a terminal: a board that runs the door on "
                   "standard input and output must give /FD" % device).encode()
        try:
            caller.until(warning, 10, "the warning")
            r.check("the warning on the caller's terminal", True)
        except c.Timeout as e:
            r.check("the warning on the caller's terminal", False, str(e))
        # The door plays on the device it opened.
        line.until(c.ESC + b"[6n", 10, "the terminal probe on the device")
        line.send(c.CURSOR_ANSWER)
        line.until(c.PAUSE_WAIT, 10, "the sign-on pause on the device")
        r.check("nothing but the warning on the caller's terminal",
                c.ESC not in bytes(caller.data), c.show(bytes(caller.data)))
        # Nothing on the other end any more: no carrier.
        os.close(line_slave)
        line_slave = -1
        dropped = time.time()
        line.close()
        rc = None
        try:
            rc = door.wait(10)
        except subprocess.TimeoutExpired:
            pass
        r.equal("the carrier watch ends the visit (exit code)", rc, 0)
        r.check("within a few seconds", time.time() - dropped < 5,
                "%.1f s" % (time.time() - dropped))
        back = node.read("DOOR.SYS")
        wanted = [c.written_back(node.lines, 60 - m) for m in range(0, 3)]
        r.check("DOOR.SYS written back", back in wanted,
                c.first_difference(back, wanted[0]))
    except c.Timeout as e:
        r.check("the visit", False, str(e))
    finally:
        if door.poll() is None:
            door.kill()
            door.wait()
        if line_slave >= 0:
            os.close(line_slave)
        caller.close()
        shutil.rmtree(root, ignore_errors=True)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
