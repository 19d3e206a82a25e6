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
# A state machine that classifies escape sequences has a state for "ESC seen".
count "escape-sequence state machines" \
  "$(grep -EH 'enum class \w+ : uint8_t \{[^}]*kEscape|^\s+kEscape,\s*(//.*)?$' $lib | wc -l)"
if [ -f "$build/libvantrel.a" ]; then
  # Writable objects of static storage (namespace-scope and function-local
  # statics in .data or .bss; not the read-only tables, vtables and typeinfo
  # of .data.rel.ro), less the compiler's own.
  count "writable static objects in libvantrel.a (objdump)" \
    "$(objdump -t -C "$build/libvantrel.a" | awk '$3=="O" && $4 ~ /^\.(bss|data|tbss|tdata)/ && $4 !~ /^\.data\.rel\.ro/ {$1=$2=$3=$4=$5="";sub(/^ +/,"");print}' | grep -vE '^(guard variable|DW\.ref|\.hidden|std::|__gnu_cxx|typeinfo|vtable)' | sort -u | wc -l)"
  count "symbols the archives define outside vantrel:: (symbols.py)" \
    "$(python3 scripts/symbols.py nm "$build/libvantrel.a" "$build/libvantrel_testing.a" | awk '/ outside vantrel::/ {n += $2} END {print n + 0}')"
fi
