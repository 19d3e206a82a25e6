#!/usr/bin/env bash
# The sysop at the console of a real visit: the door runs in a tmux pane that
# is the sysop's terminal (VANTREL_CONSOLE names the pane's tty) while the
# caller is on a TCP socket handed over as fd:N. The caller side is played by
# a small terminal on the socket, the sysop side by tmux send-keys.
#
#   1. F10 opens chat on both screens; text typed on either side reaches
#      both, in light green, long lines wrap at the word; Escape ends it and
#      after ENTER the caller's menu is back and still takes keys.
#   2. F5 starts the sysop's shell on the pane in its normal mode; the
#      caller is told to wait; "exit" comes back and the caller is welcomed
#      back, the screens restored.
#   3. PgDn and PgUp (the game has arrow keys on) change the time by 5.
#   4. F8 ends the visit with the farewell; DOOR.SYS gets the minutes back.
#   5. A board-started session whose caller may be on the door's own
#      terminal (local logon, console not named): nothing is mirrored there
#      and the same keys do nothing.
#
# usage: sysop_console.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
for tool in tmux python3; do
  command -v $tool >/dev/null || { echo "sysop_console: $tool is not installed" >&2; exit 1; }
done
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

here=$(cd "$(dirname "$0")" && pwd)

exec python3 - "$bin" "$src" "$here" <<'PYTHON'
import os, re, shutil, signal, socket, subprocess, sys, tempfile, threading, time

BIN, SRC = sys.argv[1], sys.argv[2]
sys.path.insert(0, sys.argv[3])
from ansi_caller import Caller  # the caller, an ANSI terminal on the socket
WORK = tempfile.mkdtemp(prefix="vantrel-sysop-")
SOCK = "vantrel-sysop-%d" % os.getpid()
TMUX = ["tmux", "-L", SOCK, "-f", "/dev/null"]


def tmux(*args, check=True):
    return subprocess.run(TMUX + list(args), capture_output=True, text=True,
                          check=check).stdout


class Failed(Exception):
    pass


# --- The sysop: the tmux pane ----------------------------------------------

def pane():
    return tmux("capture-pane", "-p", "-t", "door").split("\n")[:25]


def pane_colours():
    return tmux("capture-pane", "-p", "-e", "-t", "door").split("\n")[:25]


def pane_shows(text):
    return any(text in r for r in pane())


def keys(*names):
    tmux("send-keys", "-t", "door", *names)


def typed(text):
    tmux("send-keys", "-t", "door", "-l", text)


def wait(what, test, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        if test():
            return
        time.sleep(0.05)
    raise Failed("never happened: " + what)


def status_minutes():
    """Minutes used (row 24) and left (row 25) as the status display shows."""
    rows = pane()
    try:
        return int(rows[23][69:73]), int(rows[24][69:73])
    except (ValueError, IndexError):
        return None


def show_both(caller):
    out = ["--- caller ---"] + caller.screen() + ["--- sysop ---"] + pane()
    return "\n".join(out)


# --- One visit ---------------------------------------------------------------

def door_sys(port_line, speed):
    lines = [port_line, speed, "8", "7", "38400", "Y", "N", "N", "N",
             "JOHN SMITH", "TOWN", "555-1234", "555-4321", "SECRET", "100",
             "5", "01/02/94", "3600", "60", "GR", "23", "N", "1,2", "1",
             "12/31/99", "42", "Z", "3", "4", "0", "9999", "01/01/70"]
    return "".join(l + "\r\n" for l in lines)


def start_visit(name, port_line, speed, console_named, with_socket):
    """Lays out the node directory and starts the door in a fresh pane.
    Returns (directory, caller or None)."""
    node = os.path.join(WORK, name)
    os.makedirs(node)
    for f in ("QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"):
        shutil.copy(os.path.join(SRC, "data", f), node)
    with open(os.path.join(node, "DOOR.CFG"), "w", newline="") as f:
        f.write("DOOR.SYS\r\nThe Test Board\r\nAnn\r\nSysop\r\n")
    with open(os.path.join(node, "DOOR.SYS"), "w", newline="") as f:
        f.write(door_sys(port_line, speed))

    listener = None
    launch = ""
    if with_socket:
        listener = socket.socket()
        listener.bind(("127.0.0.1", 0))
        listener.listen(1)
        port = listener.getsockname()[1]
        # The board's side: connect, hand the socket to the door as fd:N.
        with open(os.path.join(node, "board.py"), "w") as f:
            f.write(
                "import os, socket, sys\n"
                "s = socket.create_connection(('127.0.0.1', %d))\n"
                "fd = os.dup(s.fileno())\n"
                "os.set_inheritable(fd, True)\n"
                "os.environ['VANTREL_COM1'] = 'fd:%%d' %% fd\n"
                "os.execv(sys.argv[1], [sys.argv[1], 'DOOR.CFG'])\n" % port)
        launch = "python3 board.py '%s'" % BIN
    else:
        launch = "'%s' DOOR.CFG" % BIN
    console = 'export VANTREL_CONSOLE=$(tty); ' if console_named else "unset VANTREL_CONSOLE; "
    command = ("cd '%s'; export LC_ALL=C.UTF-8 SHELL=/bin/sh PS1='sysop-shell$ '; "
               "unset VANTREL_COM1; %s stty -g >before; %s; code=$?; "
               "stty -g >after; echo $code >rc; exec sleep 600") % (node, console, launch)
    tmux("kill-server", check=False)
    for attempt in range(50):  # the last server may still be going away
        started = subprocess.run(TMUX + ["-u", "new-session", "-d", "-s", "door",
                                         "-x", "80", "-y", "25", command],
                                 capture_output=True, text=True)
        if started.returncode == 0:
            break
        time.sleep(0.1)
    else:
        raise Failed("tmux would not start: " + started.stderr)
    caller = None
    if with_socket:
        listener.settimeout(15)
        conn, _ = listener.accept()
        listener.close()
        caller = Caller(conn, telnet=True)
    return node, caller


def ended(node, seconds=15):
    rc = os.path.join(node, "rc")
    wait("the door ends", lambda: os.path.exists(rc) and open(rc).read().strip(), seconds)
    code = open(rc).read().strip()
    if code != "0":
        raise Failed("exit code %s, not 0" % code)
    if open(os.path.join(node, "before")).read() != open(os.path.join(node, "after")).read():
        raise Failed("the terminal settings were not restored")


def minutes_written(node):
    with open(os.path.join(node, "DOOR.SYS"), newline="") as f:
        lines = f.read().split("\r\n")
    return int(lines[18])


def to_the_menu(caller):
    """Sign-on and title picture, each with its ENTER pause."""
    wait("the sign-on line", lambda: "Compiled 02/07/94" in caller.received())
    wait("the first pause", lambda: caller.received().count("to Continue") >= 1)
    caller.send("\r")
    wait("the picture's pause", lambda: caller.received().count("to Continue") >= 2, 20)
    caller.send("\r")
    wait("the menu on the caller's screen", lambda: caller.shows("Your Choice?"))
    wait("the menu on the sysop's screen", lambda: pane_shows("Your Choice?"))
    wait("the status display", lambda: status_minutes() is not None)


MENU = [(9, "W - Words"), (10, "P - Phrases"), (11, "S - Sentences"),
        (12, "H - Help"), (13, "Q - Quit")]


def menu_intact(rows, who):
    for row, item in MENU:
        if rows[row - 1][32:32 + len(item)] != item:
            raise Failed("%s: row %d does not show %r at column 33" % (who, row, item))
    if rows[18][33:45] != "Your Choice?":
        raise Failed("%s: the prompt is not at row 19, column 34" % who)


def trusted_visit():
    node, caller = start_visit("trusted", "COM1:", "38400", True, True)
    try:
        to_the_menu(caller)
        menu_intact(caller.screen(), "caller before chat")

        # 1. Chat.
        keys("F10")
        wait("chat on the caller's screen", lambda: caller.shows("Sysop CHAT active at"))
        wait("chat on the sysop's screen", lambda: pane_shows("Sysop CHAT active at"))
        mark = len(caller.raw)
        # (Lower case: a capital H, P, K or M from the caller is an arrow key.)
        caller.send("hello sysop\r")
        wait("the caller's line on the sysop's screen", lambda: pane_shows("hello sysop"))
        typed("Hi caller")
        keys("Enter")
        wait("the sysop's line on the caller's screen", lambda: caller.shows("Hi caller"))
        if b"\x1b[1;32;40mh" not in caller.raw[mark:]:
            raise Failed("the chat echo to the caller is not light green")
        colours = pane_colours()
        hello = [r for r in colours if "ello sysop" in r]
        if not hello or not re.search(r"\x1b\[(?:1;)?(?:92|32)m", hello[0]):
            raise Failed("the chat echo on the sysop's screen is not light green: %r" % hello)
        words = "the quick brown fox jumps over the lazy dog and then runs far away to rest"
        caller.send(words + " again\r")
        wait("the wrapped line", lambda: pane_shows("again") and caller.shows("again"))
        for rows, who in ((caller.screen(), "caller"), (pane(), "sysop")):
            shown = " ".join(" ".join(r.split()) for r in rows[2:8] if r.strip())
            for w in (words + " again").split():
                if not re.search(r"(^| )%s( |$)" % w, shown):
                    raise Failed("%s: the word %r was split by the wrap" % (who, w))
            if not any(r.strip().startswith("again") or r.strip().endswith("again") for r in rows):
                raise Failed("%s: the long line did not wrap" % who)
        keys("Escape")
        wait("chat ended (caller)", lambda: caller.shows("Sysop CHAT ended at"))
        wait("chat ended (sysop)", lambda: pane_shows("Sysop CHAT ended at"))
        wait("the pause after chat", lambda: caller.shows("to Continue"))
        caller.send("\r")
        wait("the menu back on the caller's screen", lambda: caller.shows("Your Choice?") and not caller.shows("CHAT"))
        wait("the menu back on the sysop's screen", lambda: pane_shows("Your Choice?") and not pane_shows("CHAT"))
        menu_intact(caller.screen(), "caller after chat")
        menu_intact(pane(), "sysop after chat")
        # The interrupted menu input goes on: the caller's DOWN key.
        mark = len(caller.raw)
        caller.send("\x1b[B")
        wait("the highlight moves", lambda: b"\x1b[10;33f" in caller.raw[mark:])

        # 2. The shell.
        keys("F5")
        wait("the caller is told to wait", lambda: caller.shows("Sysop has exited to DOS ..."))
        wait("the shell prompt", lambda: pane_shows("sysop-shell$"))
        typed("echo shell-$((6*7))")
        keys("Enter")
        wait("the shell runs commands", lambda: pane_shows("shell-42"))
        if caller.shows("shell-42") or "shell-42" in caller.received():
            raise Failed("the shell's output reached the caller")
        typed("exit")
        keys("Enter")
        wait("the caller is welcomed back", lambda: caller.shows("I'm back. Thanks for waiting!"))
        wait("the sysop sees the welcome", lambda: pane_shows("I'm back. Thanks for waiting!"))
        row = [r for r in caller.screen() if "I'm back" in r][0]
        if row.index("I'm back") not in (24, 25):  # 51 blanks to share
            raise Failed("the welcome is not centred: %r" % row)
        caller.send("\r")
        wait("the menu back after the shell (caller)", lambda: caller.shows("Your Choice?") and not caller.shows("I'm back"))
        wait("the menu back after the shell (sysop)", lambda: pane_shows("Your Choice?") and not pane_shows("sysop-shell"))
        menu_intact(caller.screen(), "caller after the shell")
        menu_intact(pane(), "sysop after the shell")
        wait("the status display after the shell", lambda: status_minutes() is not None)

        # 3. Time: PgDn takes 5 minutes, PgUp gives 5 back. Minutes used plus
        # minutes left moves only with the sysop's change, whatever the clock.
        def total():
            m = status_minutes()
            return None if m is None else m[0] + m[1]
        before = total()
        keys("NPage")
        wait("PgDn takes 5 minutes", lambda: total() == before - 5)
        keys("NPage")
        wait("PgDn again", lambda: total() == before - 10)
        keys("PPage")
        wait("PgUp gives 5 back", lambda: total() == before - 5)
        left = status_minutes()[1]

        # 4. F8: the farewell, the drop file back.
        keys("F8")
        wait("the farewell", lambda: "Thank you for using" in caller.received())
        wait("the board named", lambda: "The Test Board" in caller.received())
        ended(node)
        written = minutes_written(node)
        if written not in (left, left - 1) or not 50 <= written <= 56:
            raise Failed("DOOR.SYS gives %d minutes back; the status showed %d" % (written, left))
    except Failed as e:
        raise Failed("%s\n%s" % (e, show_both(caller)))


def untrusted_visit():
    """A board-started session whose drop file says local, on the door's own
    terminal, the console not named: the terminal may be the caller's, so
    the door neither shows nor reads anything there as the sysop's. It names
    the set-up on that terminal and ends at once, the drop file as the board
    wrote it; no key typed there acts."""
    node, _ = start_visit("untrusted", "COM0:", "LOCAL", False, False)
    try:
        with open(os.path.join(node, "DOOR.SYS"), newline="") as f:
            board_wrote = f.read()
        for key in ("F10", "F5", "NPage", "F9", "Home", "F8", "Enter"):
            keys(key)
        rc = os.path.join(node, "rc")
        wait("the door ends", lambda: os.path.exists(rc) and open(rc).read().strip(), 15)
        if open(rc).read().strip() != "1":
            raise Failed("exit code %s, not 1" % open(rc).read().strip())
        # Wrapped lines joined as written (the line is longer than a row).
        shown = " ".join(tmux("capture-pane", "-p", "-J", "-t", "door").split())
        for text in ("says the session is local", "a local logon, no /FD",
                     "VANTREL_CONSOLE unset", "give /FD"):
            if text not in shown:
                raise Failed("%r is not on the terminal" % text)
        for text in ("Compiled 02/07/94", "to Continue", "Sysop CHAT", "exited to DOS",
                     "Thank you for using", "F10=Chat", "sysop-shell$"):
            if text in shown:
                raise Failed("%r shown on a terminal that was not named" % text)
        with open(os.path.join(node, "DOOR.SYS"), newline="") as f:
            if f.read() != board_wrote:
                raise Failed("DOOR.SYS was written back")
    except Failed as e:
        raise Failed("%s\n--- sysop ---\n%s" % (e, "\n".join(pane())))


failures = 0
for name, case in (("chat, shell, time and exit", trusted_visit),
                   ("untrusted console", untrusted_visit)):
    try:
        case()
        print("sysop_console: %s: ok" % name)
    except Exception as e:  # noqa: BLE001 - every failure is reported
        failures += 1
        print("sysop_console: %s: FAILED: %s" % (name, e), file=sys.stderr)
tmux("kill-server", check=False)
shutil.rmtree(WORK, ignore_errors=True)
if failures:
    sys.exit(1)
print("sysop_console: all passed")
PYTHON
