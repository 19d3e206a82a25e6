#!/usr/bin/env bash
# A caller flooding bytes through the terminal probe (see probe_flood.py).
# usage: probe_flood.sh path/to/vokrina
exec python3 "$(dirname "$0")/probe_flood.py" "$1"
