"""The line dropping under the real door, wherever the caller is: at the
menu, in the middle of a long picture, at a pause; a hang-up or a stop
request from the board (SIGHUP, SIGTERM). Each time the door must end within
a second, give the board its DOOR.SYS back with the minutes left, and exit
with code 0.

And a link that cannot be opened at all: without /FD it is a run-time error
(68, "Device unavailable"): DOOR.SYS untouched, a line in VANTREL.ERR; with
/FD it is the board's connection not answering ("Fossil driver not
initialized!"), which ends the visit the ordinary way.

usage: python3 carrier_loss.py path/to/vokrina
"""

import os
import re
import shutil
import signal
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

PROMPT_LIMIT = 1.0  # seconds from the drop to the door's end
BIG_PICTURE = b"".join(
    b"\x1b[1;3%dm%05d The quick brown fox jumps over the lazy dog.\r\n"
    % (i % 8, i) for i in range(4000))


def hang_up(caller, link):
    """The far end goes away."""
    if link == "telnet-reset":
        # An abortive close: the door sees a reset, not an end of file.
        sock = caller.keep[0]
        sock.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                        struct.pack("ii", 1, 0))
    caller.close()


def reach(caller, where):
    """Plays up to the place where the line drops."""
    caller.until(c.ESC + b"[6n", 10, "the cursor-position request")
    if where == "probe":
        return  # the probe waits for an answer that never comes
    caller.send(c.CURSOR_ANSWER)
    caller.until(c.CHARSET_PROBE, 10, "the character-set probe")
    caller.send(c.CP437_ANSWER)
    caller.until(c.PAUSE_WAIT, 10, "the sign-on pause")
    if where == "pause":
        return
    caller.send(c.enter_key(caller))
    if where == "picture":
        # The picture has begun to arrive; the caller reads no more, so
        # the door is still sending when the line drops.
        caller.until(c.colour(15, 0) + c.ESC + b"[2J" + c.ESC + b"[H" + BIG_PICTURE[:512], 10,
                     "the start of the picture")
        return
    caller.until(c.PAUSE_WAIT, 10, "the picture pause")
    caller.send(c.enter_key(caller))
    caller.until(c.MENU_WAIT, 10, "the menu")


# name, link, where, how the line drops, extra arguments
DROPS = [
    ("menu, socket closed", "socketpair", "menu", "close", ()),
    ("menu, telnet connection closed", "telnet", "menu", "close", ()),
    ("menu, telnet connection reset", "telnet-reset", "menu", "close", ()),
    ("menu, serial line hung up", "pty", "menu", "close", ()),
    ("menu, board's connection (/FD) closed", "socketpair", "menu", "close",
     ("/FD",)),
    ("menu, /FD on standard input and output, socket closed", "stdio",
     "menu", "close", ("/FD",)),
    ("terminal probe, socket closed", "socketpair", "probe", "close", ()),
    ("long picture, socket closed", "socketpair", "picture", "close", ()),
    # Blocked in a write to a caller who reads nothing: the signal must
    # still get through.
    ("long picture, SIGHUP", "socketpair", "picture", signal.SIGHUP, ()),
    ("long picture, SIGTERM", "socketpair", "picture", signal.SIGTERM, ()),
    ("sign-on pause, socket closed", "socketpair", "pause", "close", ()),
    ("menu, SIGHUP", "socketpair", "menu", signal.SIGHUP, ()),
    ("menu, SIGTERM", "socketpair", "menu", signal.SIGTERM, ()),
]


def drop(binary, r, name, link, where, how, args):
    root = c.temp_root("carrier")
    node = c.Node(root, picture=BIG_PICTURE if where == "picture" else None)
    kind = {"telnet-reset": "telnet", "stdio": "socketpair"}.get(link, link)
    linkName, fds, board_end, caller = c.LINKS[kind]()
    if where == "picture":
        # Small buffers both ways, so that the door is held up in the
        # middle of the picture instead of handing it all to the kernel.
        board_end.setsockopt(socket.SOL_SOCKET, socket.SO_SNDBUF, 4096)
        caller.keep[0].setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 4096)
    if link == "stdio":
        # No link named: with /FD the board's connection is the door's own
        # standard input and output.
        door = c.Door(binary, node, None, args=args, stdio=board_end.fileno())
    else:
        door = c.Door(binary, node, linkName, pass_fds=fds, args=args)
    if kind != "pty":
        c.release_board_end(board_end)
    try:
        reach(caller, where)
        if where == "picture":
            r.check("%s: the door is still sending the picture" % name,
                    len(caller.data) < len(BIG_PICTURE) // 2,
                    "%d bytes of %d arrived" % (len(caller.data),
                                                len(BIG_PICTURE)))
        time.sleep(0.2)  # the door is waiting (or blocked in a write)
        started = time.monotonic()
        if how == "close":
            hang_up(caller, link)
            if kind == "pty":
                c.release_board_end(board_end)  # the whole line goes
                board_end = None
        else:
            os.kill(door.pid, how)
        rc = door.wait(5)
        took = time.monotonic() - started
        r.check("%s: the door ends within %.1f s" % (name, PROMPT_LIMIT),
                rc is not None and took <= PROMPT_LIMIT,
                "still running after 5 s" if rc is None else
                "took %.2f s" % took)
        print("     (%s: ended %.3f s after the drop)" % (name, took))
        r.equal("%s: exit code" % name, rc, 0)
        back = node.read("DOOR.SYS")
        wanted = [c.written_back(node.lines, 60 - m)
                  for m in door.minutes_in_door()]
        r.check("%s: DOOR.SYS written back with the minutes left" % name,
                back in wanted, c.first_difference(back, wanted[0]))
        r.check("%s: no error logged" % name, not node.exists("VANTREL.ERR"),
                node.read("VANTREL.ERR").decode("latin-1")
                if node.exists("VANTREL.ERR") else "")
    except c.Timeout as e:
        r.check("%s" % name, False, str(e))
        print(door.output().decode("latin-1")[-2000:])
    finally:
        door.kill()
        caller.close()
        if kind == "pty" and board_end is not None:
            c.release_board_end(board_end)
        shutil.rmtree(root, ignore_errors=True)


LOG_LINE = re.compile(rb"^Vantrel: ERROR #  68  in Line -?\d+  ON "
                      rb"\d\d-\d\d-\d{4} AT \d\d:\d\d:\d\d\r\n$")

# name, link, arguments
UNAVAILABLE = [
    ("descriptor not open", "fd:99"),
    ("serial device missing", "/dev/vantrel-no-such-port"),
    ("not a serial device", "/dev/null"),
]


def unavailable(binary, r, name, link):
    root = c.temp_root("nolink")
    node = c.Node(root)
    door = c.Door(binary, node, link)
    try:
        rc = door.wait(15)
        # A door that could not start says so to the board.
        r.equal("%s: exit code" % name, rc, 1)
        out = door.output()
        r.check("%s: the link and the reason on standard error" % name,
                (b"ERROR # 68 in Line" in out and link.encode() + b": " in out),
                c.show(out))
        r.equal("%s: DOOR.SYS left as the board wrote it" % name,
                node.read("DOOR.SYS"), node.original)
        log = node.read("VANTREL.ERR") if node.exists("VANTREL.ERR") else b""
        r.check("%s: VANTREL.ERR has the 68 line" % name,
                LOG_LINE.match(log) is not None, c.show(log))
    finally:
        door.kill()
        shutil.rmtree(root, ignore_errors=True)


def fossil_missing(binary, r):
    """/FD on a connection that is not there: the door says so on the local
    screen, waits five seconds and ends the visit the ordinary way."""
    name = "/FD without a connection"
    root = c.temp_root("nofossil")
    node = c.Node(root)
    door = c.Door(binary, node, "fd:99", args=("/FD",))
    try:
        rc = door.wait(20)
        r.equal("%s: exit code" % name, rc, 0)
        back = node.read("DOOR.SYS")
        wanted = [c.written_back(node.lines, 60 - m)
                  for m in door.minutes_in_door()]
        r.check("%s: DOOR.SYS written back" % name, back in wanted,
                c.first_difference(back, wanted[0]))
        r.check("%s: nothing logged" % name, not node.exists("VANTREL.ERR"))
    finally:
        door.kill()
        shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: carrier_loss.py path/to/vokrina", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("carrier_loss")
    for case in DROPS:
        drop(binary, r, *case)
    for case in UNAVAILABLE:
        unavailable(binary, r, *case)
    fossil_missing(binary, r)
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
