#!/usr/bin/env bash
# make test: every suite, each one run even when one before it failed. Ends
# with one line, "N passed, N failed", the sum over every suite (a suite that
# could not be built counts as one failure).
#
# usage: test.sh JOBS
set -u
cd "$(dirname "$0")/.." || exit 2
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
gen=""; command -v ninja >/dev/null 2>&1 && gen="-G Ninja"
# ccache, where installed, for the builds configured here (as the Makefile).
if [ -z "${CMAKE_CXX_COMPILER_LAUNCHER+set}" ] && command -v ccache >/dev/null 2>&1; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache
fi
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT
passed=0
failed=0

# Adds the closing tally of a ctest run (its log) to the sums.
tally() {
  local line total bad
  line=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$1" | tail -n 1)
  if [ -z "$line" ]; then
    failed=$((failed + 1))  # no tally: it did not get to run its tests
    return
  fi
  bad=$(echo "$line" | sed -E 's/.* ([0-9]+) tests? failed.*/\1/')
  total=$(echo "$line" | sed -E 's/.* out of ([0-9]+).*/\1/')
  passed=$((passed + total - bad))
  failed=$((failed + bad))
}

# A stage: its name, then the command; the output shown and kept.
stage() {
  local name=$1; shift
  echo "== $name"
  local start=$SECONDS
  "$@" 2>&1 | tee "$logs/$name.log"
  local status=${PIPESTATUS[0]}
  echo "== $name: $((SECONDS - start)) s"
  return "$status"
}

configure() {  # preset (its directory: build, or build-<preset>)
  local dir=build
  [ "$1" = default ] || dir=build-$1
  [ -f "$dir/CMakeCache.txt" ] || cmake --preset "$1" $gen >/dev/null
}

build() {  # preset [a command to run the build under, e.g. nice]
  local preset=$1; shift
  configure "$preset" && "$@" cmake --build --preset "$preset" -j "$jobs"
}

# The checks of .clang-tidy need only the compile commands: they start at
# once, niced, beside the builds.
if configure default; then
  (nice -n 10 bash scripts/tidy.sh build "$jobs" >"$logs/tidy.log" 2>&1
   echo $? >"$logs/tidy.status") &
  tidy=$!
fi
# The fuzz targets (clang) are built beside the default build, to fill the
# cores it leaves.
(FUZZ_BUILD_ONLY=1 nice -n 10 bash scripts/fuzz.sh build-fuzz "$jobs" >"$logs/fuzz-build.log" 2>&1) &
fuzz_build=$!

# The default build's tests, the example door and the real-time runs mostly
# wait (on the door's pauses, on sockets): they go on in the background,
# side by side, while the sanitizer build is made. That build is the longest
# way to the end, so it is not niced (on a shared machine a niced build
# yields to everyone's); the fuzz build, tidy and the example door are. The
# tests never depend on how fast the machine is.
if stage build build default; then
  (ctest --preset fast -j "$jobs" >"$logs/tests.log" 2>&1) &
  quick=$!
  (nice -n 10 make --no-print-directory test-example >"$logs/example.log" 2>&1) &
  example=$!
  (ctest --preset default -L slow -j "$jobs" >"$logs/slow.log" 2>&1) &
  slow=$!
else
  failed=$((failed + 1))
fi

stage asan-build build asan
asan_built=$?

# The sanitizer tests and the libFuzzer runs, side by side.
wait "$fuzz_build"
(bash scripts/fuzz.sh build-fuzz "$jobs" >"$logs/fuzz.log" 2>&1
 echo $? >"$logs/fuzz.status") &
fuzz=$!
if [ "$asan_built" = 0 ]; then
  stage asan ctest --preset asan -j "$jobs"
  tally "$logs/asan.log"
else
  failed=$((failed + 1))
fi

# The logs of what ran in the background, each once it has ended.
show() {  # name
  echo "== $1"
  cat "$logs/$1.log"
}

if [ -n "${quick:-}" ]; then
  wait "$quick"; show tests; tally "$logs/tests.log"
  wait "$example"; show example; tally "$logs/example.log"
fi

# libFuzzer runs: one line per target, "fuzz: NAME ok" or "... FAILED".
wait "$fuzz"; show fuzz
ok=$(grep -cE '^fuzz: [^ ]+ ok$' "$logs/fuzz.log")
bad=$(grep -cE '^fuzz: [^ ]+ FAILED$' "$logs/fuzz.log")
passed=$((passed + ok))
failed=$((failed + bad))
[ "$(cat "$logs/fuzz.status")" = 0 ] || [ "$bad" -gt 0 ] || failed=$((failed + 1))

if [ -n "${tidy:-}" ]; then
  wait "$tidy"; show tidy
  if [ "$(cat "$logs/tidy.status")" = 0 ]; then
    grep -q '^tidy: ok$' "$logs/tidy.log" && passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
fi

if [ -n "${slow:-}" ]; then
  wait "$slow"; show slow; tally "$logs/slow.log"
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
