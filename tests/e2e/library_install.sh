#!/usr/bin/env bash
# What a door author installs: the `library` component of this build tree
# into a scratch prefix holds the library, its headers and its CMake package,
# and nothing of the game (no program, no data, no manual pages); the game's
# component holds the game and none of the library.
#   tests/e2e/library_install.sh path/to/vokrina
set -u
bin=$(realpath "${1:?usage: library_install.sh path/to/vokrina}")
build=$(dirname "$bin")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
status=0
fail() { echo "FAIL: $*"; status=1; }

install() {  # component prefix
  cmake --install "$build" --component "$1" --prefix "$2" >"$work/$1.log" 2>&1 ||
    { cat "$work/$1.log"; fail "cmake --install --component $1"; }
}

install library "$work/lib"
for f in include/vantrel/door.h include/vantrel/version.h \
         include/vantrel/testing/fake_host.h lib/libvantrel.a lib/libvantrel_testing.a \
         lib/cmake/Vantrel/VantrelConfig.cmake lib/cmake/Vantrel/VantrelTargets.cmake; do
  [ -s "$work/lib/$f" ] || fail "the library install lacks $f"
done
# The headers are a door's face alone, and the fake host's header stands on
# its own: it compiles with nothing else of ours at hand.
headers=$(cd "$work/lib/include" && find . -type f | sort | tr '\n' ' ')
[ "$headers" = "./vantrel/door.h ./vantrel/testing/fake_host.h ./vantrel/version.h " ] ||
  fail "the library install's headers are: $headers"
for h in vantrel/testing/fake_host.h vantrel/door.h; do
  (cd "$work" && echo "#include \"$h\"" |
     ${CXX:-c++} -std=c++20 -fsyntax-only -Wall -Wextra -Werror -I lib/include -x c++ -) ||
    fail "$h does not compile on its own"
done
game=$(cd "$work/lib" && find . \( -path './bin*' -o -path '*vokrina*' -o -path './share/man*' \) -print)
[ -z "$game" ] || fail "the library install holds the game's files: $game"

install vokrina "$work/game"
[ -x "$work/game/bin/vokrina" ] || fail "the game's install lacks bin/vokrina"
lib=$(cd "$work/game" && find . \( -path './include*' -o -name '*.a' -o -path '*cmake*' \) -print)
[ -z "$lib" ] || fail "the game's install holds the library's files: $lib"

[ $status = 0 ] && echo "library_install: ok"
exit $status
