#!/usr/bin/env bash
# Makes the README's pictures again: the door's own screen model at the
# title, the menu, a question and the top ten of a local visit (on the fake
# host's fixed clock, so the pictures change only when a screen does), drawn
# in an 8 x 16 VGA console font with every CP437 glyph (Debian's
# console-data, installed when run as root), into docs/screenshots/.
# Re-run after changing a screen.
#   scripts/screenshots.sh [BUILD_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
font=${VOKRINA_FONT:-/usr/share/consolefonts/default8x16.psf.gz}
if [ ! -f "$font" ]; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq console-data >/dev/null
  fi
  [ -f "$font" ] || { echo "no font $font (apt-get install console-data)" >&2; exit 1; }
fi
[ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build"
cmake --build "$build" --target vokrina_screens -j 4
dumps=$(mktemp -d)
trap 'rm -rf "$dumps"' EXIT
VANTREL_CONSOLE=none VOKRINA_SCREENS_OUT=$dumps "$build/vokrina_screens" >/dev/null
python3 "$root/scripts/screenshots.py" "$font" "$root/docs/screenshots" \
  "$dumps"/title.screen "$dumps"/menu.screen "$dumps"/question.screen "$dumps"/topten.screen
