#!/usr/bin/env bash
# A C++ exception in the real program (std::bad_alloc: the first question
# file is a sparse file of 15 MB, under the bound on files read whole but
# more than the 20 MB of address space `ulimit -v` leaves can hold twice,
# read whole when the quiz starts) ends
# in the error report, in a real terminal (tmux): exit code 0, `stty -g` the
# same before and after, the message and its reason on the sysop's screen,
# VANTREL.ERR's usual line.
#
# usage: exception_trap.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "exception_trap: tmux is not installed" >&2; exit 1; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-exc.XXXXXX")
sock="vantrel-exc-$$"
screen=""

cleanup() {
  tmux -L "$sock" kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "exception_trap: $*" >&2
  [ -z "$screen" ] || printf -- '--- last screen ---\n%s\n' "$screen" >&2
  exit 1
}

await() {  # text, what, seconds
  local i
  for i in $(seq 1 $(( ${3:-15} * 10 ))); do
    screen=$(tmux -L "$sock" capture-pane -p 2>/dev/null)
    case "$screen" in *"$1"*) return 0 ;; esac
    sleep 0.1
  done
  fail "$2: never showed \"$1\""
}

for f in QUEST2.DAT QUEST3.DAT VOKRINA.DAT; do cp "$src/data/$f" "$work/"; done
truncate -s 15M "$work/QUEST1.DAT" || fail "cannot make a sparse question file"
cat >"$work/run.sh" <<RUN
stty -g >before
ulimit -v 20000
"$bin" LOCAL
code=\$?
stty -g >after
echo \$code >rc
exec sleep 600
RUN
tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 -c "$work" "sh ./run.sh" ||
  fail "tmux would not start"
await "to Continue" "the sign-on pause"
tmux -L "$sock" send-keys Enter
await "A vocabulary quiz door" "the title picture"
await "to Continue" "the pause after the picture"
tmux -L "$sock" send-keys Enter
await "Your Choice?" "the menu"
tmux -L "$sock" send-keys w
await "Out of Memory  Aborting" "the error report" 60
await "exception: std::bad_alloc" "the reason below the message"
for i in $(seq 1 150); do [ -s "$work/rc" ] && break; sleep 0.1; done
[ -s "$work/rc" ] || fail "the door did not end"
[ "$(cat "$work/rc")" = 0 ] || fail "exit code $(cat "$work/rc"), not 0"
cmp -s "$work/before" "$work/after" || fail "stty -g differs: $(cat "$work/before") / $(cat "$work/after")"
grep -Eq '^Vantrel: ERROR #  7  in Line [0-9]+  ON [0-9-]{10} AT [0-9:]{8}'$'\r''$' "$work/VANTREL.ERR" ||
  fail "unexpected VANTREL.ERR: $(cat "$work/VANTREL.ERR" 2>/dev/null)"
echo "exception_trap: ok"
