#!/usr/bin/env bash
# A caller who stops reading never holds the node (see stalled_caller.py).
# usage: stalled_caller.sh path/to/vokrina
exec python3 "$(dirname "$0")/stalled_caller.py" "$1"
