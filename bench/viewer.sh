#!/usr/bin/env bash
# Figures of the node socket: CPU of a door waiting at the menu unpublished,
# published with no viewer and with one viewer attached; viewer key to the
# caller's echo in chat.
# usage: viewer.sh build-dir-or-path/to/vokrina [seconds]
exec python3 "$(dirname "$0")/viewer.py" "$@"
