"""Figures of the caller's character set, side by side in one run:

- output throughput: a 200 KB title picture sent to a caller whose
  terminal decodes UTF-8 and to one that shows bytes (CP437), from the
  ENTER that starts it to the pause after it (target: UTF-8 within 1.5 x
  the CP437 time);
- the terminal probe when the terminal answers at once: from the first
  byte the caller receives (the cursor-position request) to the sign-on
  title, with both requests answered (target: under 2 ms), and the same
  with the character-set probe off (VANTREL_CHARSET=cp437) for comparison.

Callers on socket pairs (the probe also on TCP loopback), reading as fast
as the door sends. Figures are
printed with their targets beside them; nothing is asserted.

usage: python3 charset.py path/to/vokrina
"""

import os
import select
import shutil
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                "..", "tests", "e2e"))
import caller as c  # noqa: E402

PICTURE_RUNS = 15
PROBE_RUNS = 30
TITLE = b"Compiled 02/07/94"


def big_picture():
    one = open(os.path.join(c.DATA_DIR, "VOKRINA.DAT"), "rb").read()
    one = one.rstrip(b"\x1a")
    return (one * (200 * 1024 // len(one) + 1))[:200 * 1024]


class Fast:
    """The caller's end, read in large chunks; markers are looked for in
    what arrived since the last one only."""

    def __init__(self, fd):
        self.fd = fd
        self.data = bytearray()
        self.pos = 0

    def until(self, marker, timeout=30):
        end = time.monotonic() + timeout
        while True:
            at = self.data.find(marker, max(self.pos, 0))
            if at >= 0:
                self.pos = at + len(marker)
                return time.perf_counter()
            self.pos = max(self.pos, len(self.data) - len(marker))
            left = end - time.monotonic()
            if left <= 0:
                raise c.Timeout("%r never arrived" % marker)
            select.select([self.fd], [], [], left)
            chunk = os.read(self.fd, 1 << 20)
            if not chunk:
                raise c.Timeout("line closed before %r" % marker)
            self.data += chunk

    def send(self, data):
        os.write(self.fd, data)


def start(binary, root, name, picture=None, settings=None, link="socketpair"):
    node = c.Node(root, name, picture=picture)
    linkName, fds, board_end, plain = c.LINKS[link]()
    os.set_blocking(plain.fd, True)
    door = c.Door(binary, node, linkName, pass_fds=fds, settings=settings)
    c.release_board_end(board_end)
    return door, plain, Fast(plain.fd)


def finish(door, plain):
    c.end_visits([(door, plain)])


def picture_time(binary, root, name, utf8, picture):
    door, plain, t = start(binary, root, name, picture)
    try:
        t.until(c.ESC + b"[6n")
        t.send(c.CURSOR_ANSWER)
        t.until(c.CHARSET_PROBE)
        t.send(c.UTF8_ANSWER if utf8 else c.CP437_ANSWER)
        t.until(c.PAUSE_WAIT)
        t0 = time.perf_counter()
        t.send(b"\r")
        t.until(c.PAUSE_WAIT, 60)
        took = time.perf_counter() - t0
        return took, len(t.data)
    finally:
        finish(door, plain)


def probe_time(binary, root, name, answer, settings=None, link="socketpair"):
    door, plain, t = start(binary, root, name, settings=settings, link=link)
    try:
        first = None
        while not t.data:
            select.select([t.fd], [], [], 10)
            t.data += os.read(t.fd, 65536)
        first = time.perf_counter()
        t.until(c.ESC + b"[6n")
        t.send(c.CURSOR_ANSWER)
        if answer is not None:
            t.until(c.CHARSET_PROBE)
            t.send(answer)
        return t.until(TITLE) - first
    finally:
        finish(door, plain)


def row(figure, measured, target):
    print("  %-58s %-22s %s" % (figure, measured, target))


def main():
    if len(sys.argv) != 2:
        print("usage: charset.py path/to/vokrina", file=sys.stderr)
        return 2
    binary = c.program(sys.argv[1])
    root = c.temp_root("bench-charset")
    try:
        picture = big_picture()
        times = {True: [], False: []}
        sizes = {}
        for i in range(PICTURE_RUNS):  # alternating, so both see the same load
            for utf8 in (False, True):
                took, size = picture_time(binary, root, "pic%d%d" % (i, utf8),
                                          utf8, picture)
                times[utf8].append(took)
                sizes[utf8] = size
        probes = {}
        for name, answer, settings, link in (
                ("cp437", c.CP437_ANSWER, None, "socketpair"),
                ("utf8", c.UTF8_ANSWER, None, "socketpair"),
                ("off", None, {"VANTREL_CHARSET": "cp437"}, "socketpair"),
                ("tcp-cp437", c.CP437_ANSWER, None, "telnet"),
                ("tcp-utf8", c.UTF8_ANSWER, None, "telnet"),
                ("tcp-off", None, {"VANTREL_CHARSET": "cp437"}, "telnet")):
            probes[name] = [probe_time(binary, root, "probe%s%d" % (name, i),
                                       answer, settings, link)
                            for i in range(PROBE_RUNS)]

        cp, u8 = statistics.median(times[False]), statistics.median(times[True])
        print("caller character sets (socket pairs), %d runs each:" % PICTURE_RUNS)
        row("figure", "measured", "target")
        row("200 KB picture to a CP437 caller, median (%d bytes in all)"
            % sizes[False], "%.2f ms" % (cp * 1000), "-")
        row("200 KB picture to a UTF-8 caller, median (%d bytes in all)"
            % sizes[True], "%.2f ms" % (u8 * 1000), "-")
        row("UTF-8 time / CP437 time", "%.2f x" % (u8 / cp), "within 1.5 x")
        for name, what in (("cp437", "answered, CP437 terminal"),
                           ("utf8", "answered, UTF-8 terminal"),
                           ("off", "charset probe off (cp437 set)"),
                           ("tcp-cp437", "TCP loopback, CP437 terminal"),
                           ("tcp-utf8", "TCP loopback, UTF-8 terminal"),
                           ("tcp-off", "TCP loopback, charset probe off")):
            values = probes[name]
            row("first byte to title, %s, median (max)" % what,
                "%.3f ms (%.3f ms)" % (statistics.median(values) * 1000,
                                       max(values) * 1000),
                "-" if name.endswith("off") else "under 2 ms")
        return 0
    except c.Timeout as e:
        print("charset bench: %s" % e)
        return 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
