"""Support for driving the real door as a remote caller.

A node directory as a board lays it out (configuration file, DOOR.SYS, the
game's data files), the door started on it with the caller's link handed
over as a board does (a descriptor, a TCP socket speaking telnet, or a
pseudo-terminal standing in for a serial line), and the caller's end of that
link: what arrived, with telnet commands taken out, read up to a marker or
until the line goes quiet.

The expected bytes of the screens are built here from the colour rules of
the display routine: positions, colour sequences and resets as the door must
send them to an ANSI colour caller.
"""

import os
import select
import signal
import socket
import subprocess
import tempfile
import threading
import time

ESC = b"\x1b"
RESET = ESC + b"[0m"
IAC, DONT, DO, WONT, WILL, SB, SE = 255, 254, 253, 252, 251, 250, 240
NAWS, SGA, ECHO, BINARY = 31, 3, 1, 0

SOURCE_DIR = os.environ.get("VANTREL_SOURCE_DIR") or os.path.abspath(
    os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
DATA_DIR = os.path.join(SOURCE_DIR, "data")
BBS_NAME = "Vantrel Test BBS"


# --- Colour rules ----------------------------------------------------------

_FG = {0: "0;30", 1: "0;34", 2: "0;32", 3: "0;36", 4: "0;31", 5: "0;35",
       6: "0;33", 7: "0;37", 8: "1;30", 9: "1;34", 10: "1;32", 11: "1;36",
       12: "1;31", 13: "1;35", 14: "1;33"}
_BG = {1: "44", 2: "42", 3: "46", 4: "41", 5: "45", 6: "43", 7: "47"}


def colour(fg, bg):
    """The colour sequence of (fg, bg) for a colour caller."""
    return ESC + ("[%s;%sm" % (_FG.get(fg, "1;37"), _BG.get(bg, "40"))).encode()


def cp437(text):
    """Screen text as the bytes sent: characters 0-255 are CP437 codes."""
    return text.encode("latin-1")


class Screen:
    """The door's tracked cursor, and the bytes of the simple screen calls
    for an ANSI colour caller (text without markup)."""

    def __init__(self):
        self.row, self.col = 1, 1

    def show(self, text, fg, bg, row=0, col=0, newline=False, centre=False):
        if row:
            self.row = row
        if col:
            self.col = col
        self.row = min(max(self.row, 1), 23)
        self.col = min(max(self.col, 1), 80)
        if centre and len(text) <= 80:
            n = 80 - len(text)
            self.col = n // 2 if n >= 2 else 1
        out = (ESC + b"[%d;%df" % (self.row, self.col) + colour(fg, bg) +
               cp437(text) + RESET)
        self.col = min(self.col + len(text), 80)
        if newline:
            out += self.newlines(1)
        return out

    def shown(self, raw, plain_length, row, col, newline=False):
        """A call whose coloured form was worked out by hand (markup)."""
        self.row, self.col = row, col
        out = ESC + b"[%d;%df" % (row, col) + raw + RESET
        self.col = min(self.col + plain_length, 80)
        if newline:
            out += self.newlines(1)
        return out

    def newlines(self, count):
        out = b""
        for _ in range(count):
            out += b"\r\n"
            self.row += 1
            if self.row > 23:
                self.row = 23
                out += b"\r\n"
        self.col = 1
        return out

    def clear(self):
        self.row, self.col = 1, 1
        return colour(15, 0) + ESC + b"[2J" + ESC + b"[H"

    def clear_to_eol(self, row, col, bg):
        out = self.show("", 15, 0, row, col)
        out += colour(15, bg) + ESC + b"[0K"
        return out + self.show("", 15, 0, self.row, self.col)

    def pause(self):
        """The press-ENTER prompt up to the wait for ENTER."""
        out = b""
        if self.row == 23:
            out += self.newlines(1)
        self.saved = (self.row, self.col)
        out += self.clear_to_eol(23, 1, 0)
        # " Press (%}ENTER}) to Continue ": light red, ENTER bright white and
        # blinking (a second copy of its colour with intensity digit 5).
        blink15 = colour(15, 0)[:2] + b"5" + colour(15, 0)[3:]
        prompt = (colour(12, 0) + b" Press (" + RESET + colour(15, 0) +
                  blink15 + b"ENTER" + RESET + colour(12, 0) +
                  b") to Continue ")
        out += self.shown(prompt, 27, 23, 26)
        return out + self.show("", 11, 0)  # the input's empty prompt

    def after_pause(self):
        """What ENTER at the prompt brings before the screen goes on."""
        out = self.clear_to_eol(23, 1, 0)
        self.row, self.col = self.saved
        return out


def signon_screen():
    """From the first clear screen to the wait at the sign-on pause."""
    s = Screen()
    c15, c7, c14 = colour(15, 0), colour(7, 0), colour(14, 0)
    # "`V`*`okrina` *}v}{1{*}.}{5{ *}- Compiled 02/07/94}" in white on black.
    line = (c15 + RESET + colour(10, 0) + b"V" + RESET + c15 + RESET +
            colour(2, 0) + b"okrina" + RESET + c15 + b" " + RESET + c7 +
            b"v" + RESET + c15 + RESET + c14 + b"1" + RESET + c15 + RESET +
            c7 + b"." + RESET + c15 + RESET + c14 + b"5" + RESET + c15 +
            b" " + RESET + c7 + b"- Compiled 02/07/94" + RESET + c15)
    out = s.clear()
    out += s.shown(line, len("Vokrina v1.5 - Compiled 02/07/94"), 2, 1,
                   newline=True)
    return s, out + s.pause()


MENU_ITEMS = ["W - Words", "P - Phrases", "S - Sentences", "H - Help",
              "Q - Quit"]
SPACED_TITLE = "\xfa".join("VOKRINA")


def menu_screen(s):
    """The main menu from its clear screen to the wait for a choice."""
    out = s.clear()
    # Double box rows 5-16, columns 20-60, light grey on blue, filled, with a
    # black shadow; the cells under the shadow are blanks in white on black,
    # so the shadow's foreground is 15 - 8.
    w = 60 - 20 - 1
    out += s.show("\xc9" + "\xcd" * w + "\xbb", 7, 1, 5, 20)
    for row in range(6, 16):
        out += s.show("\xba", 7, 1, row, 20)
        out += s.show(" " * w, 7, 1, row, 21)
        out += s.show("\xba", 7, 1, row, 60)
        out += s.show("  ", 7, 0, row, 61)
    out += s.show("\xc8" + "\xcd" * w + "\xbc", 7, 1, 16, 20)
    out += s.show("  ", 7, 0, 16, 61)
    out += s.show(" " * (w + 2), 7, 0, 17, 22)
    out += s.show(SPACED_TITLE, 11, 1, 6, 27)
    back = (s.row, s.col)
    out += s.show("\xc4" * 37, 9, 1, 7, 22)
    out += s.show("", 15, 0, *back)
    for i, item in enumerate(MENU_ITEMS, 1):
        out += s.show(item, 3, 1, i + 8, 33, newline=True)
    out += s.show(MENU_ITEMS[0], 11, 1, 9, 33, newline=True)
    c15, c12 = colour(15, 0), colour(12, 0)
    hint = (c15 + b"You may use your " + RESET + c12 + b"ARROW KEYS" + RESET +
            c15 + b" or " + RESET + c12 + b"LETTER KEYS" + RESET + c15 +
            b" to select.")
    out += s.shown(hint, len("You may use your ARROW KEYS or LETTER KEYS "
                             "to select."), 22, 15, newline=True)
    return out + s.show("Your Choice? ", 15, 0, 19, 34)


# --- The node directory ------------------------------------------------------

def door_sys_lines(minutes=60, call_time=None):
    """A DOOR.SYS as a board writes it for a caller on COM1 at 38400."""
    if call_time is None:
        call_time = time.strftime("%H:%M")
    return [
        "COM1:", "38400", "8", "1", "38400", "Y", "N", "N", "N",
        "JANE DOE", "SPRINGFIELD, IL", "217-555-0142", "217-555-0143",
        "SECRET", "30", "12", "12/31/93", str(minutes * 60), str(minutes),
        "GR", "24", "N", "1,2,3", "1", "12/31/99", "42", "Z", "0", "3", "0",
        "999999", "01/01/70", "C:\\BBS\\MAIN", "C:\\BBS\\GEN", "SAM SYSOP",
        "JANE", "00:00", "Y", "Y", "Y", "7", "0", "12/30/93", call_time,
        "09:00", "999", "0", "0", "0", "Likes words", "0", "0"]


def written_back(lines, minutes):
    """DOOR.SYS as the door must write it back with `minutes` left."""
    out = list(lines)           # every line as the board wrote it
    out[18] = str(minutes)      # but the minutes left
    return ("\r\n".join(out) + "\r\n").encode()


class Node:
    """One node directory of a board, ready for one visit."""

    def __init__(self, root, name="node1", minutes=60, picture=None):
        self.dir = os.path.join(root, name)
        os.makedirs(self.dir)
        for data in ("QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"):
            with open(os.path.join(DATA_DIR, data), "rb") as f:
                content = f.read()
            if data == "VOKRINA.DAT" and picture is not None:
                content = picture
            with open(os.path.join(self.dir, data), "wb") as f:
                f.write(content)
        self.door_sys = os.path.join(self.dir, "DOOR.SYS")
        self.lines = door_sys_lines(minutes)
        self.original = ("\r\n".join(self.lines) + "\r\n").encode()
        with open(self.door_sys, "wb") as f:
            f.write(self.original)
        self.config = os.path.join(self.dir, "VOKRINA.CFG")
        with open(self.config, "wb") as f:
            f.write(("%s\r\n%s\r\nSam\r\nSysop\r\n" %
                     (self.door_sys, BBS_NAME)).encode())

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def exists(self, name):
        return os.path.exists(os.path.join(self.dir, name))


def temp_root(tag):
    return tempfile.mkdtemp(prefix="vantrel-%s-" % tag)


def program(path):
    """The program, given as itself or as the build directory it is in."""
    path = os.path.abspath(path)
    return os.path.join(path, "vokrina") if os.path.isdir(path) else path


def end_visits(visits, seconds=5):
    """Hangs up on every caller of (door, caller) pairs first, then gives
    each door seconds to end through the lost carrier before it is killed."""
    visits = list(visits)
    for _, caller in visits:
        caller.close()
    for door, _ in visits:
        door.wait(seconds)
        door.kill()


# The waits a test run shortens (the character-set probe, the stall rule):
# passed on to every door, whatever else of the environment is not.
TEST_WAITS = {k: os.environ[k] for k in ("VANTREL_PROBE_MS", "VANTREL_STALL_MS")
              if k in os.environ}


class Door:
    """The real program started by a board on a node."""

    def __init__(self, binary, node, link, pass_fds=(), args=(),
                 stdio=None, settings=None):
        """link: VANTREL_COM1 (None leaves it unset); stdio: a descriptor
        to give the door as its standard input and output; settings: more
        VANTREL_* variables."""
        env = {k: v for k, v in os.environ.items()
               if not k.startswith("VANTREL_")}
        env["VANTREL_CONSOLE"] = "none"
        # The node's console is published beside the node directory, so
        # that visits running at once never meet on one node number.
        env["VANTREL_NODES"] = node.dir + "-nodes"
        env.update(TEST_WAITS)
        env.update(settings or {})
        if link is not None:
            env["VANTREL_COM1"] = link
        self.node = node
        self.log = open(os.path.join(node.dir, "door.out"), "wb")
        self.started = time.time()
        self.start_minutes = _minutes_now()
        self.proc = subprocess.Popen(
            [binary, node.config] + list(args), cwd=node.dir, env=env,
            stdin=subprocess.DEVNULL if stdio is None else stdio,
            stdout=self.log if stdio is None else stdio, stderr=self.log,
            pass_fds=pass_fds, close_fds=True)
        self.end_minutes = None

    @property
    def pid(self):
        return self.proc.pid

    def wait(self, timeout):
        """The exit code, or None when the door still runs after timeout."""
        try:
            rc = self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
        self.end_minutes = _minutes_now()
        return rc

    def minutes_in_door(self):
        """The range of minutes the door can have counted (clock minutes
        from its start to its end)."""
        end = self.end_minutes if self.end_minutes is not None else _minutes_now()
        used = end - self.start_minutes
        if used < 0:
            used += 1440
        return range(0, used + 1)

    def output(self):
        self.log.flush()
        return self.node.read("door.out")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGKILL)
            self.proc.wait()
        self.log.close()

    def cpu_seconds(self):
        """CPU time used so far (user + system), from /proc."""
        try:
            with open("/proc/%d/schedstat" % self.pid) as f:
                return int(f.read().split()[0]) / 1e9
        except (OSError, ValueError, IndexError):
            with open("/proc/%d/stat" % self.pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")

    def rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0


def _minutes_now():
    t = time.localtime()
    return t.tm_hour * 60 + t.tm_min


# --- The caller's end of the link ----------------------------------------------

class Timeout(Exception):
    pass


class Caller:
    """The caller's end: what arrived (telnet commands taken out when the
    link speaks telnet), and keys sent."""

    def __init__(self, fd, telnet=False, keep=None):
        self.fd = fd
        os.set_blocking(fd, False)
        self.telnet = telnet
        self.keep = keep          # objects to hold open with the link
        self.data = bytearray()   # every data byte received
        self.pos = 0              # first byte not yet taken by a check
        self.commands = []        # telnet commands received, as bytes
        self.eof = False
        self._state = "data"
        self._command = bytearray()

    def fileno(self):
        return self.fd

    def send(self, data):
        view = memoryview(data)
        while view:
            try:
                n = os.write(self.fd, view)
            except BlockingIOError:
                select.select([], [self.fd], [], 1)
                continue
            view = view[n:]

    def pump(self, timeout):
        """Waits up to timeout for bytes; takes what came. False when
        nothing came."""
        if self.eof:
            return False
        ready, _, _ = select.select([self.fd], [], [], max(timeout, 0))
        if not ready:
            return False
        try:
            chunk = os.read(self.fd, 65536)
        except BlockingIOError:
            return False
        except OSError:           # a pseudo-terminal whose other side closed
            chunk = b""
        if not chunk:
            self.eof = True
            return False
        self._take(chunk)
        return True

    def _take(self, chunk):
        if not self.telnet:
            self.data += chunk
            return
        for b in chunk:
            st = self._state
            if st == "data":
                if b == IAC:
                    self._state = "iac"
                else:
                    self.data.append(b)
            elif st == "iac":
                if b == IAC:
                    self.data.append(IAC)
                    self._state = "data"
                elif b in (WILL, WONT, DO, DONT):
                    self._command = bytearray([IAC, b])
                    self._state = "option"
                elif b == SB:
                    self._command = bytearray([IAC, SB])
                    self._state = "sb"
                else:
                    self.commands.append(bytes([IAC, b]))
                    self._state = "data"
            elif st == "option":
                self._command.append(b)
                self.commands.append(bytes(self._command))
                self._state = "data"
            elif st == "sb":
                self._command.append(b)
                if self._command[-2:] == bytes([IAC, SE]):
                    self.commands.append(bytes(self._command))
                    self._state = "data"

    def pending(self):
        return bytes(self.data[self.pos:])

    def until(self, marker, timeout, what):
        """Everything up to and including marker; raises Timeout."""
        end = time.monotonic() + timeout
        while True:
            at = self.data.find(marker, self.pos)
            if at >= 0:
                got = bytes(self.data[self.pos:at + len(marker)])
                self.pos = at + len(marker)
                return got
            left = end - time.monotonic()
            if left <= 0 or self.eof:
                raise Timeout("%s: %r never arrived%s; got %s%s" % (
                    what, marker, " (line closed)" if self.eof else "",
                    show(self.pending()[-400:]), self.kept()))
            self.pump(left)

    def kept(self):
        """Where the whole stream went: the message shows only its tail,
        and a fault rarely seen needs every byte that came."""
        fd, path = tempfile.mkstemp(prefix="vantrel-stream-", suffix=".bin")
        with os.fdopen(fd, "wb") as f:
            f.write(bytes(self.data))
        return "\n     (all %d bytes received, the check from byte %d: %s)" % (
            len(self.data), self.pos, path)

    def screen(self, expected_length, timeout, quiet=0.3):
        """Takes what arrives until at least expected_length bytes are in
        and the line has then been quiet for `quiet` seconds."""
        end = time.monotonic() + timeout
        while len(self.data) - self.pos < expected_length:
            left = end - time.monotonic()
            if left <= 0 or self.eof:
                break
            self.pump(left)
        while self.pump(quiet):
            pass
        got = bytes(self.data[self.pos:])
        self.pos = len(self.data)
        return got

    def rest(self, quiet=0.3):
        """What is still to come until the line goes quiet or closes."""
        while self.pump(quiet):
            pass
        got = self.pending()
        self.pos = len(self.data)
        return got

    def drain(self, quiet=0.2):
        while self.pump(quiet):
            pass
        self.pos = len(self.data)

    def close(self):
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None
        for obj in self.keep or ():
            if isinstance(obj, int):
                os.close(obj)
            else:
                obj.close()
        self.keep = None


def show(data):
    """Bytes for a failure message: escapes visible."""
    return repr(bytes(data)).replace("\\x1b", "ESC")


def first_difference(got, want):
    n = min(len(got), len(want))
    i = next((k for k in range(n) if got[k] != want[k]), n)
    lo = max(0, i - 40)
    return ("differ at byte %d of %d (expected %d)\n  expected: %s\n  got:      %s"
            % (i, len(got), len(want), show(want[lo:i + 60]),
               show(got[lo:i + 60])))


# --- Links a board hands over ----------------------------------------------------

def socketpair_link():
    """A Unix socket pair: the door's end as fd:N, the caller's end."""
    door, caller = socket.socketpair(socket.AF_UNIX, socket.SOCK_STREAM)
    door.set_inheritable(True)
    fd = door.fileno()
    return ("fd:%d" % fd, (fd,), door,
            Caller(os.dup(caller.fileno()), keep=[caller]))


def telnet_link():
    """A TCP connection on loopback: the board's end as fd:N, and the caller
    as a telnet client."""
    server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    server.bind(("127.0.0.1", 0))
    server.listen(1)
    client = socket.create_connection(server.getsockname(), timeout=5)
    door, _ = server.accept()
    server.close()
    client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
    door.set_inheritable(True)
    fd = door.fileno()
    return ("fd:%d" % fd, (fd,), door,
            Caller(os.dup(client.fileno()), telnet=True, keep=[client]))


def pty_link():
    """A pseudo-terminal standing in for a serial line: the door opens the
    slave by its path, the caller holds the master."""
    master, slave = os.openpty()
    path = os.ttyname(slave)
    # The slave stays open here so that the line does not hang up while the
    # door closes and re-opens its port.
    return path, (), slave, Caller(master)


LINKS = {"socketpair": socketpair_link, "telnet": telnet_link, "pty": pty_link}


def release_board_end(board_end):
    """The board keeps no copy of the door's end once the door runs."""
    if isinstance(board_end, int):
        os.close(board_end)
    else:
        board_end.close()


# --- A visit up to the menu -----------------------------------------------------

CURSOR_ANSWER = ESC + b"[12;40R"
# After that answer the door asks whether the terminal decodes UTF-8: U+2500
# at the start of the line, the request, the line blanked, the cursor back
# where the answer had it. The cursor then stood at column 2 on a UTF-8
# terminal, at column 4 on one that shows bytes (three CP437 glyphs).
CHARSET_PROBE = (b"\r\xe2\x94\x80" + ESC + b"[6n\r   " + ESC + b"[12;40H")
CP437_ANSWER = ESC + b"[12;4R"
UTF8_ANSWER = ESC + b"[12;2R"
PAUSE_WAIT = ESC + b"[23;53f" + colour(11, 0) + RESET
MENU_WAIT = ESC + b"[19;34f" + colour(15, 0) + b"Your Choice? " + RESET


def enter_key(caller):
    return b"\r\n" if caller.telnet else b"\r"


def answer_probe(caller, timeout=15, utf8=False):
    """Answers the terminal probe as an ANSI terminal with its cursor at row
    12, column 40 that shows bytes (CP437), or decodes UTF-8."""
    caller.until(ESC + b"[6n", timeout, "the cursor-position request")
    caller.send(CURSOR_ANSWER)
    caller.until(CHARSET_PROBE, timeout, "the character-set probe")
    caller.send(UTF8_ANSWER if utf8 else CP437_ANSWER)


def to_menu(caller, timeout=15):
    """Answers the terminal probe and passes both pauses (loosely)."""
    answer_probe(caller, timeout)
    caller.until(PAUSE_WAIT, timeout, "the sign-on pause")
    caller.send(enter_key(caller))
    caller.until(PAUSE_WAIT, timeout, "the picture pause")
    caller.send(enter_key(caller))
    caller.until(MENU_WAIT, timeout, "the menu")


class Results:
    """Named checks; prints the closing tally."""

    def __init__(self, name):
        self.name = name
        self.passed = 0
        self.failed = []
        self.lock = threading.Lock()  # cases may run side by side

    def check(self, what, ok, detail=""):
        with self.lock:
            if ok:
                self.passed += 1
                print("ok   %s" % what, flush=True)
            else:
                self.failed.append(what)
                print("FAIL %s%s" % (what, ("\n     " + detail) if detail else ""),
                      flush=True)
        return ok

    def equal(self, what, got, want):
        if got == want:
            return self.check(what, True)
        if isinstance(got, bytes) and isinstance(want, bytes):
            return self.check(what, False, first_difference(got, want))
        return self.check(what, False, "expected %r, got %r" % (want, got))

    def finish(self):
        print("%s: %d passed, %d failed" % (self.name, self.passed,
                                            len(self.failed)))
        return 0 if not self.failed else 1
