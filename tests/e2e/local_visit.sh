#!/usr/bin/env bash
# A whole local visit of the built program in an 80 x 25 tmux pane: sign-on,
# picture, menu, a quiz with a right and a wrong answer, help, quit, the
# top-ten list and the return to DOS; then the score file and both bulletins
# compared byte for byte with the checked-in golden files (the date line
# masked).
#   tests/e2e/local_visit.sh path/to/vokrina
set -u
bin=$(realpath "${1:?usage: local_visit.sh path/to/vokrina}")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
golden=$src/tests/golden/local_visit

command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 0; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock=vokrina-e2e-$$
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

for f in QUEST1.DAT QUEST2.DAT QUEST3.DAT VOKRINA.DAT; do cp "$src/data/$f" "$work/"; done

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"; tmx capture-pane -p -t v 2>/dev/null
  exit 1
}
screen() { tmx capture-pane -p -t v; }
# The pane with the lines that scrolled off its top.
history() { tmx capture-pane -p -S -100 -t v; }
# Waits until the pane (or with a second argument, its history) shows text
# (up to 10 s).
wait_for() {
  local i show=${2:-screen}
  for i in $(seq 100); do
    $show | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never showed: $1"
}
key() { tmx send-keys -t v "$@"; }

tmx new-session -d -x 80 -y 25 -s v \
  "cd '$work' && '$bin' LOCAL; echo \"VISIT ENDED \$?\"; sleep 600"

wait_for "Vokrina v1.5 - Compiled 02/07/94"
screen | sed -n 2p | grep -q '^Vokrina v1.5 - Compiled 02/07/94' || fail "sign-on not on row 2"
wait_for "Press (ENTER) to Continue"
key Enter
wait_for "A vocabulary quiz door"
wait_for "Press (ENTER) to Continue"
key Enter

wait_for "Your Choice?"
menu=$(screen)
# Characters (not bytes) of a row: bash counts characters in a UTF-8 locale.
cells() { local line; line=$(sed -n "$1p" <<<"$menu"); echo "${line:$(($2 - 1)):$3}"; }
[ "$(cells 6 27 13)" = "V·O·K·R·I·N·A" ] || fail "no spaced title at row 6, column 27"
# The double box from row 5, column 20 to row 16, column 60.
[ "$(cells 5 20 41)" = "╔═══════════════════════════════════════╗" ] || fail "box top"
[ "$(cells 16 20 41)" = "╚═══════════════════════════════════════╝" ] || fail "box bottom"
for row in 6 7 8 9 10 11 12 13 14 15; do
  [ "$(cells $row 20 1)$(cells $row 60 1)" = "║║" ] || fail "box sides on row $row"
done
grep -qF "W - Words" <<<"$menu" || fail "no menu items"
# The shadow: row 17, columns 22 to 62, repainted one shade darker than
# the white blanks around it (light grey, SGR 37, on black).
sgr=$'(\e\\[[0-9;]*m)*'
shadow=$(tmx capture-pane -p -e -t v -S 16 -E 16)
grep -qE "^$sgr {21}$sgr"$'\e\\[37m'"$sgr {41}$sgr"$'\e\\[97m' <<<"$shadow" ||
  fail "no shadow under the box: $(cat -v <<<"$shadow")"

key w
wait_for "ubiquitous"
key b Enter
wait_for "Right!"
wait_for "benevolent"
key c Enter
wait_for "Not quite"
wait_for "candid"
key q Enter
wait_for "Your Choice?"
key h
wait_for "Online BBS Door"
key Enter
wait_for "Your Choice?"
key q
wait_for "Top Ten Scores"
list=$(screen)
grep -qE '^ {11}1\. Sysop {45}10 *$' <<<"$list" || fail "place 1 is not Sysop with 10"
key Enter
wait_for "VISIT ENDED 0"
# The program's last words scroll up when the shell speaks after it.
wait_for "Returning you to DOS" history

# The files, with the date line masked.
for f in VOKRINA.BUL VOKRINA.BLT VOKRINAG.BLT; do
  [ -f "$work/$f" ] || fail "$f not written"
  lines=$(tr -cd '\n' <"$work/$f" | wc -c)
  crlf=$(grep -c $'\r$' "$work/$f")
  [ "$lines" = "$crlf" ] || fail "$f: not every line ends in CR LF"
done
grep -qE '^ {22}Last updated on [0-1][0-9]-[0-3][0-9]-[0-9]{4} at [0-2][0-9]:[0-5][0-9]'$'\r$' \
  "$work/VOKRINA.BLT" || fail "VOKRINA.BLT: bad date line"
mask() { sed -E 's/Last updated on [0-9-]{10} at [0-9:]{5}/Last updated on MM-DD-YYYY at HH:MM/' "$1"; }
for f in VOKRINA.BUL VOKRINA.BLT VOKRINAG.BLT; do
  if ! cmp -s <(mask "$work/$f") "$golden/$f"; then
    echo "FAIL: $f differs from $golden/$f"
    diff <(mask "$work/$f" | od -c) <(od -c "$golden/$f") | head -20
    exit 1
  fi
done
echo "PASS: local visit"
