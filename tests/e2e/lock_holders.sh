#!/usr/bin/env bash
# The top ten's lock held by another user and by a stopped door (see
# lock_holders.py).
# usage: lock_holders.sh path/to/vokrina [read-lock] [hang-up] [time-limit]
exec python3 "$(dirname "$0")/lock_holders.py" "$@"
