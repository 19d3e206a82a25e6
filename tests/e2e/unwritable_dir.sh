#!/usr/bin/env bash
# A door directory the board's user cannot write in (here /proc/self, which
# refuses new files even to root): the real program, started by a board,
# ends at start-up, before the caller plays, and says why on standard error
# (the path and the system's reason), exit code 1 (it could not start),
# DOOR.SYS as the board wrote it.
#
# usage: unwritable_dir.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-unwr.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "unwritable_dir: $*" >&2; exit 1; }

printf '%s/DOOR.SYS\r\nTest Board\r\nAnn\r\nSysop\r\n' "$work" >"$work/door.cfg"
printf 'COM0:\r\n0\r\n8\r\n1\r\n38400\r\nY\r\nN\r\nN\r\nN\r\nJOHN SMITH\r\nTOWN\r\n\r\n\r\nPW\r\n100\r\n5\r\n01/02/94\r\n3600\r\n60\r\nGR\r\n' >"$work/DOOR.SYS"
cp "$work/DOOR.SYS" "$work/DOOR.SYS.before"

(cd /proc/self && env -u VANTREL_CONSOLE timeout 60 "$bin" "$work/door.cfg" \
   </dev/null >"$work/out" 2>"$work/err")
rc=$?
[ "$rc" = 1 ] || fail "exit code $rc, not 1: $(cat "$work/err")"
grep -q '^vokrina: node 1: ERROR # [0-9]* in Line 18 (.*): /proc/[0-9a-z]*: cannot create a file: ' "$work/err" ||
  fail "no reason on standard error: $(cat "$work/err")"
cmp -s "$work/DOOR.SYS" "$work/DOOR.SYS.before" || fail "DOOR.SYS was changed"
[ ! -s "$work/out" ] || fail "standard output got: $(cat "$work/out")"
echo "unwritable_dir: ok"
