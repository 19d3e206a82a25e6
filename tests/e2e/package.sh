#!/usr/bin/env bash
# The Debian package as a sysop gets it: built with CPack from this build
# tree, unpacked with dpkg-deb -x into a scratch directory (not installed),
# and the unpacked program run from there (after a check of `cmake
# --install` into a prefix): --version and --help in a tmux
# pane, a usage error, --init laying out a door directory from the unpacked share
# directory, and a LOCAL visit in that directory, to the top-ten list. The
# control, copyright and changelog files are read as dpkg-deb gives them.
#   tests/e2e/package.sh path/to/vokrina
set -u
bin=$(realpath "${1:?usage: package.sh path/to/vokrina}")
build=$(dirname "$bin")
command -v tmux >/dev/null || { echo "SKIP: tmux is not installed"; exit 0; }
command -v cpack >/dev/null || { echo "FAIL: cpack is not installed (it comes with cmake)"; exit 1; }
command -v dpkg-deb >/dev/null || { echo "FAIL: dpkg-deb is not installed (.ci/deps.sh installs dpkg)"; exit 1; }
[ -f "$build/CPackConfig.cmake" ] || { echo "FAIL: no CPackConfig.cmake in $build"; exit 1; }
export LANG=C.UTF-8 LC_ALL=C.UTF-8
work=$(mktemp -d)
sock=vokrina-pkg-$$
tmx() { tmux -L "$sock" -f /dev/null "$@"; }
cleanup() { tmx kill-server 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
screen() { tmx capture-pane -p -J -t v; }
fail() { echo "FAIL: $*"; echo "--- screen ---"; screen 2>/dev/null; exit 1; }
wait_for() {
  local i
  for i in $(seq 100); do screen | grep -qF -- "$1" && return 0; sleep 0.1; done
  fail "never showed: $1"
}
key() { tmx send-keys -t v "$@"; }

(cd "$build" && cpack -G DEB --config CPackConfig.cmake -B "$work/pkg") \
  >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/pkg/vokrina_*.deb 2>/dev/null | head -1)
[ -n "$deb" ] || fail "no package built"
dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
doc=usr/share/doc/vokrina
for f in usr/bin/vokrina usr/share/vokrina/QUEST1.DAT usr/share/vokrina/VOKRINA.DAT \
         usr/share/man/man6/vokrina.6.gz usr/share/man/man7/vantrel.7.gz \
         $doc/README.md $doc/docs/boards.md $doc/docs/sysops.md \
         $doc/copyright $doc/changelog.Debian.gz; do
  [ -s "$work/root/$f" ] || fail "package lacks $f"
done
# Every picture and page the installed notes link to is there beside them.
for page in README.md docs/sysops.md docs/boards.md; do
  for link in $(grep -oE '\]\([^)#]+\)' "$work/root/$doc/$page" | sed 's/^](//; s/)$//' |
                grep -v '://'); do
    [ -f "$work/root/$doc/$(dirname "$page")/$link" ] ||
      fail "$doc/$page links to $link, which the package lacks"
  done
done

# The control file as dpkg-deb shows it: a maintainer with a real address
# (the build's VOKRINA_MAINTAINER), and the version the program reports.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
expected=$(sed -n 's/^VOKRINA_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
[ -n "$maintainer" ] && [ "$maintainer" = "$expected" ] ||
  fail "Maintainer is '$maintainer', the build's setting '$expected'"
echo "$maintainer" | grep -qE '^[^<>]+ <[^<>@ ]+@[^<> ]+>$' || fail "Maintainer '$maintainer'"
echo "$maintainer" | grep -q '@localhost>' && fail "Maintainer '$maintainer' has no real address"
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-deb -f "$deb" Package)" = vokrina ] || fail "the package is not called vokrina"

# The copyright file, machine-readable, with the licence of LICENSE whole.
copyright=$work/root/$doc/copyright
[ "$(head -1 "$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
  fail "copyright: no Format line first"
grep -qx "Files: \*" "$copyright" && grep -qx "Copyright: 2026 The Vantrel developers" "$copyright" ||
  fail "copyright: no Files: * paragraph with the copyright"
# Each licence a paragraph names has its text in a stand-alone paragraph.
[ "$(grep -c '^License: Expat$' "$copyright")" -ge 2 ] || fail "copyright: no Expat text"
licence=$(sed -n '/^License: Expat$/{n;/^ /p}' "$copyright" | head -1)
[ -n "$licence" ] || fail "copyright: the Expat paragraph has no text"
src=${VANTREL_SOURCE_DIR:-$(dirname "$0")/../..}
awk '/^License: Expat$/ { text = 1; next } text && /^ / { print; next } { text = 0 }' \
  "$copyright" | sed 's/^ //; s/^\.$//' >"$work/licence"
tail -n +5 "$src/LICENSE" | diff - "$work/licence" >/dev/null ||
  fail "copyright: the licence text is not LICENSE's"
rm -f "$work/licence"

# The changelog, as Debian policy has it: gzip -9n (no name, no time), its
# top entry this version, signed by the maintainer.
changelog=$work/root/$doc/changelog.Debian.gz
flags=$(od -An -tu1 -j3 -N5 "$changelog" | tr -s ' ')
[ "$flags" = " 0 0 0 0 0" ] || fail "changelog.Debian.gz carries a name or a time ($flags)"
zcat "$changelog" | head -1 | grep -qF "vokrina ($version) " ||
  fail "changelog's top entry is not $version: $(zcat "$changelog" | head -1)"
zcat "$changelog" | grep -qE "^ -- $(printf '%s' "$maintainer" | sed 's/[][\.*^$]/\\&/g')  [A-Z][a-z]{2}, [0-9]{2} [A-Z][a-z]{2} [0-9]{4} [0-9:]{8} [+-][0-9]{4}$" ||
  fail "changelog's trailer is not the maintainer's with a date"
if dpkg-deb -c "$deb" | grep -qE 'include/|\.a$|lib/cmake'; then
  fail "the door's package carries the framework's library"
fi
# One `cmake --install` (what `make install PREFIX=...` runs) puts the door
# for a sysop and the library package for door authors side by side.
cmake --install "$build" --prefix "$work/prefix" >"$work/install.log" 2>&1 ||
  { cat "$work/install.log"; fail "cmake --install"; }
for f in bin/vokrina share/vokrina/QUEST3.DAT share/man/man6/vokrina.6.gz \
         share/man/man7/vantrel.7.gz share/doc/vokrina/docs/sysops.md \
         share/doc/vokrina/copyright share/doc/vantrel/LICENSE \
         include/vantrel/door.h lib/cmake/Vantrel/VantrelConfig.cmake; do
  [ -s "$work/prefix/$f" ] || fail "cmake --install left no $f"
done
[ "$("$work/prefix/bin/vokrina" --version)" = "vokrina ${version%-*}" ] ||
  fail "the installed --version is not the package's version"
rm -rf "$work/prefix" "$work/install.log"

# Relocated: the tree is moved after unpacking, and nothing was installed.
mv "$work/root" "$work/moved"
door=$work/moved/usr/bin/vokrina

tmx new-session -d -x 80 -y 25 -s v "bash --norc --noprofile"
key "PS1='$ '; cd '$work'" Enter
key "'$door' --version; echo VERSION EXIT \$?" Enter
wait_for "VERSION EXIT 0"
screen | grep -qE '^vokrina [0-9]+\.[0-9]+\.[0-9]+$' || fail "--version line"
key clear Enter
key "'$door' --help | head -3; echo HELP EXIT \${PIPESTATUS[0]}" Enter
wait_for "HELP EXIT 0"
screen | grep -qF "usage: vokrina CONFIG-FILE" || fail "--help has no usage"
wide=$("$door" --help | awk 'length > 80')
[ -z "$wide" ] || fail "--help has lines over 80 columns: $wide"
# An option the door does not know: which one, one line of usage, status 2,
# and the terminal as it was (stty -g before and after, kept outside $work).
key clear Enter
key "s1=\$(stty -g); '$door' DOOR.CFG --nod 2; echo USAGE EXIT \$?; [ \"\$s1\" = \"\$(stty -g)\" ] && echo TTY\" \"KEPT" Enter
wait_for "USAGE EXIT 2"
screen | grep -qF "vokrina: --nod: unknown option or missing value" || fail "no usage error"
screen | grep -qF "usage: vokrina CONFIG-FILE" || fail "the usage error has no usage line"
screen | grep -qF "TTY KEPT" || fail "the terminal was changed"
# Nothing was read or written by any of them.
[ -z "$(ls "$work" | grep -v -e pkg -e moved -e cpack.log)" ] || fail "files left: $(ls "$work")"

key clear Enter
key "'$door' --init '$work/door'; echo INIT EXIT \$?" Enter
wait_for "INIT EXIT 0"
screen | grep -qF "from $work/moved/usr/share/vokrina" || fail "--init took another share"
for f in QUEST1.DAT QUEST2.DAT QUEST3.DAT VOKRINA.DAT VOKRINA.CFG; do
  [ -s "$work/door/$f" ] || fail "--init left no $f"
done

key clear Enter
key "cd '$work/door' && '$door' LOCAL; echo VISIT ENDED \$?" Enter
wait_for "Press (ENTER) to Continue"
key Enter
wait_for "A vocabulary quiz door"
key Enter
wait_for "Your Choice?"
key w
wait_for "ubiquitous"
key b Enter
wait_for "Right!"
key q Enter
wait_for "Your Choice?"
key q
wait_for "Top Ten Scores"
key Enter
wait_for "VISIT ENDED 0"
[ -s "$work/door/VOKRINA.BUL" ] || fail "no score file in the door directory"
grep -q "Sysop" "$work/door/VOKRINA.BLT" || fail "the bulletin has no Sysop"
echo "PASS: package unpacked, --version, --help, --init and a local visit"
