#!/usr/bin/env bash
# Seconds until the time limit ends a visit under a flood of each class of
# byte (see flood.py).
# usage: flood.sh build-dir-or-path/to/vokrina
target=${1:-build}
[ -d "$target" ] && target=$target/vokrina
exec python3 "$(dirname "$0")/flood.py" "$target"
