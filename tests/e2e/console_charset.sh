#!/usr/bin/env bash
# The sysop's terminal in any locale and any size: the door runs LOCAL in a
# tmux pane (a UTF-8 terminal that answers the cursor-position request).
#
#   1. With LANG unset and with LANG=C the sysop still sees the menu's box
#      drawing and the dotted title: the terminal is asked, not the locale.
#   2. VANTREL_CONSOLE_CHARSET=cp437 sends raw bytes all the same.
#   3. In an 80 x 24 pane the status rows are on rows 23 and 24; a pane
#      resized from 80 x 25 to 80 x 24 and back is redrawn whole at once.
#   4. A local beep reaches the terminal as BEL.
#
# usage: console_charset.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
for tool in tmux python3; do
  command -v $tool >/dev/null || { echo "console_charset: $tool is not installed" >&2; exit 1; }
done
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

exec python3 - "$bin" "$src" <<'PYTHON'
import os, shutil, subprocess, sys, tempfile, time

BIN, SRC = sys.argv[1], sys.argv[2]
WORK = tempfile.mkdtemp(prefix="vantrel-console-charset-")
SOCK = "vantrel-charset-%d" % os.getpid()
TMUX = ["tmux", "-L", SOCK, "-f", "/dev/null"]
BOX_TOP = "\u2554" + "\u2550" * 39 + "\u2557"
TITLE = "\u00b7".join("VOKRINA")
NO_LOCALE = "env -u LANG -u LC_ALL -u LC_CTYPE"
LOCALE_C = "env -u LC_ALL -u LC_CTYPE LANG=C"

passed, failed = 0, []


def check(what, ok, detail=""):
    global passed
    if ok:
        passed += 1
        print("ok   " + what, flush=True)
    else:
        failed.append(what)
        print("FAIL %s%s" % (what, ("\n" + detail) if detail else ""), flush=True)


def tmux(*args, check=True):
    return subprocess.run(TMUX + list(args), capture_output=True, text=True,
                          check=check).stdout


def pane():
    return tmux("capture-pane", "-p", "-t", "door").split("\n")


def wait(test, seconds=15):
    end = time.time() + seconds
    while time.time() < end:
        if test():
            return True
        time.sleep(0.05)
    return False


def start(name, command, rows):
    node = os.path.join(WORK, name)
    os.makedirs(node)
    for f in ("QUEST1.DAT", "QUEST2.DAT", "QUEST3.DAT", "VOKRINA.DAT"):
        shutil.copy(os.path.join(SRC, "data", f), node)
    tmux("kill-server", check=False)
    line = "cd '%s'; unset VANTREL_CONSOLE; %s; exec sleep 600" % (node, command)
    for _ in range(50):  # the last server may still be going away
        if subprocess.run(TMUX + ["-u", "new-session", "-d", "-s", "door",
                                  "-x", "80", "-y", str(rows), line],
                          capture_output=True).returncode == 0:
            return node
        time.sleep(0.1)
    raise SystemExit("tmux would not start")


def to_menu():
    for _ in range(2):
        if not wait(lambda: any("to Continue" in r for r in pane())):
            return False
        tmux("send-keys", "-t", "door", "Enter")
        time.sleep(0.3)
    return wait(lambda: any("Your Choice?" in r for r in pane()))


def status_rows_at(rows, top):
    """The two status rows on the pane's rows top and top + 1."""
    return (len(rows) > top and rows[top - 1].startswith("1 (LOCAL) SysOp")
            and "Times On=" in rows[top])


def menu_seen(name, command, rows=25, box=True):
    start(name, command, rows)
    if not to_menu():
        check("%s: the menu" % name, False, "\n".join(pane()))
        return None
    shown = pane()
    top = 5 - (25 - rows)  # the box's first row on the pane
    got = shown[top - 1][19:60] == BOX_TOP and shown[top][26:39] == TITLE
    check("%s: %s" % (name, "box drawing and dotted title" if box else
                      "raw bytes, no box drawing"), got == box, "\n".join(shown))
    return shown


try:
    # 1. The locale does not decide when the terminal answers.
    for name, env in (("LANG unset", NO_LOCALE), ("LANG=C", LOCALE_C)):
        rows = menu_seen(name, "%s '%s' LOCAL" % (env, BIN))
        if rows:
            check("%s: status rows on rows 24 and 25" % name,
                  status_rows_at(rows, 24), "\n".join(rows))

    # 2. The setting wins over the terminal's answer.
    menu_seen("forced cp437",
              "LANG=C.UTF-8 VANTREL_CONSOLE_CHARSET=cp437 '%s' LOCAL" % BIN,
              box=False)

    # 3. A pane of 24 rows, and a resize.
    rows = menu_seen("80 x 24", "%s '%s' LOCAL" % (NO_LOCALE, BIN), rows=24)
    if rows:
        check("80 x 24: status rows on rows 23 and 24",
              status_rows_at(rows, 23), "\n".join(rows))
    rows = menu_seen("resized", "%s '%s' LOCAL" % (NO_LOCALE, BIN))
    if rows:
        tmux("resize-window", "-t", "door", "-x", "80", "-y", "24")
        check("resized to 80 x 24: status rows on 23 and 24, box on row 4",
              wait(lambda: status_rows_at(pane(), 23) and
                   pane()[3][19:60] == BOX_TOP, 5), "\n".join(pane()))
        tmux("resize-window", "-t", "door", "-x", "80", "-y", "25")
        check("resized back to 80 x 25: the whole screen again",
              wait(lambda: status_rows_at(pane(), 24) and
                   pane()[4][19:60] == BOX_TOP and
                   pane()[5][26:39] == TITLE, 5), "\n".join(pane()))

    # 4. A beep on the local screen (no configuration file named) is a BEL
    #    on the terminal.
    node = start("beep", "sleep 0.5; VANTREL_CONSOLE=$(tty) '%s'" % BIN, 25)
    out = os.path.join(node, "terminal.out")
    tmux("pipe-pane", "-t", "door", "-o", "cat >> '%s'" % out)
    seen = wait(lambda: any("No Configuration file" in r for r in pane()))
    time.sleep(0.3)
    data = open(out, "rb").read() if os.path.exists(out) else b""
    check("beep: a BEL reaches the terminal", seen and b"\a" in data,
          repr(data[:200]))
finally:
    tmux("kill-server", check=False)
    shutil.rmtree(WORK, ignore_errors=True)

print("console_charset: %d passed, %d failed" % (passed, len(failed)))
sys.exit(1 if failed else 0)
PYTHON
