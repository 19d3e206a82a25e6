#!/usr/bin/env bash
# Callers on a UTF-8 terminal and on a CP437 one, each playing a quiz (see
# charset_visit.py).
# usage: charset_visit.sh path/to/vokrina
exec python3 "$(dirname "$0")/charset_visit.py" "$1"
