"""A caller's name that holds C1 controls (0x9B is CSI on a terminal that
takes raw bytes) never reaches the sysop's terminal as those bytes: the
sysop's terminal is a pseudo-terminal that is not UTF-8 (LANG=C, and
VANTREL_CONSOLE_CHARSET=cp437 once), the caller plays a short visit on a
socket pair, and a name of that kind is also in the stored top ten shown at
the end. No byte 0x80-0x9F may be among the bytes the sysop's terminal got
(but for the console's own UTF-8 probe, U+2500), and the name must still be
shown (as look-alike letters).

usage: python3 sysop_c1.py path/to/vokrina
"""

import os
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402
import boards  # noqa: E402

NAME = b"EVE\x9b2J\x9b3;5H\x9b1;5;33;41m"
STORED = b"\x90\x9cLD \x9dNE"


def read_console(master, got, done):
    while not done.is_set():
        try:
            chunk = os.read(master, 65536)
        except OSError:
            return
        if not chunk:
            return
        got.extend(chunk)


def run(binary, r, what, settings):
    root = c.temp_root("c1")
    node = c.Node(root)
    lines = [l.encode() for l in node.lines]
    lines[9] = NAME
    with open(node.door_sys, "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
    with open(os.path.join(node.dir, "VOKRINA.BUL"), "wb") as f:
        f.write(b"VOKRINA.BLT\r\n 900 ," + STORED + b"\r\n" +
                b" 0 ,NO NAME\r\n" * 9)
    master, slave = os.openpty()
    got, done = bytearray(), threading.Event()
    reader = threading.Thread(target=read_console, args=(master, got, done))
    reader.start()
    link, fds, board_end, caller = c.socketpair_link()
    env = {"VANTREL_CONSOLE": os.ttyname(slave), "LANG": "C", "LC_ALL": "C"}
    env.update(settings)
    door = c.Door(binary, node, link, pass_fds=fds, settings=env)
    c.release_board_end(board_end)
    try:
        c.to_menu(caller)
        caller.send(b"w")
        caller.until(b"ubiquitous", 15, "the first question")
        caller.send(b"b\r")
        caller.until(b"to Quit: ", 15, "the next question")
        caller.send(b"q\r")
        caller.until(c.MENU_WAIT, 15, "the menu again")
        caller.send(b"q")
        caller.until(b"Top Ten Scores", 15, "the top ten")
        # The console is drawn when the door waits: the ENTER goes once the
        # top ten is on it, or the door may read it without a wait between.
        end = time.monotonic() + 15
        while b"ELLD YNE" not in got and time.monotonic() < end:
            time.sleep(0.05)
        caller.send(b"\r")
        boards.ended(r, what, door.proc)
    except c.Timeout as e:
        r.check("%s: the visit" % what, False, str(e))
    finally:
        caller.close()
        door.wait(10)
        door.kill()
        os.close(slave)
        done.set()
        reader.join(5)
        os.close(master)
        shutil.rmtree(root, ignore_errors=True)
    # The console's own character-set probe sends U+2500 in UTF-8 once, to
    # see whether the terminal decodes it; nothing else may hold such bytes.
    sent = bytes(got).replace(b"\xe2\x94\x80", b"")
    c1 = sorted({b for b in sent if 0x80 <= b < 0xA0})
    r.check("%s: no C1 byte reached the sysop's terminal" % what, not c1,
            "got %s" % ", ".join("0x%02X" % b for b in c1))
    r.check("%s: the caller's name is shown as letters" % what,
            b"EVEc2Jc3;5H" in got, c.show(bytes(got[-300:])))
    r.check("%s: the stored name is shown as letters" % what,
            b"ELLD YNE" in got)


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: sysop_c1.py path/to/vokrina", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("sysop_c1")
    run(binary, r, "LANG=C", {})
    run(binary, r, "VANTREL_CONSOLE_CHARSET=cp437",
        {"VANTREL_CONSOLE_CHARSET": "cp437"})
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
