#!/usr/bin/env bash
# Start-up and memory of the door: start to the caller's first byte beside a
# program that writes one byte (with an empty directory and with 100,000
# entries beside the node directory), the system calls made before that
# byte, private memory of a door at the menu, proportional memory of 100
# doors at the menu together. Figures only (see startup.py).
#   bench/startup.sh BUILD_DIR [EARLIER_BUILD]  (the earlier one in the same turns)
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
case $build in /*) ;; *) build=$(cd "$here/.." && pwd)/$build ;; esac
# strace counts the system calls; install it where we may.
if ! command -v strace >/dev/null && [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq strace >/dev/null 2>&1 ||
    echo "   (strace could not be installed: no system call counts)"
fi
exec python3 "$here/startup.py" "$build" "${@:2}"
