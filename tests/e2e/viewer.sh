#!/usr/bin/env bash
# A headless node watched and driven from a viewer (see viewer.py).
# usage: viewer.sh path/to/vokrina
set -u
if [ $# -ne 1 ] || [ ! -x "$1" ]; then
  echo "usage: $0 path/to/vokrina" >&2
  exit 2
fi
for tool in tmux python3 setpriv; do
  command -v $tool >/dev/null || { echo "viewer: $tool is not installed" >&2; exit 1; }
done
exec python3 "$(dirname "$0")/viewer.py" "$1"
