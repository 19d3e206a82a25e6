#!/usr/bin/env bash
# C1 controls in a caller's name and in the stored top ten never reach the
# sysop's terminal as raw bytes (see sysop_c1.py).
# usage: sysop_c1.sh path/to/vokrina
exec python3 "$(dirname "$0")/sysop_c1.py" "$1"
