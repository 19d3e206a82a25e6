#!/usr/bin/env bash
# Debian's telnet client, in an 80 x 25 tmux pane, calling a stand-in board
# that is the telnet server (telnet_board.py). When the board negotiates
# character mode before the hand-over, the client answers the door's
# terminal probe at once and the visit plays through. When the board hands
# the raw accepted socket over, the client stays in line mode, its cursor
# answer waits in its line buffer, and the door ends with its ANSI notice:
# negotiating is the board's part.
#   tests/e2e/telnet_board.sh path/to/vokrina
set -u
bin=$(realpath "${1:?usage: telnet_board.sh path/to/vokrina}")
here=$(cd "$(dirname "$0")" && pwd)
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 0; }
command -v telnet >/dev/null || { echo "FAIL: telnet is not installed (.ci/deps.sh installs it)"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock=vokrina-telnet-$$
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
board=
cleanup() {
  tmx kill-server 2>/dev/null
  [ -n "$board" ] && kill "$board" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
screen() { tmx capture-pane -p -t v; }
fail() { echo "FAIL: $*"; echo "--- screen ---"; screen 2>/dev/null; exit 1; }
wait_for() {
  local i
  for i in $(seq "${2:-150}"); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "never showed: $1"
}
key() { tmx send-keys -t v "$@"; }

# Starts the stand-in in mode $1 in $work/$1 and a telnet client to it.
call() {
  local dir=$work/$1 i
  mkdir -p "$dir"
  python3 "$here/telnet_board.py" "$bin" "$1" "$dir/port" "$dir/status" &
  board=$!
  for i in $(seq 100); do [ -s "$dir/port" ] && break; sleep 0.1; done
  [ -s "$dir/port" ] || fail "the stand-in board never listened"
  tmx kill-server 2>/dev/null
  # A server of its own for each call: one that is still going down must
  # not take the new session with it.
  sock=vokrina-telnet-$$-$1
  tmx new-session -d -x 80 -y 25 -s v \
    "telnet 127.0.0.1 $(cat "$dir/port"); echo CLIENT ENDED; sleep 600"
}
door_status() {
  local i
  for i in $(seq 150); do [ -s "$work/$1/status" ] && break; sleep 0.1; done
  cat "$work/$1/status" 2>/dev/null
}

call negotiate
wait_for "Vokrina v1.5 - Compiled 02/07/94"
wait_for "Press (ENTER) to Continue"
key Enter
wait_for "A vocabulary quiz door"
key Enter
# The board said the emulation was unknown: the proven ANSI caller is
# asked to switch colour on.
wait_for "Type Y to switch to Color"
key Enter
wait_for "Your Choice?"
key w
wait_for "ubiquitous"
key b Enter
wait_for "Right!"
key q Enter
wait_for "Your Choice?"
key q
wait_for "Top Ten Scores"
screen | grep -qF "Telnet Caller" || fail "the caller is not in the top ten"
key Enter
wait_for "CLIENT ENDED"
[ "$(door_status negotiate)" = 0 ] || fail "door status $(door_status negotiate)"
wait "$board"; board=
echo "ok   negotiated: a whole visit in Debian's telnet"

call raw
# The cursor answer waits in the client's line buffer (its terminal echoes
# it there) until the caller's ENTER: too late, no ANSI proven.
wait_for "Press (ENTER) to Continue" 200
screen | grep -qE '\^\[\[[0-9]+;[0-9]+R' || fail "no cursor answer held in the line buffer"
key Enter
wait_for "A vocabulary quiz door" 200
key Enter
wait_for "This Door requires ANSI.SYS compatibility!" 200
wait_for "CLIENT ENDED" 200
[ "$(door_status raw)" = 0 ] || fail "door status $(door_status raw)"
wait "$board"; board=
echo "ok   raw hand-over: the client stays in line mode and the door says so"
echo "PASS: telnet board"
