#!/usr/bin/env bash
# What a waiting door costs and how fast it answers a key, in a local
# session:
#  - CPU time used while the menu waits for a key (IDLE_SECONDS, default 30),
#    against the wall time, with the door in an 80 x 25 tmux pane;
#  - key-to-echo latency at the quiz's answer prompt: a key written to the
#    door's terminal (a pseudo-terminal driven by python3) until its echo
#    comes back, over ECHO_SAMPLES keys (default 200).
# Figures only; nothing is asserted.
#   bench/idle_local.sh BUILD_DIR
set -u
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
bin=$build/vokrina
[ -x "$bin" ] || { echo "idle_local: $bin is not built" >&2; exit 1; }
idle=${IDLE_SECONDS:-30}
samples=${ECHO_SAMPLES:-200}

work=$(mktemp -d)
sock=vokrina-bench-$$
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
for f in QUEST1.DAT QUEST2.DAT QUEST3.DAT VOKRINA.DAT; do cp "$root/data/$f" "$work/"; done
export LANG=C.UTF-8 LC_ALL=C.UTF-8

# --- CPU while waiting -----------------------------------------------------
if command -v tmux >/dev/null; then
  tmx new-session -d -x 80 -y 25 -s b "cd '$work' && exec '$bin' LOCAL"
  wait_for() {
    for _ in $(seq 100); do
      tmx capture-pane -p -t b | grep -qF -- "$1" && return 0
      sleep 0.1
    done
    echo "idle_local: the door never showed: $1" >&2
    return 1
  }
  pid=$(tmx display-message -p -t b '#{pane_pid}')
  if wait_for "Compiled" && tmx send-keys -t b Enter &&
     wait_for "A vocabulary quiz door" && tmx send-keys -t b Enter &&
     wait_for "Your Choice?"; then
    tick=$(getconf CLK_TCK)
    # utime + stime in clock ticks; schedstat's first field in nanoseconds
    # resolves what the ticks round away.
    cpu() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }
    ns() { [ -r "/proc/$pid/schedstat" ] && awk '{ print $1 }' "/proc/$pid/schedstat" || echo 0; }
    c0=$(cpu); n0=$(ns); t0=$(date +%s.%N)
    sleep "$idle"
    c1=$(cpu); n1=$(ns); t1=$(date +%s.%N)
    awk -v c="$((c1 - c0))" -v hz="$tick" -v n="$((n1 - n0))" -v t0="$t0" -v t1="$t1" 'BEGIN {
      wall = t1 - t0; used = c / hz
      printf "idle at the menu: %.2f s CPU (utime+stime) in %.1f s wall, %.3f%% of one core\n",
             used, wall, 100 * used / wall
      if (n > 0)
        printf "idle at the menu: %.3f ms on a CPU (schedstat), %.4f%% of one core\n",
               n / 1e6, 100 * n / 1e9 / wall }'
  fi
  tmx kill-server 2>/dev/null
else
  echo "idle at the menu: skipped (tmux is not installed)"
fi

# --- Key to echo -----------------------------------------------------------
if ! command -v python3 >/dev/null; then
  echo "key to echo: skipped (python3 is not installed)"
  exit 0
fi
BIN=$bin WORK=$work SAMPLES=$samples python3 - <<'EOF'
import fcntl, os, pty, select, signal, struct, termios, time

binary, work, samples = os.environ["BIN"], os.environ["WORK"], int(os.environ["SAMPLES"])
pid, fd = pty.fork()
if pid == 0:
    os.chdir(work)
    os.environ["LANG"] = "C.UTF-8"
    os.execv(binary, [binary, "LOCAL"])
fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
seen = b""

def read_until(marker, timeout=10.0):
    global seen
    end = time.monotonic() + timeout
    while marker not in seen:
        left = end - time.monotonic()
        if left <= 0:
            raise SystemExit("key to echo: the door never sent %r" % marker)
        r, _, _ = select.select([fd], [], [], left)
        if r:
            seen += os.read(fd, 65536)
    at = seen.index(marker) + len(marker)
    seen = seen[at:]

def drain(quiet=0.2):
    global seen
    while select.select([fd], [], [], quiet)[0]:
        os.read(fd, 65536)
    seen = b""

read_until(b"Compiled"); drain(); os.write(fd, b"\r")
read_until(b"vocabulary quiz door"); drain(); os.write(fd, b"\r")
read_until(b"Your Choice?"); drain(); os.write(fd, b"w")
read_until(b"Quit:"); drain()

# Each sample: a letter, timed until it is echoed, then backspace, timed
# until the door has answered it, so the prompt is empty again.
times = []
for i in range(samples):
    letter = b"abcd"[i % 4:i % 4 + 1]
    start = time.monotonic()
    os.write(fd, letter)
    read_until(letter)
    times.append(time.monotonic() - start)
    drain(0.005)
    os.write(fd, b"\x7f")
    r, _, _ = select.select([fd], [], [], 5)
    drain(0.005)
# SIGTERM ends the door as a hang-up would; read until its terminal closes.
os.kill(pid, signal.SIGTERM)
end = time.monotonic() + 5
try:
    while time.monotonic() < end:
        if select.select([fd], [], [], 0.1)[0] and not os.read(fd, 65536):
            break
except OSError:
    pass
if os.waitpid(pid, os.WNOHANG) == (0, 0):
    os.kill(pid, signal.SIGKILL)
    os.waitpid(pid, 0)
times.sort()
ms = lambda x: 1000 * x
print("key to echo (%d keys): median %.2f ms, 90th %.2f ms, max %.2f ms"
      % (len(times), ms(times[len(times) // 2]), ms(times[int(len(times) * 0.9)]),
         ms(times[-1])))
EOF
