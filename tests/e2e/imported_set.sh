#!/usr/bin/env bash
# A sysop's own set in a real terminal: an Aiken file imported as set 1
# with the built program, checked, then played in an 80 x 25 tmux pane with
# VOKRINA.INI's round = 3, show_score = yes and a name for the set.
#   tests/e2e/imported_set.sh path/to/vokrina
set -u
bin=$(realpath "${1:?usage: imported_set.sh path/to/vokrina}")
src=${VANTREL_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}

command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 0; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock=vokrina-e2e-$$
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT

fail() {
  echo "FAIL: $*"
  echo "--- screen ---"; tmx capture-pane -p -t v 2>/dev/null
  exit 1
}
screen() { tmx capture-pane -p -t v; }
wait_for() {
  local i
  for i in $(seq 100); do
    screen | grep -qF -- "$1" && return 0
    sleep 0.1
  done
  fail "never showed: $1"
}
key() { tmx send-keys -t v "$@"; }

for f in QUEST1.DAT QUEST2.DAT QUEST3.DAT VOKRINA.DAT; do cp "$src/data/$f" "$work/"; done
# Five questions of our own; the right answers are B, C, A, D, B.
cat >"$work/mine.txt" <<'AIKEN'
Which planet is nearest the sun?
A) Venus
B) Mercury
C) Mars
D) Earth
ANSWER: B

What do bees make?
A) Milk
B) Silk
C) Honey
D) Wax
ANSWER: C

Which number is even?
A) 8
B) 7
C) 9
D) 3
ANSWER: A

Which is a fruit in this list?
A) Carrot
B) Leek
C) Onion
D) Pear
ANSWER: D

Which month has 28 or 29 days?
A) June
B) February
C) May
D) July
ANSWER: B
AIKEN
printf '[game]\nround = 3\nshow_score = yes\nset1 = My Own Quiz\n' >"$work/VOKRINA.INI"

cd "$work" || exit 1
out=$("$bin" --import aiken mine.txt --set 1 --replace) || fail "import failed: $out"
[ "$out" = "5 questions taken into QUEST1.DAT (set 1, words), 0 skipped" ] ||
  fail "import said: $out"
out=$("$bin" --check-questions QUEST1.DAT) || fail "check failed: $out"
[ "$out" = "QUEST1.DAT: 5 questions, no faults" ] || fail "check said: $out"

tmx new-session -d -x 80 -y 25 -s v \
  "cd '$work' && '$bin' LOCAL; echo \"VISIT ENDED \$?\"; sleep 600"
wait_for "Press (ENTER) to Continue"
key Enter
wait_for "Press (ENTER) to Continue"
key Enter
wait_for "W - My Own Quiz"
key w
wait_for "Which planet is nearest the sun?"
key b Enter
wait_for "Right! The answer is B) Mercury."
wait_for "Your score: 10"
wait_for "What do bees make?"
key a Enter
wait_for "Not quite: the answer is C) Honey."
wait_for "Your score: 10"
wait_for "Which number is even?"
key a Enter
wait_for "Your score: 20"
# Three questions, then the round's end instead of a fourth.
wait_for "That quiz: 2 of 3 right"
screen | grep -qF "Your score: 20" || fail "no score at the round's end"
screen | grep -qF "Which is a fruit" && fail "a fourth question"
key Enter
wait_for "Your Choice?"
key q
wait_for "Press (ENTER) to Continue"
key Enter
wait_for "VISIT ENDED 0"
grep -q "20" "$work/VOKRINA.BLT" || fail "the score is not in the bulletin"
echo "imported_set: ok"
