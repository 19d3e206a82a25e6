#!/usr/bin/env bash
# Writes and wake-ups of the door with remote callers: the 200 KB picture
# over TCP and a pseudo-terminal, writes per screen, wake-ups a minute at the
# menu, key-to-echo latency after idleness (see output.py).
# usage: output.sh build-dir-or-path/to/vokrina [seconds-at-the-menu [earlier-vokrina]]
set -u
target=${1:-build}
[ -d "$target" ] && target=$target/vokrina
if ! command -v strace >/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    echo "installing strace (Debian) for the write and wake-up counts"
    apt-get install -y strace >/dev/null 2>&1 || echo "could not install strace"
  else
    echo "strace is missing (apt-get install strace): counts are left out"
  fi
fi
exec python3 "$(dirname "$0")/output.py" "$target" "${@:2}"
