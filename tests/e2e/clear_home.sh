#!/usr/bin/env bash
# The caller's terminal is a real one (a tmux pane, as a board's pseudo-
# terminal on the door's standard input and output). The board has left
# its own text and the cursor a few rows down when the door starts: the
# door's clears must home the cursor, so the title picture lands on
# the same rows as on a terminal whose cursor was already at the top.
#
# usage: clear_home.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "clear_home: tmux is not installed" >&2; exit 1; }
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-home.XXXXXX")
sock="vantrel-home-$$"
screen=""

cleanup() {
  tmux -L "$sock-top" kill-server >/dev/null 2>&1
  tmux -L "$sock-down" kill-server >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "clear_home: $*" >&2
  [ -z "$screen" ] || printf -- '--- caller screen ---\n%s\n' "$screen" >&2
  exit 1
}

# The row on which the title picture's last text line shows, for a door started after the
# board printed `lines` lines.
picture_row() {  # case, lines
  local dir="$work/$1" i
  mkdir -p "$dir"
  for f in QUEST1.DAT QUEST2.DAT QUEST3.DAT VOKRINA.DAT; do cp "$src/data/$f" "$dir/"; done
  printf 'DOOR.SYS\r\nTest Board\r\nAnn\r\nSysop\r\n' >"$dir/door.cfg"
  printf 'COM1:\r\n38400\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nJOHN SMITH\r\nTOWN\r\n\r\n\r\nPW\r\n100\r\n5\r\n01/02/94\r\n3600\r\n60\r\nGR\r\n' >"$dir/DOOR.SYS"
  {
    echo 'export VANTREL_COM1=stdio LC_ALL=C'
    echo 'unset VANTREL_CONSOLE'
    echo 'clear'
    for i in $(seq 1 "$2"); do echo "echo 'The board says line $i'"; done
    echo "\"$bin\" door.cfg 2>err"
    echo 'exec sleep 600'
  } >"$dir/run.sh"
  # A server of its own per case: a new session on a server that is still
  # going down fails.
  local tm="$sock-$1"
  tmux -L "$tm" -f /dev/null new-session -d -x 80 -y 25 -c "$dir" "sh ./run.sh" ||
    fail "tmux would not start"
  for i in $(seq 1 300); do
    screen=$(tmux -L "$tm" capture-pane -p 2>/dev/null)
    case "$screen" in *"to Continue"*) break ;; esac
    sleep 0.1
  done
  case "$screen" in *"The board says"*) fail "$1: the board's text was not cleared" ;; esac
  # The picture after the sign-on is drawn from wherever the clear left
  # the cursor.
  tmux -L "$tm" send-keys Enter
  for i in $(seq 1 300); do
    screen=$(tmux -L "$tm" capture-pane -p 2>/dev/null)
    case "$screen" in *"Reach the top ten"*) break ;; esac
    sleep 0.1
  done
  printf '%s\n' "$screen" | grep -n 'Reach the top ten' | cut -d: -f1
}

top=$(picture_row top 0)
[ -n "$top" ] || fail "no title picture"
want=$(grep -a -n 'Reach the top ten' "$src/data/VOKRINA.DAT" | cut -d: -f1)
[ "$top" = "$want" ] || fail "the picture's line $want is on row $top"
down=$(picture_row down 5)
[ "$down" = "$top" ] ||
  fail "the picture's line $want is on row $down after the board's text"
echo "clear_home: ok"
