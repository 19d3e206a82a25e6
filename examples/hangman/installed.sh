#!/usr/bin/env bash
# hangman installed as a sysop installs it (vantrel_install_door: bin/ and
# share/hangman/), laid out with --init and played LOCAL in a tmux pane:
# the gallows on the screen, the visit ended with Q, exit code 0 and the
# terminal as it was found (stty -g before and after). Then a board's visit
# with the word list gone: the door's run-time error (53) writes DOOR.SYS
# back (a new file in its place), logs its line, exits 0 and restores the
# terminal.
#
# usage: installed.sh path/to/hangman-build-directory
set -u
[ $# -eq 1 ] && [ -d "$1" ] || { echo "usage: $0 build-directory" >&2; exit 2; }
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 0; }
build=$(cd "$1" && pwd)
# The door takes LOCAL anywhere on its command line for a session of its own.
while :; do
  work=$(mktemp -d /tmp/hangman-installed-XXXXXX)
  case "${work^^}" in *LOCAL*) rm -rf "$work" ;; *) break ;; esac
done
sock="hangman-installed-$$"
t() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { t kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "hangman_installed: $*"; t capture-pane -p 2>/dev/null; exit 1; }

cmake --install "$build" --prefix "$work/prefix" >/dev/null || fail "install failed"
[ -x "$work/prefix/bin/hangman" ] || fail "no bin/hangman"
[ -f "$work/prefix/share/hangman/WORDS.TXT" ] || fail "no share/hangman/WORDS.TXT"
"$work/prefix/bin/hangman" --init "$work/door" >/dev/null || fail "--init failed"
[ -f "$work/door/WORDS.TXT" ] && [ -f "$work/door/HANGMAN.CFG" ] || fail "--init laid out nothing"

t new-session -d -x 80 -y 25 -c "$work/door" \
  "stty -g > stty.before; env -u VANTREL_CONSOLE VANTREL_NODES=$work/nodes TERM=xterm $work/prefix/bin/hangman LOCAL; echo \$? > rc; stty -g > stty.after; sleep 30" ||
  fail "tmux would not start"
await() {  # text, seconds
  local i
  for i in $(seq 1 $(( $2 * 10 ))); do
    t capture-pane -p | grep -q "$1" && return 0
    sleep 0.1
  done
  fail "never showed \"$1\""
}
await "Your choice?" 15
t send-keys p
await "GALLOWS" 10
await "Time left:" 10
# Every letter in turn: the word is found or the gallows finished.
for letter in e a r o t i n s l c u d p m h g b f y w k v x z j q; do
  t capture-pane -p | grep -Eq "Saved!|Hanged" && break
  t send-keys "$letter"
  sleep 0.15
done
await "Saved!\|Hanged" 10
t send-keys Enter
await "Your choice?" 10
t send-keys q
for _ in $(seq 1 100); do [ -s "$work/door/stty.after" ] && break; sleep 0.1; done
[ -s "$work/door/stty.after" ] || fail "the door did not end"
[ "$(cat "$work/door/rc")" = 0 ] || fail "exit code $(cat "$work/door/rc")"
cmp -s "$work/door/stty.before" "$work/door/stty.after" || fail "terminal not restored"
grep -q "ANN\|SYSOP\|,[01],[01]" "$work/door/HANGMAN.SCO" || fail "no game in HANGMAN.SCO"

# The board's visit (a local logon: COM0:) without a word list.
rm -f "$work/door/WORDS.TXT" "$work/door/rc" "$work/door/stty.before" "$work/door/stty.after"
printf '%s\r\n' "$work/door/DOOR.SYS" "The Board" "Sam" "Sysop" > "$work/door/HANGMAN.CFG"
printf '%s\r\n' COM0: 0 8 1 0 Y N N N "ANN LEE" TOWN "" "" PW 100 5 \
  01/02/94 3600 60 GR > "$work/door/DOOR.SYS"
before_inode=$(stat -c %i "$work/door/DOOR.SYS")
t new-session -d -s fail -x 80 -y 25 -c "$work/door" \
  "stty -g > stty.before; env VANTREL_CONSOLE=stdio VANTREL_NODES=$work/nodes TERM=xterm $work/prefix/bin/hangman $work/door/HANGMAN.CFG; echo \$? > rc; stty -g > stty.after; sleep 30" ||
  fail "tmux would not start"
for _ in $(seq 1 300); do [ -s "$work/door/stty.after" ] && break; sleep 0.1; done
[ -s "$work/door/stty.after" ] || fail "the failing door did not end"
[ "$(cat "$work/door/rc")" = 0 ] || fail "the failing door's exit code $(cat "$work/door/rc")"
cmp -s "$work/door/stty.before" "$work/door/stty.after" || fail "terminal not restored after the error"
grep -q "^Vantrel: ERROR #  53  in Line 304  ON " "$work/door/VANTREL.ERR" ||
  fail "VANTREL.ERR: $(cat "$work/door/VANTREL.ERR" 2>/dev/null)"
[ "$(stat -c %i "$work/door/DOOR.SYS")" != "$before_inode" ] || fail "DOOR.SYS not written back after Fail"
echo "hangman_installed: ok"
