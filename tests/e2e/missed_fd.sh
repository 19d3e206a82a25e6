#!/usr/bin/env bash
# A board-started door on a terminal without /FD while its link is a device
# (see missed_fd.py).
# usage: missed_fd.sh path/to/vokrina
exec python3 "$(dirname "$0")/missed_fd.py" "$1"
