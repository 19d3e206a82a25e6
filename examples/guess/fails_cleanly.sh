#!/usr/bin/env bash
# The guess door started by a board for a local logon, in a tmux pane that
# the sysop names as the console (a local logon on a terminal nobody named
# could be a caller's: the door would refuse to start there), told to fail
# (GUESS_FAIL=1: it throws std::runtime_error once started). The
# error trap must report it, give the terminal back exactly as it found it
# (stty -g the same before and after) and write the drop file back (a new
# DOOR.SYS renamed into place: a new inode).
#
# usage: fails_cleanly.sh path/to/guess
set -u
[ $# -eq 1 ] && [ -x "$1" ] || { echo "usage: $0 path/to/guess" >&2; exit 2; }
command -v tmux >/dev/null || { echo "fails_cleanly: tmux is not installed" >&2; exit 1; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")

# The door takes LOCAL anywhere on its command line for a session of its own.
while :; do
  dir=$(mktemp -d /tmp/guess-fails-XXXXXX)
  case "${dir^^}" in *LOCAL*) rm -rf "$dir" ;; *) break ;; esac
done
sock="guess-fails-$$"
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server 2>/dev/null; rm -rf "$dir"; }
trap cleanup EXIT
fail() { echo "fails_cleanly: $*"; t capture-pane -p -t door 2>/dev/null; exit 1; }

printf '%s\r\n' "$dir/DOOR.SYS" "The Board" "Ann" "Sysop" > "$dir/GUESS.CFG"
printf '%s\r\n' COM0: 0 8 1 0 Y N N N "ANN SYSOP" TOWN "" "" PW 100 5 \
  01/02/94 3600 60 GR > "$dir/DOOR.SYS"
before_inode=$(stat -c %i "$dir/DOOR.SYS")

t new-session -d -s door -x 80 -y 25 \
  "cd $dir && stty -g > stty.before && VANTREL_CONSOLE=stdio GUESS_FAIL=1 TERM=xterm $bin $dir/GUESS.CFG; echo \$? > rc; stty -g > stty.after; sleep 30"
for _ in $(seq 1 600); do
  [ -s "$dir/stty.after" ] && break
  sleep 0.1
done
[ -s "$dir/stty.after" ] || fail "the door did not end"
[ "$(cat "$dir/rc")" = 0 ] || fail "exit code $(cat "$dir/rc")"
cmp -s "$dir/stty.before" "$dir/stty.after" ||
  fail "terminal not restored: $(cat "$dir/stty.before") then $(cat "$dir/stty.after")"
grep -q "ERROR #" "$dir/VANTREL.ERR" 2>/dev/null || fail "nothing in VANTREL.ERR"
[ "$(stat -c %i "$dir/DOOR.SYS")" != "$before_inode" ] || fail "DOOR.SYS not written back"
echo "fails_cleanly: ok"
