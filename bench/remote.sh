#!/usr/bin/env bash
# Figures of the door with remote callers: start to first byte, CPU at the
# menu (one door and 100 at once), memory, key-to-echo latency.
# usage: remote.sh build-dir-or-path/to/vokrina [seconds]
exec python3 "$(dirname "$0")/remote.py" "$@"
