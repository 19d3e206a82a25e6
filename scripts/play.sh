#!/usr/bin/env bash
# Lays out a play directory beside the built program and starts a local
# visit there, in this terminal. The game's data is copied fresh each time;
# the score file is kept, so the top-ten list carries over between visits.
#   scripts/play.sh BUILD_DIR
set -eu
build=${1:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
[ -x "$build/vokrina" ] || { echo "play: $build/vokrina is not built" >&2; exit 1; }
play=$build/play
mkdir -p "$play"
for f in QUEST1.DAT QUEST2.DAT QUEST3.DAT VOKRINA.DAT; do
  cp -f "$root/data/$f" "$play/$f"
done
cd "$play"
exec ../vokrina LOCAL
