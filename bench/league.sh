#!/usr/bin/env bash
# League figures: 10,000 result packets (100 boards, 100 results each)
# merged, in one process and by `vokrina --league-in` over an inbound of
# 10,000 files; the time a result adds to a game's end; a league round trip
# between three boards on loopback, each with its own binkd, from
# --league-out to both members' bulletins. Figures only.
#   bench/league.sh BUILD_DIR
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# The merge against the build's own archives (libsodium from Debian).
g++ -O2 -std=c++20 -I"$root" -I"$build/include" "$here/league_merge.cc" \
    "$build/libvokrina_game.a" "$build/libvantrel_testing.a" "$build/libvantrel.a" \
    -lsodium -o "$work/league_merge" || exit 1
"$work/league_merge" merge
mkdir "$work/hub" "$work/end"
"$work/league_merge" write "$work/hub"
start=$(date +%s.%N)
(cd "$work/hub" && "$build/vokrina" --league-in >/dev/null 2>&1)
end=$(date +%s.%N)
merged=$(grep -c '^[^ ]* [^ ]* merged ' "$work/hub/LEAGUE.LOG")
refused=$(grep -c ' refused ' "$work/hub/LEAGUE.LOG")
printf '   vokrina --league-in over 10,000 files: %.3f s (%d merged, %d older moved to bad/)\n' \
  "$(echo "$end - $start" | bc)" "$merged" "$refused"
"$work/league_merge" gameend "$work/end"
command -v binkd >/dev/null || { echo "   (binkd is not installed: no round trip)"; exit 0; }
exec python3 "$here/league.py" "$build/vokrina" "$root"
