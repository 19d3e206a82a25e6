"""A remote caller's whole visit to the real door, on each kind of link a
board hands over: a Unix socket as fd:N, a TCP socket speaking telnet, and a
pseudo-terminal standing in for a serial line.

The caller answers the cursor-position request, passes the sign-on and the
title picture, picks the words quiz, answers a question right, leaves the
quiz, quits, and leaves the top ten. The sign-on screen, the picture and the
menu are compared byte for byte with what the display rules give; DOOR.SYS
must come back with the minutes left.

usage: python3 remote_visit.py path/to/vokrina
"""

import os
import shutil
import sys
import termios
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402

NAWS_REPORT = bytes([c.IAC, c.SB, c.NAWS, 0, 80, 0, 25, c.IAC, c.SE])


def negotiate(caller):
    """What a telnet client sends unasked: window size, go-ahead."""
    caller.send(bytes([c.IAC, c.WILL, c.NAWS]) + NAWS_REPORT +
                bytes([c.IAC, c.DO, c.SGA]))


def visit(binary, kind, r):
    root = c.temp_root("visit")
    node = c.Node(root)
    linkName, fds, board_end, caller = c.LINKS[kind]()
    if kind == "pty":
        modes = termios.tcgetattr(board_end)
    door = c.Door(binary, node, linkName, pass_fds=fds)
    if kind != "pty":
        c.release_board_end(board_end)
    enter = c.enter_key(caller)
    try:
        # The door's first bytes are the cursor-position request: no telnet
        # negotiation of its own, nothing before it.
        first = caller.until(c.ESC + b"[6n", 10, "the cursor-position request")
        r.equal("%s: the first bytes are the cursor-position request" % kind,
                first, c.ESC + b"[6n")
        if caller.telnet:
            negotiate(caller)
        caller.send(c.CURSOR_ANSWER)
        # The character-set probe follows the answer at once; answered as a
        # terminal that shows bytes, everything after it is CP437.
        probe = caller.until(c.CHARSET_PROBE, 10, "the character-set probe")
        r.equal("%s: the character-set probe follows the answer" % kind,
                probe, c.CHARSET_PROBE)
        caller.send(c.CP437_ANSWER)

        screen, want = c.signon_screen()
        got = caller.screen(len(want), 10)
        r.equal("%s: sign-on screen" % kind, got, want)
        if caller.telnet:
            # The client's requests are answered: its window size refused,
            # suppress-go-ahead accepted; none of it came back as text.
            r.equal("%s: telnet answers" % kind, caller.commands,
                    [bytes([c.IAC, c.DONT, c.NAWS]),
                     bytes([c.IAC, c.WILL, c.SGA])])

        # The title picture: cleared screen, the file byte for byte (its
        # very last byte may be left out), then the pause.
        caller.send(b"\r\x00" if caller.telnet else enter)
        picture = node.read("VOKRINA.DAT")
        head = screen.after_pause() + screen.clear()
        screen.row, screen.col = 1, 1
        tail = screen.pause()
        got = caller.screen(len(head) + len(picture) + len(tail) - 1, 10)
        whole = head + picture + tail
        r.check("%s: title picture" % kind,
                got in (whole, head + picture[:-1] + tail),
                c.first_difference(got, whole))

        if caller.telnet:
            negotiate(caller)  # a resize while the door waits: no key
        caller.send(enter)
        want = screen.after_pause() + screen.clear() + c.menu_screen(screen)
        got = caller.screen(len(want), 10)
        r.equal("%s: main menu" % kind, got, want)

        if caller.telnet:
            caller.send(NAWS_REPORT)
        caller.send(b"W")
        echo = c.ESC + b"[19;47f" + c.colour(15, 0) + b"W" + c.RESET + b"\r\n"
        got = caller.until(b"to Quit: " + c.RESET, 10, "the first question")
        r.check("%s: W is echoed once and starts the words quiz" % kind,
                got.startswith(echo + c.colour(15, 0) + c.ESC + b"[2J" + c.ESC + b"[H"),
                c.first_difference(got[:len(echo) + 14],
                                   echo + c.colour(15, 0) + c.ESC + b"[2J" + c.ESC + b"[H"))
        r.check("%s: the first question is shown" % kind,
                b"ubiquitous" in got and b"B) found everywhere" in got)

        # One key is echoed; a second one only rings the bell; ENTER
        # answers.
        caller.send(b"b")
        echo = c.ESC + b"[16;57f" + c.colour(15, 0) + b"b" + c.RESET
        got = caller.screen(len(echo), 5, quiet=0.2)
        r.equal("%s: the answer key is echoed" % kind, got, echo)
        caller.send(b"x")
        got = caller.until(b"\x07", 5, "the bell for a second key")
        r.check("%s: a second key rings the bell and is not shown" % kind,
                b"x" not in got, c.show(got))
        caller.send(enter)
        got = caller.until(b"to Quit: " + c.RESET, 10, "the second question")
        r.check("%s: the right answer is told" % kind,
                b"Right!" in got and b"means found everywhere." in got,
                c.show(got[:300]))

        caller.send(b"q" + enter)
        s = c.Screen()
        menu = c.menu_screen(s)
        got = caller.until(c.MENU_WAIT, 10, "the menu after the quiz")
        r.check("%s: Q leaves the quiz for a fresh menu" % kind,
                got.endswith(menu), c.first_difference(got[-len(menu):], menu))

        caller.send(b"Q")
        got = caller.until(c.PAUSE_WAIT, 10, "the top ten")
        r.check("%s: the top ten shows the caller with 10 points" % kind,
                b"Jane Doe" in got and b"10" in got, c.show(got[-600:]))
        caller.send(enter)
        rc = door.wait(10)
        got = caller.rest()
        r.check("%s: the farewell names the board" % kind,
                b"Returning you to" in got and c.BBS_NAME.encode() in got,
                c.show(got))
        r.equal("%s: exit code" % kind, rc, 0)

        back = node.read("DOOR.SYS")
        wanted = [c.written_back(node.lines, 60 - m)
                  for m in door.minutes_in_door()]
        r.check("%s: DOOR.SYS written back with the minutes left" % kind,
                back in wanted, c.first_difference(back, wanted[0]))
        if kind == "pty":
            r.equal("pty: the line's settings are put back",
                    termios.tcgetattr(board_end), modes)
        board = node.read("VOKRINA.BLT") if node.exists("VOKRINA.BLT") else b""
        r.check("%s: the bulletin lists the caller" % kind, b"Jane Doe" in board)
    except c.Timeout as e:
        r.check("%s: visit" % kind, False, str(e))
        print(door.output().decode("latin-1")[-2000:])
    finally:
        door.kill()
        caller.close()
        if kind == "pty":
            c.release_board_end(board_end)
        shutil.rmtree(root, ignore_errors=True)


def main():
    if len(sys.argv) != 2 or not os.access(sys.argv[1], os.X_OK):
        print("usage: remote_visit.py path/to/vokrina", file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("remote_visit")

    def one(kind):
        started = time.monotonic()
        try:
            visit(binary, kind, r)
        except Exception as e:  # noqa: BLE001 - reported as the visit's failure
            r.check("%s: the visit ran to its end" % kind, False, repr(e))
        print("     (%s visit took %.1f s)" % (kind, time.monotonic() - started))

    # Each visit has a node of its own: the three go side by side.
    visits = [threading.Thread(target=one, args=(kind,))
              for kind in ("socketpair", "telnet", "pty")]
    for t in visits:
        t.start()
    for t in visits:
        t.join()
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
