#!/usr/bin/env bash
# Each layer includes only the layers below it: session -> screen ->
# dropfile -> platform -> terminal (the portable terminal library, which
# includes nothing of the others), and the league channel on the platform alone; the game and the example door include the library
# through vantrel/door.h alone. Tests and fuzz targets may reach anything.
#
# usage: layers.sh [source-dir]
set -u
cd "${1:-$(dirname "$0")/..}" || exit 2
status=0
# folder, then the include prefixes its code must not use
check() {
  local dir=$1; shift
  local files
  files=$(find "$dir" -maxdepth 1 \( -name '*.cc' -o -name '*.h' \) \
            ! -name '*_test.cc' ! -name '*_fuzz.cc' ! -name '*test*.h' ! -name '*fuzz*.h')
  [ -n "$files" ] || return 0
  for bad in "$@"; do
    if grep -Hn "#include \"$bad" $files; then
      echo "layers: $dir/ must not include $bad..."
      status=1
    fi
  done
}
check vantrel/terminal vantrel/platform/ vantrel/dropfile/ vantrel/screen/ vantrel/session/ vantrel/league/ vantrel/door.h vokrina/
check vantrel/platform vantrel/dropfile/ vantrel/screen/ vantrel/session/ vantrel/door.h vokrina/
check vantrel/dropfile vantrel/screen/ vantrel/session/ vantrel/door.h vokrina/
check vantrel/screen vantrel/session/ vantrel/door.h vokrina/
check vantrel/session vantrel/door.h vokrina/
check vantrel/league vantrel/dropfile/ vantrel/screen/ vantrel/session/ vantrel/door.h vokrina/
check vokrina vantrel/platform/ vantrel/terminal/ vantrel/dropfile/ vantrel/screen/ vantrel/session/ vantrel/league/ vantrel/testing/
check examples/guess vantrel/platform/ vantrel/terminal/ vantrel/dropfile/ vantrel/screen/ vantrel/session/ vantrel/league/ vokrina/
check examples/hangman vantrel/platform/ vantrel/terminal/ vantrel/dropfile/ vantrel/screen/ vantrel/session/ vantrel/league/ vokrina/
[ $status = 0 ] && echo "layers: ok"
exit $status
