#!/usr/bin/env bash
# Builds every fuzz target with clang's libFuzzer and runs each for a few
# seconds. Skipped (with a note) where clang or its fuzzer runtime is absent;
# the bounded random-input runs in ctest still cover every target then.
set -u
dir=${1:-build-fuzz}; jobs=${2:-2}; secs=${FUZZ_SECONDS:-10}
if ! command -v clang++ >/dev/null 2>&1 ||
   ! echo 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long){return 0;}' |
     clang++ -x c++ -fsanitize=fuzzer -o /dev/null - 2>/dev/null; then
  echo "fuzz: clang with libFuzzer not available, skipped"
  exit 0
fi
gen=""; command -v ninja >/dev/null && gen="-G Ninja"
[ -f "$dir/CMakeCache.txt" ] || CXX=clang++ cmake -S . -B "$dir" $gen \
  -DVANTREL_LIBFUZZER=ON -DVANTREL_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
targets=$(find . -name '*_fuzz.cc' -not -path './build*' -exec basename {} .cc \; | sort)
[ -n "$targets" ] || { echo "fuzz: no targets"; exit 0; }
cmake --build "$dir" -j "$jobs" --target $targets || exit 1
status=0
for t in $targets; do
  corpus=$(find . -type d -path "*/corpus/$t" -not -path './build*' | head -n 1)
  work=$(mktemp -d); [ -n "$corpus" ] && cp "$corpus"/* "$work"/ 2>/dev/null
  if (cd "$work" && VANTREL_CONSOLE=none "$OLDPWD/$dir/$t" -max_total_time="$secs" \
        -print_final_stats=0 . >"$work.log" 2>&1); then
    echo "fuzz: $t ok"
  else
    echo "fuzz: $t FAILED"; tail -n 40 "$work.log"; status=1
  fi
  rm -rf "$work" "$work.log"
done
exit $status
