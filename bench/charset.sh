#!/usr/bin/env bash
# Figures of the caller's character set: a 200 KB picture to UTF-8 and
# CP437 callers, and the terminal probe's time (see charset.py).
# usage: charset.sh build-dir-or-path/to/vokrina
exec python3 "$(dirname "$0")/charset.py" "$@"
