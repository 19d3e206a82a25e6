#!/usr/bin/env bash
# The start-up failures of the real program, seen in a real 80 x 25 terminal
# (tmux): no configuration file named, a drop file of unknown name, and a
# missing DOOR.SYS (error 53 in VANTREL.ERR). Each must end with the exit
# code of a door that could not start (2 for no arguments, else 1) and leave
# the terminal settings as it found them.
#
# usage: failure_screens.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "failure_screens: tmux is not installed" >&2; exit 1; }

bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-e2e.XXXXXX")
base="vantrel-failure-$$"
sock=""   # one tmux server per case, so no case waits for the last to go
socks=""
screen=""

cleanup() {
  for s in $socks; do
    tmux -L "$s" kill-server >/dev/null 2>&1
    rm -f "${TMUX_TMPDIR:-/tmp}/tmux-$(id -u)/$s"
  done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "failure_screens: $*" >&2
  if [ -n "$screen" ]; then
    echo "--- last screen ---" >&2
    printf '%s\n' "$screen" >&2
  fi
  exit 1
}

# Starts the door in a fresh pane of the case's own directory; the pane's
# shell records the terminal settings around the run and the exit code.
start() {  # case-dir, door arguments...
  local dir=$1
  shift
  mkdir -p "$dir"
  screen=""
  {
    echo 'export VANTREL_CONSOLE=$(tty)  # the pane is the sysop'"'"'s terminal'
    echo 'stty -g >before'
    printf '"%s"' "$bin"
    [ $# -eq 0 ] || printf ' "%s"' "$@"
    echo
    echo 'code=$?'
    echo 'stty -g >after'
    echo 'echo $code >rc'  # last: the test reads both once rc is there
    echo 'exec sleep 600'
  } >"$dir/run.sh"
  [ -z "$sock" ] || tmux -L "$sock" kill-server >/dev/null 2>&1
  sock="$base-$(basename "$dir")"
  socks="$socks $sock"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" "sh ./run.sh" ||
    fail "tmux would not start"
}

# Waits (up to 15 s) until the pane shows the text; screen holds the capture.
await() {  # text, what
  local i
  for i in $(seq 1 150); do
    screen=$(tmux -L "$sock" capture-pane -p 2>/dev/null)
    case "$screen" in *"$1"*) return 0 ;; esac
    sleep 0.1
  done
  fail "$2: never showed \"$1\""
}

# Row n (1-based) of the last capture, from column col on.
row() { printf '%s\n' "$screen" | sed -n "$1p" | cut -c"$2"-; }

# Waits for the door to end; then checks the exit code and the terminal.
finished() {  # case-dir, what, exit code
  local i
  for i in $(seq 1 150); do
    [ -s "$1/rc" ] && break
    sleep 0.1
  done
  [ -s "$1/rc" ] || fail "$2: the door did not end"
  [ "$(cat "$1/rc")" = "$3" ] || fail "$2: exit code $(cat "$1/rc"), not $3"
  cmp -s "$1/before" "$1/after" || fail "$2: terminal settings not restored"
}

# 1. No configuration file on the command line.
what="no configuration file"
start "$work/none"
await "No Configuration file has been specified!" "$what"
[ "$(row 20 20)" = "No Configuration file has been specified!" ] ||
  fail "$what: the message is not at row 20, column 20"
[ "$(row 8 20 | cut -c1)" = "#" ] || fail "$what: no block letter at row 8, column 20"
for r in 8 9 10 11 12 13 14; do
  case "$(row "$r" 1 | cut -c1-19)" in *[![:space:]]*) fail "$what: row $r has text left of column 20" ;; esac
  case "$(row "$r" 20)" in *"#"*) ;; *) fail "$what: row $r of ERROR! is empty" ;; esac
done
finished "$work/none" "$what" 2

# 2. A drop file the door does not know.
what="unknown drop file"
mkdir -p "$work/foo"
printf 'C:\\BBS\\FOO.TXT\r\nTest Board\r\nAnn\r\nSysop\r\n' >"$work/foo/door.cfg"
start "$work/foo" door.cfg
await "DORINFOx.DEF, SFDOORS.DAT, GTUSER.BBS or TRIBBS.SYS" "$what"
for text in "Configuration error!  You must specify the path to one of the following:" \
  "USERS.SYS, PCBOARD.SYS, DOOR.SYS, CALLINFO.BBS, USERINFO.DAT,"; do
  case "$screen" in *"$text"*) ;; *) fail "$what: \"$text\" missing" ;; esac
done
finished "$work/foo" "$what" 1
[ -e "$work/foo/VANTREL.ERR" ] && fail "$what: an error was logged"

# 3. The configuration names a DOOR.SYS that is not there.
what="missing DOOR.SYS"
mkdir -p "$work/missing"
printf 'DOOR.SYS\r\nTest Board\r\nAnn\r\nSysop\r\n' >"$work/missing/door.cfg"
start "$work/missing" door.cfg
await "Error reading System File!!" "$what"
[ "$(row 19 20 | cut -c1-27)" = "Error reading System File!!" ] ||
  fail "$what: the message is not at row 19, column 20"
await "File not found" "$what"
finished "$work/missing" "$what" 1
[ -f "$work/missing/VANTREL.ERR" ] || fail "$what: VANTREL.ERR was not written"
grep -Eq '^Vantrel: ERROR #  53  in Line 30  ON [0-9]{2}-[0-9]{2}-[0-9]{4} AT [0-9]{2}:[0-9]{2}:[0-9]{2}'$'\r''?$' \
  "$work/missing/VANTREL.ERR" || fail "$what: unexpected log line: $(cat "$work/missing/VANTREL.ERR")"
[ "$(wc -l <"$work/missing/VANTREL.ERR")" -eq 1 ] || fail "$what: more than one log line"

echo "failure_screens: all passed"
