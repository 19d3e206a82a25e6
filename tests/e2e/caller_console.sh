#!/usr/bin/env bash
# The caller's terminal never becomes the sysop's console (see
# caller_console.py).
# usage: caller_console.sh path/to/vokrina
exec python3 "$(dirname "$0")/caller_console.py" "$1"
