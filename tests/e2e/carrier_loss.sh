#!/usr/bin/env bash
# The line dropping under the door, and a link that cannot be opened (see
# carrier_loss.py).
# usage: carrier_loss.sh path/to/vokrina
exec python3 "$(dirname "$0")/carrier_loss.py" "$1"
