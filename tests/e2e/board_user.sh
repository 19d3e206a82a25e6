#!/usr/bin/env bash
# Links planted by the board's other user where the door writes, and drop
# files that are no regular files (see board_user.py).
# usage: board_user.sh path/to/vokrina
exec python3 "$(dirname "$0")/board_user.py" "$1"
