#!/usr/bin/env bash
# A remote caller's visit on a socket pair, on telnet and on a
# pseudo-terminal (see remote_visit.py).
# usage: remote_visit.sh path/to/vokrina
exec python3 "$(dirname "$0")/remote_visit.py" "$1"
