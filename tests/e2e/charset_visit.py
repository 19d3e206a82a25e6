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
- The door's files (the drop file written back, the score file and the
  bulletins) are the same bytes for both callers, CP437 inside: the
  caller's name from the drop file keeps its CP437 byte.

usage: python3 charset_visit.py path/to/vokrina [path/to/reference-vokrina]
"""

import concurrent.futures
import os
import re
import shutil
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import caller as c  # noqa: E402
import term  # noqa: E402

BOARD_TEXT = "Entering the door..."
START = (5, 10)


# The caller's name as the board wrote it, in CP437 (0x90 is E acute).
CALLER_NAME = b"JOS\x90 DOE"


def visit(binary, utf8, settings=None, files=None):
    """One whole visit with a quiz; returns (terminal, screens by name,
    exit code). files, when given, gets every file of the node directory
    afterwards, by name."""
    root = c.temp_root("charset")
    node = c.Node(root)
    lines = [line.encode() for line in node.lines]
    lines[9] = CALLER_NAME
    with open(node.door_sys, "wb") as f:
        f.write(b"\r\n".join(lines) + b"\r\n")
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
        if files is not None:
            for name in sorted(os.listdir(node.dir)):
                files[name] = node.read(name)
        return t, screens, rc
    finally:
        door.kill()
        t.close()
        shutil.rmtree(root, ignore_errors=True)


def after_probe(data):
    """The bytes after the terminal probe: from the first clear screen."""
    at = data.find(c.colour(15, 0) + c.ESC + b"[2J")
    return bytes(data[at:]) if at >= 0 else b""


def without_times(data):
    """Bytes (or a screen row) with the times of day blanked: two visits may
    straddle a minute, and the top ten says when it was updated."""
    if isinstance(data, str):
        return re.sub(r"\d\d:\d\d", "hh:mm", data)
    return re.sub(rb"\d\d:\d\d", b"hh:mm", data)


def drop_file_without_times(data):
    """DOOR.SYS written back, its times of day and time left blanked (a
    visit that straddles a minute uses one more)."""
    lines = without_times(data).split(b"\r\n")
    if len(lines) > 18:
        lines[17] = lines[18] = b"left"
    return b"\r\n".join(lines)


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
        u_files, b_files = {}, {}
        # Each visit has a node of its own: the four go side by side.
        with concurrent.futures.ThreadPoolExecutor(4) as pool:
            visits = [
                pool.submit(visit, binary, utf8=True, files=u_files),
                pool.submit(visit, binary, utf8=False, files=b_files),
                pool.submit(visit, binary, utf8=False,
                            settings={"VANTREL_CHARSET": "cp437"}),
                pool.submit(visit, binary, utf8=True,
                            settings={"VANTREL_CHARSET": "utf8"})]
        (u, u_screens, u_rc), (b, b_screens, b_rc), (f, _, f_rc), \
            (fu, fu_screens, _) = [v.result() for v in visits]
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
        r.equal("both see the same %s screen (times aside)" % name,
                [without_times(row) for row in b_screens[name]],
                [without_times(row) for row in screen])
    r.check("utf-8: the caller's CP437 name shown as UTF-8 in the top ten",
            "Jos\u00c9 Doe" in u_screens["top ten"][3],
            u_screens["top ten"][3])
    # The door's files stay CP437 whatever the caller's terminal: the same
    # for both callers but for the clock's minutes, the name as 0x90.
    r.equal("the same files are written for both callers",
            sorted(u_files), sorted(b_files))
    for name in sorted(set(u_files) & set(b_files) - {"VOKRINA.CFG"}):
        blank = drop_file_without_times if name == "DOOR.SYS" else without_times
        r.equal("%s: the same bytes for both callers (times aside)" % name,
                blank(u_files[name]), blank(b_files[name]))
    for name in ("DOOR.SYS", "VOKRINA.BUL", "VOKRINA.BLT", "VOKRINAG.BLT"):
        data = u_files.get(name, b"")
        r.check("%s: the name in CP437, no UTF-8 in it" % name,
                b"OS\x90" in data.upper() and b"\xc3\x89" not in data)
    r.equal("utf-8 forced: the same menu without the probe",
            fu_screens["menu"], menu)
    r.equal("utf-8 forced: one cursor-position request only", fu.answers, 1)
    check_probe_left_nothing("utf-8", u, r)
    check_probe_left_nothing("cp437", b, r)
    r.equal("cp437: two requests answered (ANSI, charset)", b.answers, 2)
    r.equal("cp437 forced: one request only", f.answers, 1)
    r.equal("cp437: after the probe, the bytes of a door with the probe off",
            without_times(after_probe(b.data)),
            without_times(after_probe(f.data)))
    request = c.ESC + b"[6n"
    r.check("cp437 forced: the visit starts with the ANSI request alone",
            bytes(f.data[:len(request)]) == request)
    r.equal("cp437: the whole visit is the forced one with the probe's write",
            without_times(bytes(b.data)),
            without_times(request + probe_write(START) +
                          bytes(f.data[len(request):])))
    if len(sys.argv) == 3:
        ref, _, _ = visit(os.path.abspath(sys.argv[2]), utf8=False)
        r.equal("cp437 forced: the reference program's whole visit",
                without_times(bytes(f.data)), without_times(bytes(ref.data)))
        print("     (%d bytes compared with the reference)" % len(ref.data))
    return r.finish()


if __name__ == "__main__":
    sys.exit(main())
