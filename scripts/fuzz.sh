#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and runs each once, for a
# few seconds, up to `jobs` of them side by side. A crash's reproducer is
# kept in <dir>/crashes/ and its path printed. Skipped (with a note) where
# clang or its fuzzer runtime is absent; the bounded random-input runs in
# ctest still cover every target then.
set -u
dir=${1:-build-fuzz}; jobs=${2:-2}; secs=${FUZZ_SECONDS:-10}
if ! command -v clang++ >/dev/null 2>&1 ||
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long){return 0;}' |
     clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  echo "fuzz: clang with libFuzzer not available, skipped"
  exit 0
fi
gen=""; command -v ninja >/dev/null && gen="-G Ninja"
[ -f "$dir/CMakeCache.txt" ] || cmake --preset fuzz -B "$dir" $gen >/dev/null
targets=$(find . -name '*_fuzz.cc' -not -path './build*' -not -path './examples/*' \
            -exec basename {} .cc \; | sort)
[ -n "$targets" ] || { echo "fuzz: no targets"; exit 0; }
cmake --build "$dir" -j "$jobs" --target $targets || exit 1
# FUZZ_BUILD_ONLY=1: the targets are built and not run (make test builds
# them early, beside the sanitizer build).
[ "${FUZZ_BUILD_ONLY:-}" = 1 ] && exit 0

bins=$(cd "$dir" && pwd)
crashes=$bins/crashes
mkdir -p "$crashes"
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT

# One target: its corpus copied to a scratch directory (libFuzzer adds to
# it), a crash written as crashes/<target>-crash-<sha1>.
run() {
  local t=$1 corpus work
  corpus=$(find . -type d -path "*/corpus/$t" -not -path './build*' | head -n 1)
  work=$(mktemp -d); [ -n "$corpus" ] && cp "$corpus"/* "$work"/ 2>/dev/null
  if (cd "$work" && VANTREL_CONSOLE=none "$bins/$t" -max_total_time="$secs" \
        -print_final_stats=0 -artifact_prefix="$crashes/$t-" . >"$results/$t.log" 2>&1); then
    echo "fuzz: $t ok" >"$results/$t.out"
  else
    { echo "fuzz: $t FAILED"; tail -n 40 "$results/$t.log"
      for f in "$crashes/$t-"*; do
        [ -e "$f" ] && echo "fuzz: reproducer $f (run: $bins/$t $f)"
      done; } >"$results/$t.out"
    touch "$results/failed"
  fi
  rm -rf "$work"
}

for t in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
  run "$t" &
done
wait
for t in $targets; do cat "$results/$t.out"; done
[ ! -e "$results/failed" ]
