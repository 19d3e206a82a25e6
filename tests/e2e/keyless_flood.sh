#!/usr/bin/env bash
# Floods without keys on telnet over TCP loopback: the time limit holds and
# memory stays small (see keyless_flood.py).
# usage: keyless_flood.sh path/to/vokrina
exec python3 "$(dirname "$0")/keyless_flood.py" "$1"
