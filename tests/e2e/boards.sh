#!/usr/bin/env bash
# Each board recipe of docs/boards.md tried against a stand-in that starts
# the door as that board does (see boards.py).
# usage: boards.sh path/to/vokrina
exec python3 "$(dirname "$0")/boards.py" "$1"
