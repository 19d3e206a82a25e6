#!/usr/bin/env bash
# Silent connections to a node socket are closed and --nodes is answered
# again (see silent_viewers.py).
# usage: silent_viewers.sh path/to/vokrina
exec python3 "$(dirname "$0")/silent_viewers.py" "$1"
