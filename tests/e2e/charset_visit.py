"""Callers on terminals of both kinds, over a socket pair, each playing a
quiz: one that decodes UTF-8 and one that shows bytes (CP437). Both are
emulated terminals (term.py) that answer the cursor-position requests from
where their cursors really are; the board left each cursor at row 5,
column 10, after some text of its own.

- The UTF-8 caller sees the title picture's blocks, the menu's double box
  and the dotted title, with no byte that is not UTF-8; both callers see
  the same screens.
- The probe draws nothing that stays: what it drew is blanked and the
  cursor is back where the board left it.
- The CP437 caller's whole visit is, byte for byte, the visit of a door
  told VANTREL_CHARSET=cp437 (today's bytes: no probe of its own) with the
  probe's one write added after the ANSI request; given a second program
  as the reference (the door before the probe), the forced visit is
  compared with its visit whole.
- VANTREL_CHARSET=utf8 gives UTF-8 without asking.

usage: python3 charset_visit.py path/to/vokrina [path/to/reference-vokrina]
"""

import os
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402
import term  # noqa: E402

BOARD_TEXT = "Entering the door..."
START = (5, 10)


def visit(binary, utf8, settings=None):
    """One whole visit with a quiz; returns (terminal, screens by name,
    exit code)."""
    root = c.temp_root("charset")
    node = c.Node(root)
    door_end, fds, board_end, plain = c.socketpair_link()
    t = term.Terminal(plain.fd, utf8, keep=plain.keep, cursor=START)
    t.put_text(5, 1, BOARD_TEXT)
    plain.fd = None
    plain.keep = None
    door = c.Door(binary, node, door_end, pass_fds=fds, settings=settings)
    c.release_board_end(board_end)
    screens = {}
    try:
        t.until(c.PAUSE_WAIT, 15, "the sign-on pause")
        screens["sign-on"] = t.screen()
        t.send(b"\r")
        t.until(c.PAUSE_WAIT, 15, "the picture's pause")
        screens["picture"] = t.screen()
        t.send(b"\r")
        t.until(c.MENU_WAIT, 15, "the menu")
        screens["menu"] = t.screen()
        t.send(b"W")
        t.until(b"to Quit: " + c.RESET, 15, "the first question")
        screens["question"] = t.screen()
        t.send(b"b\r")
        t.until(b"to Quit: " + c.RESET, 15, "the second question")
        t.send(b"q\r")
        t.until(c.MENU_WAIT, 15, "the menu after the quiz")
        t.send(b"Q")
        t.until(c.PAUSE_WAIT, 15, "the top ten")
        screens["top ten"] = t.screen()
        t.send(b"\r")
        rc = door.wait(15)
        t.rest()
        return t, screens, rc
    finally:
        door.kill()
        t.close()
        shutil.rmtree(root, ignore_errors=True)


def after_probe(data):
    """The bytes after the terminal probe: from the first clear screen."""
    at = data.find(c.colour(15, 0) + c.ESC + b"[2J")
    return bytes(data[at:]) if at >= 0 else b""


def probe_write(cursor):
    """What the UTF-8 probe sends when the ANSI answer put the cursor at
    cursor: the line character at column 1, the request, blanks over what
    it drew, the cursor put back."""
    return (b"\r\xe2\x94\x80" + c.ESC + b"[6n\r   " + c.ESC +
            b"[%d;%dH" % cursor)


def check_probe_left_nothing(name, t, r):
    rows, cursor = t.clears[0]
    r.equal("%s: the cursor is back where the board left it" % name,
            cursor, START)
    r.equal("%s: what the probe drew is blanked, nothing else" % name,
            rows[4][:len(BOARD_TEXT)], "   " + BOARD_TEXT[3:])


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    binary = os.path.abspath(sys.argv[1])
    r = c.Results("charset_visit")
    try:
        u, u_screens, u_rc = visit(binary, utf8=True)
        b, b_screens, b_rc = visit(binary, utf8=False)
        f, _, f_rc = visit(binary, utf8=False, settings={"VANTREL_CHARSET": "cp437"})
        fu, fu_screens, _ = visit(binary, utf8=True,
                                  settings={"VANTREL_CHARSET": "utf8"})
    except c.Timeout as e:
        r.check("visits", False, str(e))
        return r.finish()

    r.equal("exit codes", (u_rc, b_rc, f_rc), (0, 0, 0))
    r.equal("utf-8: every byte decodes", u.undecodable, 0)
    r.check("utf-8: the whole visit is UTF-8 with box drawing in it",
            "\u2554".encode() in u.data and "\u2588".encode() in u.data)
    menu = u_screens["menu"]
    r.equal("utf-8: the menu's double box, top",
            menu[4][19:60], "\u2554" + "\u2550" * 39 + "\u2557")
    r.equal("utf-8: the menu's double box, bottom",
            menu[15][19:60], "\u255a" + "\u2550" * 39 + "\u255d")
    r.equal("utf-8: the dotted title", menu[5][26:39], "\u00b7".join("VOKRINA"))
    picture = "".join(u_screens["picture"])
    r.check("utf-8: the picture's blocks",
            all(ch in picture for ch in "\u2588\u2580\u2584\u2554\u2551"),
            "\n".join(u_screens["picture"]))
    for name, screen in u_screens.items():
        r.equal("both see the same %s screen" % name, b_screens[name], screen)
    r.equal("utf-8 forced: the same menu without the probe",
            fu_screens["menu"], menu)
    r.equal("utf-8 forced: one cursor-position request only", fu.answers, 1)
    check_probe_left_nothing("utf-8", u, r)
    check_probe_left_nothing("cp437", b, r)
    r.equal("cp437: two requests answered (ANSI, charset)", b.answers, 2)
    r.equal("cp437 forced: one request only", f.answers, 1)
    r.equal("cp437: after the probe, the bytes of a door with the probe off",
            after_probe(b.data), after_probe(f.data))
    request = c.ESC + b"[6n"
    r.check("cp437 forced: the visit starts with the ANSI request alone",
            bytes(f.data[:len(request)]) == request)
    r.equal("cp437: the whole visit is the forced one with the probe's write",
            bytes(b.data),
            request + probe_write(START) + bytes(f.data[len(request):]))
    if len(sys.argv) == 3:
        ref, _, _ = visit(os.path.abspath(sys.argv[2]), utf8=False)
        r.equal("cp437 forced: the reference program's whole visit",
                bytes(f.data), bytes(ref.data))
        print("     (%d bytes compared with the reference)" % len(ref.data))
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
