#!/usr/bin/env bash
# The checks of .clang-tidy (every finding an error) on the library's and
# the game's own sources, through the compile commands of a build
# directory. Skipped, with a note, where clang-tidy is not installed.
#   scripts/tidy.sh [build-dir] [jobs]
set -u
cd "$(dirname "$0")/.." || exit 2
build=${1:-build}; jobs=${2:-$(nproc 2>/dev/null || echo 2)}
if ! command -v run-clang-tidy >/dev/null 2>&1; then
  echo "tidy: clang-tidy not available, skipped (apt-get install clang-tidy)"
  exit 0
fi
# A build directory made before the presets has no compile commands yet.
[ -f "$build/compile_commands.json" ] ||
  cmake -S . -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON >/dev/null ||
  { echo "tidy: no $build/compile_commands.json" >&2; exit 1; }
files=$(git ls-files 'vantrel/*.cc' 'vokrina/*.cc' | grep -vE '_(test|fuzz)\.cc$')
# The compiler's own warnings are the build's business (GCC, -Werror);
# clang's differ, and only the checks are wanted here.
if run-clang-tidy -p "$build" -j "$jobs" -quiet -extra-arg=-Wno-everything \
     $files >"$build/tidy.log" 2>&1; then
  echo "tidy: ok"
else
  grep -E '(warning|error):' "$build/tidy.log" | sed 's/\x1b\[[0-9;]*m//g' | sort -u
  echo "tidy: FAILED (the whole output: $build/tidy.log)"
  exit 1
fi
