#!/usr/bin/env bash
# Every failure before the caller's link is open, tried as a sysop tries the
# door at a terminal: the real program in a real terminal (tmux), started as
# a board starts it (no LOCAL, no VANTREL_CONSOLE), standard input, output
# and error all that terminal. Each must say why in one line there (what
# failed, the path exactly as given, the system's reason) and end at once
# with the exit code of a door that could not start: 2 without arguments
# (with the usage line), else 1.
#
# usage: startup_failures.sh path/to/vokrina
set -u

if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
command -v tmux >/dev/null || { echo "startup_failures: tmux is not installed" >&2; exit 1; }

bin=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d "${TMPDIR:-/tmp}/vantrel-start.XXXXXX")
chmod 755 "$work"
socks=""
failed=0
cleanup() {
  for s in $socks; do tmux -L "$s" kill-server >/dev/null 2>&1; done
  rm -rf "$work"
}
trap cleanup EXIT

crlf() { printf '%s\r\n' "$@"; }

# The node directories, mixed case as a sysop names them.
mkdir -p "$work/Node7" "$work/Short" "$work/Foo" "$work/Refused"
crlf x 'Test Board' Ann Sysop >"$work/Node7/Door.cfg"
crlf DOOR.SYS 'Test Board' Ann >"$work/Short/Door.cfg"
crlf /bbs/Foo.txt 'Test Board' Ann Sysop >"$work/Foo/Door.cfg"
crlf "$work/Refused/door.sys" 'Test Board' Ann Sysop >"$work/Refused/Door.cfg"
crlf "$work/Node7/DOOR.SYS" 'Test Board' Ann Sysop >"$work/Node7/Board.cfg"
door_sys() {
  crlf COM1: 38400 8 1 38400 Y N N N 'JANE DOE' TOWN '' '' PW 100 5 01/02/94 3600 60 GR
}
door_sys >"$work/Refused/door.sys"
chmod 600 "$work/Refused/door.sys"  # the board's user cannot read it
door_sys >"$work/Node7/DOOR.SYS"
cp "$work/Node7/DOOR.SYS" "$work/Node7/DOOR.SYS.board"
crlf 0 -1 38400 'Synchronet BBS' 1 'Jane Doe' Jane 50 60 1 1 >"$work/Node7/D32_type2.SYS"

# Runs the door in a fresh 80 x 25 terminal; sets $shown (the terminal, its
# wrapped lines joined) and $code.
run() {  # name, directory, environment settings ("" for none), door arguments...
  local name dir=$2 settings=$3 sock i
  name=$(printf '%s' "$1" | tr -c 'A-Za-z0-9' '-')
  sock="vantrel-start-$$-$name"
  shift 3
  {
    echo "cd '$dir' || exit"
    echo 'unset VANTREL_CONSOLE VANTREL_LOG'
    [ -z "$settings" ] || echo "export $settings"
    printf '%s' "${as_user:-}"
    printf '"%s"' "$bin"
    [ $# -eq 0 ] || printf ' "%s"' "$@"
    echo
    echo 'echo "[exit $?]"'
    echo 'exec sleep 600'
  } >"$work/$name.sh"
  socks="$socks $sock"
  tmux -L "$sock" -f /dev/null new-session -d -x 80 -y 25 "bash --norc $work/$name.sh" ||
    { echo "startup_failures: tmux would not start" >&2; exit 1; }
  shown=""
  for i in $(seq 1 100); do
    shown=$(tmux -L "$sock" capture-pane -p -J 2>/dev/null)
    case "$shown" in *"[exit "*) break ;; esac
    sleep 0.1
  done
  code=$(printf '%s\n' "$shown" | sed -n 's/^\[exit \([0-9]*\)\]$/\1/p')
  tmux -L "$sock" kill-server >/dev/null 2>&1
}

check() {  # what, condition...
  local what=$1
  shift
  if "$@"; then
    echo "ok   $what"
  else
    echo "FAIL $what" >&2
    printf '%s\n' "$shown" | sed -e '/^$/d' -e 's/^/     | /' >&2
    failed=$((failed + 1))
  fi
}
shows() { case "$shown" in *"$1"*) return 0 ;; esac; return 1; }
lines() { [ "$(printf '%s\n' "$shown" | grep -c '^vokrina: ')" = "$1" ]; }

# case, directory, settings, expected exit code, the line (or its start), arguments
expect() {
  local name=$1 dir=$2 settings=$3 want=$4 line=$5
  shift 5
  run "$name" "$dir" "$settings" "$@"
  check "$name: exit code $want" [ "$code" = "$want" ]
  check "$name: says why" shows "$line"
  check "$name: in one line" lines 1
}

expect "no arguments" "$work" "" 2 "vokrina: No Configuration file has been specified!"
check "no arguments: the usage line" shows "usage: vokrina CONFIG-FILE [/FD]"

expect "configuration file missing" "$work" "" 1 \
  "vokrina: ERROR # 53 in Line 5 (File not found): $work/Node7/Missing.cfg: cannot read the configuration file: No such file or directory" \
  "$work/Node7/Missing.cfg"

expect "configuration file short" "$work/Short" "" 1 \
  "vokrina: ERROR # 62 in Line 5 (Input Past End): Door.cfg: fewer than four lines" Door.cfg

expect "drop file of unknown name" "$work/Foo" "" 1 \
  "vokrina: /bbs/Foo.txt: no drop-file format has this name (the file's name chooses its format: PCBOARD.SYS, USERS.SYS, DOOR.SYS," Door.cfg
check "drop file of unknown name: no error log line" [ ! -e "$work/Foo/VANTREL.ERR" ]

expect "drop file missing" "$work/Node7" "" 1 \
  "vokrina: ERROR # 53 in Line 30 (File not found): /bbs/Node7/door.sys: cannot read the drop file: No such file or directory" \
  Door.cfg --dropfile /bbs/Node7/door.sys
grep -q '^Vantrel: ERROR #  53  in Line 30  ON ' "$work/Node7/VANTREL.ERR"
check "drop file missing: VANTREL.ERR's line as it always was" [ $? = 0 ]

expect "a DOOR32.SYS under another name" "$work/Node7" "" 1 \
  "vokrina: $work/Node7/D32_type2.SYS: no drop-file format has this name (the file's name chooses its format:" \
  Door.cfg --dropfile "$work/Node7/D32_type2.SYS"

if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
  as_user='setpriv --reuid=65534 --regid=65534 --clear-groups '
  expect "drop file refused" "$work/Refused" "" 1 \
    "vokrina: ERROR # 53 in Line 30 (File not found): $work/Refused/door.sys: cannot read the drop file: Permission denied" \
    Door.cfg
  as_user=""
else
  echo "skip drop file refused: not root (setpriv runs the door as nobody)"
fi

expect "door directory not writable" /proc/self "" 1 \
  "vokrina: node 1: ERROR # " "$work/Node7/Board.cfg"
check "door directory not writable: the directory and the reason" shows ": cannot create a file: "
check "door directory not writable: DOOR.SYS as the board wrote it" cmp -s "$work/Node7/DOOR.SYS" "$work/Node7/DOOR.SYS.board"

# Where there is no system log (a container): VANTREL_LOG takes the line.
expect "VANTREL_LOG" "$work/Node7" "VANTREL_LOG=$work/door.log" 1 \
  "vokrina: ERROR # 53 in Line 30" Door.cfg --dropfile /bbs/Node7/door.sys
grep -q ' vokrina\[[0-9]*\]: ERROR # 53 in Line 30 (File not found): /bbs/Node7/door.sys: cannot read the drop file: No such file or directory$' "$work/door.log"
check "VANTREL_LOG: the same line in the file" [ $? = 0 ]

# Misspellings of /FD: told about it.
run "minus FD" "$work/Node7" "VANTREL_COM1=/dev/null" Board.cfg -FD
check "-FD: a warning naming /FD" shows "vokrina: -FD is not /FD: the door goes on without /FD"
check "-FD: then the link it opened without /FD" shows "/dev/null: not a serial device"
check "-FD: exit code 1" [ "$code" = 1 ]
run "double dash fd" "$work/Node7" "" Board.cfg --fd
check "--fd: a usage error naming /FD" shows "vokrina: --fd: unknown option or missing value (a caller on standard input and output is /FD)"
check "--fd: exit code 2" [ "$code" = 2 ]

# tcp:HOST:PORT in the program as built (linked on its own): a name from
# /etc/hosts is found without the name service, any other is refused.
run "unknown host name" "$work/Node7" "VANTREL_COM1=tcp:no-such-board.invalid:23" Board.cfg
check "unknown host name: refused, saying to give an address" shows \
  "tcp:no-such-board.invalid:23: no-such-board.invalid: not an address, and not a name in /etc/hosts (the door asks no name server: give the board's address"
check "unknown host name: exit code 1" [ "$code" = 1 ]
name=$(awk '!/^[[:space:]]*#/ && $1 ~ /^127\./ { for (i = 2; i <= NF; i++) if ($i != "localhost") { print $i; exit } }' /etc/hosts)
if [ -n "$name" ]; then
  # Port 1 of a loopback address: nobody listens, so the name was found.
  run "host name from /etc/hosts" "$work/Node7" "VANTREL_COM1=tcp:$name:1" Board.cfg
  check "host name from /etc/hosts ($name): looked up, then refused by the port" \
    shows "tcp:$name:1: Connection refused"
else
  echo "skip host name from /etc/hosts: no loopback name there but localhost"
fi

if [ "$failed" -ne 0 ]; then
  echo "startup_failures: $failed failed" >&2
  exit 1
fi
echo "startup_failures: all passed"
