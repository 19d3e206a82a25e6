"""A board that runs the door with the caller's pseudo-terminal on its
standard input and output, a DOOR.SYS naming COM1, no /FD and no console
named, while the COM1 device opens (here a second pseudo-terminal, as a
serial port opens for root or the dialout group). The caller's terminal
must not become the sysop's console: nothing is mirrored to it, and the
sysop's keys typed there (F5 shell, F10 chat, PgDn time, F8 exit) act on
nothing. The board's hang-up still ends the visit with DOOR.SYS written
back.

usage: caller_console.py path/to/vokrina
"""

import fcntl
import os
import pty
import shutil
import signal
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

F5, F8, F10, PGDN = b"\x1b[15~", b"\x1b[19~", b"\x1b[21~", b"\x1b[6~"


def main(binary):
    root = c.temp_root("callercon")
    node = c.Node(root)
    marker = os.path.join(node.dir, "shell-ran")
    shell = os.path.join(node.dir, "shell.sh")
    with open(shell, "w") as f:
        f.write("#!/bin/sh\necho ran > '%s'\n" % marker)
    os.chmod(shell, 0o755)

    term_master, term_slave = pty.openpty()   # the caller's terminal
    com_master, com_slave = pty.openpty()     # the device COM1 names
    # No echo by the line discipline: what reaches the caller is the door's.
    attrs = termios.tcgetattr(term_slave)
    attrs[3] &= ~termios.ECHO
    termios.tcsetattr(term_slave, termios.TCSANOW, attrs)
    env = {k: v for k, v in os.environ.items() if not k.startswith("VANTREL_")}
    env.update(VANTREL_COM1=os.ttyname(com_slave), SHELL=shell, TERM="xterm")

    def board_terminal():  # the caller's pty is the door's controlling tty
        fcntl.ioctl(0, termios.TIOCSCTTY, 0)

    log = open(os.path.join(node.dir, "door.err"), "wb")
    proc = subprocess.Popen([binary, node.config], cwd=node.dir, env=env,
                            stdin=term_slave, stdout=term_slave, stderr=log,
                            start_new_session=True, preexec_fn=board_terminal)
    os.close(term_slave)
    terminal = c.Caller(term_master)
    line = c.Caller(com_master, keep=[com_slave])
    try:
        line.until(b"to Continue", 30, "the sign-on pause on COM1")
        for key in (F10, F5, PGDN, F8):
            terminal.send(key)
            time.sleep(0.5)
        terminal.rest(1.0)
        if os.path.exists(marker):
            return "F5 on the caller's terminal started the sysop's shell"
        if terminal.data:
            return "the caller's terminal was used as the console: %s" % (
                c.show(bytes(terminal.data[:200])))
        if b"CHAT" in line.rest(0.5):
            return "F10 on the caller's terminal started chat"
        if proc.poll() is not None:
            return "the caller's keys ended the door (exit %s)" % proc.returncode
        proc.send_signal(signal.SIGHUP)  # the board hangs up
        rc = proc.wait(20)
        if rc != 0:
            return "exit code %d after the hang-up" % rc
        written = node.read("DOOR.SYS").split(b"\r\n")
        if int(written[18]) < 58:
            return "DOOR.SYS gives %s minutes back: PgDn took time" % written[18]
        return None
    except (c.Timeout, subprocess.TimeoutExpired) as e:
        return str(e)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log.close()
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    failure = main(sys.argv[1])
    if failure:
        print("caller_console: FAILED: " + failure, file=sys.stderr)
        sys.exit(1)
    print("caller_console: ok")
