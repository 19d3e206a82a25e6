#!/usr/bin/env bash
# Figures of the framework's inside, each from a command anyone can run.
# usage: scripts/metrics.sh [build-dir]   (the archive is read from build-dir)
set -u
cd "$(dirname "$0")/.." || exit 2
build=${1:-build}
lib=$(git ls-files 'vantrel/*.cc' 'vantrel/*.h' | grep -vE '_test\.cc$|_fuzz\.cc$|/testing/|test|fuzz')
count() { printf '%-62s %s\n' "$1" "$2"; }
count "int16_t outside the drop-file formats (lines)" \
  "$(grep -w int16_t $lib | grep -vc '^vantrel/dropfile/')"
count "  of them in declarations of calls (a '(' before it)" \
  "$(grep -w int16_t $lib | grep -v '^vantrel/dropfile/' | grep -c '(.*int16_t')"
count "casts to or from 16 bits outside the drop-file formats" \
  "$(grep -oE 'static_cast<u?int16_t>' $lib | grep -vc '^vantrel/dropfile/')"
count "  casts of any kind outside the drop-file formats" \
  "$(grep -oE '(static|reinterpret|const)_cast<' $lib | grep -vc '^vantrel/dropfile/')"
count "flag comparisons outside the drop-file formats (== -1, != 0...)" \
  "$(grep -oE '[!=]= (-1|0|1)\b' $lib | grep -vc '^vantrel/dropfile/')"
count "  of them with -1 (== -1, != -1)" \
  "$(grep -oE '[!=]= -1\b' $lib | grep -vc '^vantrel/dropfile/')"
count "Session. uses outside session/ and dropfile/" \
  "$(grep -o 'Session\.' $lib | grep -vcE '^vantrel/(session|dropfile)/')"
count "sites that write the caller's link (ComWrite*, outside the kit)" \
  "$(grep -E 'ComWrite(String)?\(' $lib | grep -v '^vantrel/platform/kit' | grep -vc '^[^:]*\.h:')"
if [ -f "$build/libvantrel.a" ]; then
  # Writable objects of static storage (file-scope, namespace-scope and
  # function-local statics, in .data or .bss), less the compiler's guards.
  count "writable static objects in libvantrel.a (nm: b/B/d/D)" \
    "$(nm -C "$build/libvantrel.a" | grep -E '^[0-9a-f]+ [bBdD] ' | grep -vE 'guard variable|__gnu_cxx|std::|\.L|_GLOBAL__|__dso_handle' | sort -u | wc -l)"
  count "symbols libvantrel.a defines outside vantrel:: (nm)" \
    "$(nm -C --defined-only "$build/libvantrel.a" | grep -E '^[0-9a-f]+ [TDBRVW] ' | cut -d' ' -f3- | grep -vE '^(DW\.ref\.|vantrel::|std::|__gnu_cxx::|typeinfo( name)? for (vantrel|std)::|vtable for (vantrel|std)::|VTT for vantrel::|guard variable for vantrel::|construction vtable for)' | grep -vE '^(void |bool |int |char |unsigned |long )?std::' | sort -u | wc -l)"
fi
