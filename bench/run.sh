#!/usr/bin/env bash
# Runs every benchmark under bench/ against a build and prints their
# figures. Benchmarks report numbers; none of them passes or fails on a
# threshold.
#   bench/run.sh BUILD_DIR
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/.." && pwd)
case $build in /*) ;; *) build=$root/$build ;; esac
status=0
for script in "$here"/*.sh; do
  [ "$(basename "$script")" = run.sh ] && continue
  echo "== $(basename "$script" .sh)"
  bash "$script" "$build" || { echo "   (did not finish: exit $?)"; status=1; }
done
exit $status
