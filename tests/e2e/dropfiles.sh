#!/usr/bin/env bash
# The real program started by a board with each drop-file format, for a local
# logon (the sysop at the board's own keyboard): the door runs in a tmux pane
# of 80 x 25, the visit is played through the sign-on and the title picture
# to the menu, Q ends it, and the files the board gets back are compared
# byte for byte with the ones expected (minutes worked out from the clock:
# the door starts in some minute of the visit and writes the file back in
# that one or a later one, charging the minutes between). The formats are
# visited side by side, each in a pane of its own.
# GTUSER.BBS and DOOR32.SYS must come back untouched; for USERINFO.DAT the
# DOOR.SYS beside it too; every line or byte the door did not change comes
# back as the board wrote it. A damaged USERS.SYS (version 0, then random
# bytes) and one that is not the caller's of the user-file record are
# refused at start-up with error 63 in VANTREL.ERR, and the board's three
# files stay as they were.
#
# A visit of a few seconds may cross a minute of the clock, and the door
# then rightly charges that minute. DROPFILES_CROSS_MINUTE=1 starts every
# visit two seconds before a minute turns, so that each one crosses it.
#
# usage: dropfiles.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
for tool in tmux python3; do
  command -v $tool >/dev/null || { echo "dropfiles: $tool is not installed" >&2; exit 1; }
done
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

exec python3 - "$bin" "$src" <<'PYTHON'
import collections, concurrent.futures, os, random, re, shutil, struct, subprocess, sys, tempfile, time

BIN, SRC = sys.argv[1], sys.argv[2]
FIX = os.path.join(SRC, "tests", "fixtures")
SOCK = "vantrel-drops-%d" % os.getpid()
TMUX = ["tmux", "-L", SOCK, "-f", "/dev/null"]


class Failed(Exception):
    pass


def tmux(*args, check=True):
    return subprocess.run(TMUX + list(args), capture_output=True, text=True,
                          check=check).stdout


def fixture(name):
    with open(os.path.join(FIX, name), "rb") as f:
        return f.read()


def lines(data):
    text = data.decode("latin-1")
    parts = text.split("\r\n")
    if parts and parts[-1] == "":
        parts.pop()
    return parts


def with_lines(data, changes):
    out = lines(data)
    for n, text in changes.items():
        out[n - 1] = text
    return "".join(l + "\r\n" for l in out).encode("latin-1")


def with_bytes(data, changes):
    out = bytearray(data)
    for at, value in changes.items():
        out[at:at + len(value)] = value
    return bytes(out)


def word(v):
    return struct.pack("<h", v)


# --- One visit ----------------------------------------------------------------

def work_dir():
    return tempfile.mkdtemp(prefix="vantrel-drops-")


def screen(pane):
    return tmux("capture-pane", "-p", "-t", pane, check=False).splitlines()


def play(door, config, pane):
    """Starts the door on config in a pane and plays it to the menu and out."""
    rc = os.path.join(door, "rc")
    # The pane is the sysop's terminal: named, as a board-started door takes
    # no terminal for its console otherwise.
    command = ("cd %s && VANTREL_CONSOLE=$(tty) TERM=xterm %s %s; echo $? > %s; sleep 1"
               % (door, BIN, config, rc))
    tmux("new-session", "-d", "-s", pane, "-x", "80", "-y", "25", command)
    answered = None  # the screen the last key answered
    quit_sent = False
    deadline = time.time() + 60
    try:
        while time.time() < deadline:
            if os.path.exists(rc):
                time.sleep(0.2)
                with open(rc) as f:
                    code = f.read().strip()
                if code != "0":
                    raise Failed("exit code %s" % code)
                if not quit_sent:
                    raise Failed("the door ended before its menu")
                return
            rows = screen(pane)[:23]  # rows 24 and 25 are the sysop's status
            text = "\n".join(rows)
            if text != answered:
                if "Your Choice?" in text and not quit_sent:
                    tmux("send-keys", "-t", pane, "Q")
                    quit_sent = True
                    answered = text
                elif "ENTER" in text or "[Y/n]" in text:
                    tmux("send-keys", "-t", pane, "Enter")
                    answered = text
            time.sleep(0.3)
        raise Failed("the visit did not end; screen:\n" + "\n".join(screen(pane)))
    finally:
        tmux("kill-session", "-t", pane, check=False)


def minutes_now():
    t = time.localtime()
    return t.tm_hour * 60 + t.tm_min


def hh_mm(m):
    return "%02d:%02d" % (m // 60 % 24, m % 60)


# start: the minute the test laid out the node in; at: the minute the door
# wrote the file back; charged: the minutes from the door's start to at.
Times = collections.namedtuple("Times", "start at charged")


def times(start, end):
    """Every way the door's start and its write-back fall in a visit from
    minute start to minute end."""
    span = (end - start) % 1440
    for began in range(span + 1):
        for wrote in range(began, span + 1):
            yield Times(start, (start + wrote) % 1440, wrote - began)


def visit(case, pane):
    """Lays out a node, plays a visit, compares what came back."""
    root = work_dir()
    try:
        node = os.path.join(root, "node")
        door = os.path.join(root, "door")
        os.makedirs(node)
        os.makedirs(door)
        for f in ("QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"):
            shutil.copy(os.path.join(SRC, "data", f), door)
        start = minutes_now()
        drop, extra = case["lay_out"](node, start)
        with open(os.path.join(door, "VOKRINA.CFG"), "w") as f:
            f.write("\r\n".join([os.path.join(node, drop), "The Board", "Ann",
                                 "Sysop"] + extra) + "\r\n")
        play(door, os.path.join(door, "VOKRINA.CFG"), pane)
        end = minutes_now()
        got = {}
        first = Times(start, start, 0)
        for name in case["expected"](node, first):
            with open(os.path.join(node, name), "rb") as f:
                got[name] = f.read()
        if not any(case["expected"](node, t) == got for t in times(start, end)):
            for name, want in case["expected"](node, first).items():
                if got[name] != want:
                    raise Failed("%s differs:\n got  %r\n want %r (visit from %s to %s)"
                                 % (name, got[name], want, hh_mm(start), hh_mm(end)))
    finally:
        shutil.rmtree(root, ignore_errors=True)


# --- The formats ----------------------------------------------------------------

def used_since(start, logon):
    return (start - logon) % 1440


def put(node, name, data):
    with open(os.path.join(node, name), "wb") as f:
        f.write(data)


def pcboard_node(node, sys_file):
    dat = with_lines(fixture("pcboard/PCBOARD.DAT"), {29: os.path.join(node, "USERS")})
    put(node, "PCBOARD.DAT", dat)
    put(node, "USERS", fixture("pcboard/USERS"))
    put(node, "PCBOARD.SYS", fixture(sys_file))


CASES = {}

def case(name):
    def register(f):
        CASES[name] = f()
        return f
    return register


@case("CALLINFO.BBS")
def _():
    board = fixture("callinfo/LOCAL.BBS")
    def lay_out(node, start):
        put(node, "CALLINFO.BBS", board)
        return "CALLINFO.BBS", []
    def expected(node, t):  # logged on at 07:30 with 120 minutes
        return {"CALLINFO.BBS": with_lines(board, {5: str(120 - t.charged),
                                                   9: str(used_since(t.at, 450))})}
    return {"lay_out": lay_out, "expected": expected}


@case("USERINFO.DAT")
def _():
    door_sys = fixture("userinfo/DOOR.SYS")
    info = fixture("userinfo/LOCAL.DAT")
    def lay_out(node, start):
        put(node, "DOOR.SYS", door_sys)
        put(node, "USERINFO.DAT", info)
        return "USERINFO.DAT", []
    def expected(node, t):
        return {"USERINFO.DAT": with_lines(info, {8: str(40 - t.charged)}),
                "DOOR.SYS": door_sys}
    return {"lay_out": lay_out, "expected": expected}


@case("DORINFO3.DEF")
def _():
    board = fixture("dorinfo/DORINFO3.DEF")
    def lay_out(node, start):
        put(node, "DORINFO3.DEF", board)
        return "DORINFO3.DEF", []
    def expected(node, t):
        return {"DORINFO3.DEF": with_lines(board, {12: " %d" % (120 - t.charged)})}
    return {"lay_out": lay_out, "expected": expected}


@case("TRIBBS.SYS")
def _():
    board = fixture("tribbs/LOCAL.SYS")
    def lay_out(node, start):
        put(node, "TRIBBS.SYS", board)
        return "TRIBBS.SYS", []
    def expected(node, t):
        return {"TRIBBS.SYS": with_lines(board, {7: str(120 - t.charged)})}
    return {"lay_out": lay_out, "expected": expected}


@case("SFDOORS.DAT")
def _():
    board = fixture("sfdoors/LOCAL.DAT")
    def lay_out(node, start):
        put(node, "SFDOORS.DAT", board)
        return "SFDOORS.DAT", []
    def expected(node, t):
        return {"SFDOORS.DAT": with_lines(board, {7: str(120 - t.charged)})}
    return {"lay_out": lay_out, "expected": expected}


@case("GTUSER.BBS")
def _():
    def line(start):  # logged on this minute with 120 minutes
        return ("A ANN SYSOP 1 LOCAL ANSI 12-20-94 120 120 %s\r\n" % hh_mm(start)).encode()
    def lay_out(node, start):
        put(node, "GTUSER.BBS", line(start))
        return "GTUSER.BBS", ["1", "1"]
    def expected(node, t):
        return {"GTUSER.BBS": line(t.start)}
    return {"lay_out": lay_out, "expected": expected}


@case("DOOR32.SYS")
def _():
    board = fixture("door32/LOCAL.SYS")
    def lay_out(node, start):
        put(node, "DOOR32.SYS", board)
        return "DOOR32.SYS", []
    def expected(node, t):
        return {"DOOR32.SYS": board}
    return {"lay_out": lay_out, "expected": expected}


@case("PCBOARD.SYS")
def _():
    sys_file = fixture("pcboard/LOCAL.SYS")
    def lay_out(node, start):
        pcboard_node(node, "pcboard/LOCAL.SYS")
        return "PCBOARD.SYS", []
    def expected(node, t):  # logged on at 07:30; PCBOARD.DAT's sysop flag
        return {"PCBOARD.SYS": with_bytes(sys_file, {8: b"X", 54: word(used_since(t.at, 450)),
                                                     109: word(120 - t.charged)}),
                "USERS": fixture("pcboard/USERS")}
    return {"lay_out": lay_out, "expected": expected}


@case("USERS.SYS")
def _():
    sys_file = fixture("userssys/LOCAL.SYS")  # the caller of USERS.SYS, record 3
    users_sys = fixture("userssys/USERS.SYS")
    def lay_out(node, start):
        pcboard_node(node, "userssys/LOCAL.SYS")
        put(node, "USERS.SYS", users_sys)
        return "USERS.SYS", []
    def expected(node, t):
        # The alias the door did not change keeps its NUL padding.
        return {"USERS.SYS": with_bytes(users_sys, {39: b"\x01", 134: (hh_mm(t.at) + " ").encode()}),
                "PCBOARD.SYS": with_bytes(sys_file, {8: b"X", 54: word(used_since(t.at, 450)),
                                                     109: word(120 - t.charged)}),
                "USERS": fixture("pcboard/USERS")}
    return {"lay_out": lay_out, "expected": expected}


# --- Refused files -------------------------------------------------------------

def damaged_users_sys(seed):
    rng = random.Random(seed)
    good = fixture("userssys/USERS.SYS")
    return word(0) + bytes(rng.randrange(256) for _ in range(len(good) - 2))


REFUSED = {
    "USERS.SYS damaged (seed %d)" % seed: ("userssys/LOCAL.SYS", damaged_users_sys(seed))
    for seed in (1, 2, 3)
}
# JOHN SMITH's USERS.SYS beside a PCBOARD.SYS naming record 1, ANN SYSOP's.
REFUSED["USERS.SYS of another caller"] = ("pcboard/LOCAL.SYS", fixture("userssys/USERS.SYS"))


def refused(sys_name, users_sys, pane):
    """Starts the door on a USERS.SYS it must refuse; nothing may change."""
    root = work_dir()
    try:
        node = os.path.join(root, "node")
        door = os.path.join(root, "door")
        os.makedirs(node)
        os.makedirs(door)
        pcboard_node(node, sys_name)
        put(node, "USERS.SYS", users_sys)
        before = {n: open(os.path.join(node, n), "rb").read()
                  for n in ("USERS", "USERS.SYS", "PCBOARD.SYS")}
        with open(os.path.join(door, "VOKRINA.CFG"), "w") as f:
            f.write("\r\n".join([os.path.join(node, "USERS.SYS"), "The Board", "Ann",
                                 "Sysop"]) + "\r\n")
        rc = os.path.join(door, "rc")
        command = ("cd %s && env -u VANTREL_CONSOLE TERM=xterm %s %s; echo $? > %s; sleep 1"
                   % (door, BIN, os.path.join(door, "VOKRINA.CFG"), rc))
        tmux("new-session", "-d", "-s", pane, "-x", "80", "-y", "25", command)
        try:
            deadline = time.time() + 60
            while not os.path.exists(rc) and time.time() < deadline:
                if "Your Choice?" in "\n".join(
                        tmux("capture-pane", "-p", "-t", pane, check=False).splitlines()):
                    raise Failed("the door took the file and reached its menu")
                time.sleep(0.3)
            if not os.path.exists(rc):
                raise Failed("the door did not end")
            time.sleep(0.2)
        finally:
            tmux("kill-session", "-t", pane, check=False)
        for n, want in before.items():
            with open(os.path.join(node, n), "rb") as f:
                if f.read() != want:
                    raise Failed("%s was changed" % n)
        log = os.path.join(door, "VANTREL.ERR")
        if not os.path.exists(log):
            raise Failed("nothing in VANTREL.ERR")
        with open(log, "rb") as f:
            text = f.read().decode("latin-1")
        if not re.search(r"ERROR #  63  in Line 5[25] ", text):
            raise Failed("unexpected VANTREL.ERR: %r" % text)
    finally:
        shutil.rmtree(root, ignore_errors=True)


def outcome(item):
    n, (name, c) = item
    try:
        visit(c, "visit%d" % n)
        return "dropfiles: %s ok" % name
    except Failed as e:
        return "dropfiles: %s FAILED: %s" % (name, e)


def refusal(item):
    n, (name, (sys_name, users_sys)) = item
    try:
        refused(sys_name, users_sys, "refused%d" % n)
        return "dropfiles: %s refused, nothing changed: ok" % name
    except Failed as e:
        return "dropfiles: %s FAILED: %s" % (name, e)


failures = 0
try:
    # One server for every pane, started before the visits race to start it.
    tmux("new-session", "-d", "-s", "keep", "-x", "80", "-y", "25", "sleep 600")
    if os.environ.get("DROPFILES_CROSS_MINUTE") == "1":
        time.sleep((58 - time.time() % 60) % 60)
    with concurrent.futures.ThreadPoolExecutor(max_workers=len(CASES) + len(REFUSED)) as pool:
        visits = pool.map(outcome, enumerate(CASES.items()))
        refusals = pool.map(refusal, enumerate(REFUSED.items()))
        for line in list(visits) + list(refusals):
            print(line)
            if " FAILED: " in line:
                failures += 1
finally:
    tmux("kill-server", check=False)
sys.exit(1 if failures else 0)
PYTHON
