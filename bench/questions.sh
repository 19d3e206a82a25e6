#!/usr/bin/env bash
# Large question sets and the importer: the first question's time after the
# menu key and the door's private memory growth for sets of 1,000 and
# 100,000 records, in file order and shuffled; the import time of a
# 100,000-question Open Trivia DB file. Figures only (see questions.py).
#   bench/questions.sh BUILD_DIR
set -u
build=${1:-build}
here=$(cd "$(dirname "$0")" && pwd)
case $build in /*) ;; *) build=$(cd "$here/.." && pwd)/$build ;; esac
exec python3 "$here/questions.py" "$build"
