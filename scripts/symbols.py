#!/usr/bin/env python3
"""Checks that static archives define no symbol outside namespace vantrel::,
so that a door's own global names (a Trim, a Screen, a Session) never meet
the library's at link time.

Every external symbol an archive defines (nm -g --defined-only) is read by
its mangled name, after the special-name prefixes (vtable, typeinfo and its
name, guard variable, thunks, thread-local wrappers, reference temporaries)
and a local entity's enclosing function:

  - in vantrel:: (mangled "7vantrel" first): fine;
  - in std:: or __gnu_cxx:: (St, Sa, Sb, Ss, Si, So, Sd, 9__gnu_cxx first):
    ignored; these are the standard library's templates instantiated for the
    library's types, emitted weak, and the same in every program;
  - DW.ref.__gxx_personality_v0: ignored, the compiler's own reference to
    the C++ exception personality routine; any other DW.ref.NAME (the
    compiler's reference to a caught type's typeinfo) is judged as NAME, and
    so is __odr_asan.NAME (AddressSanitizer's marker for the global NAME);
  - anything else is outside vantrel:: and is listed.

usage: symbols.py NM ARCHIVE...   (exit 1 when any archive has one)
"""

import re
import subprocess
import sys

COMPILER_OWN = {"DW.ref.__gxx_personality_v0"}
# Special names: vtable, VTT, typeinfo, typeinfo name, guard variable,
# reference temporary, TLS init/wrapper, construction vtable, thunks.
SPECIAL = re.compile(r"^(TV|TT|TI|TS|GV|GR|TH|TW|TC|Th[n0-9]+_|Tv[n0-9_]+_|Tc)")
STD = re.compile(r"^(St|Sa|Sb|Ss|Si|So|Sd|9__gnu_cxx)")


def classify(symbol):
    """'vantrel', 'ignored' or 'outside'."""
    if symbol in COMPILER_OWN:
        return "ignored"
    for marker in ("DW.ref.", "__odr_asan."):
        if symbol.startswith(marker):
            return classify(symbol[len(marker):])
    if not symbol.startswith("_Z"):
        return "outside"
    rest = symbol[2:]
    while True:
        m = SPECIAL.match(rest)
        if not m:
            break
        rest = rest[m.end():]
    rest = rest.lstrip("Z")            # a local entity: its function's name
    if rest.startswith("N"):
        rest = rest[1:].lstrip("rVKRO")  # a nested name and its qualifiers
    if rest.startswith("7vantrel"):
        return "vantrel"
    if STD.match(rest):
        return "ignored"
    return "outside"


def defined(nm, archive):
    out = subprocess.run([nm, "-g", "--defined-only", "--format=posix", archive],
                         capture_output=True, text=True, check=True).stdout
    names = set()
    for line in out.splitlines():
        parts = line.split()
        # "name type value size"; archive member headers end in ":" or "]:".
        if len(parts) >= 2 and not line.endswith(":") and len(parts[1]) == 1:
            names.add(parts[0])
    return sorted(names)


def demangle(names):
    if not names:
        return []
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True,
                         text=True).stdout.splitlines()
    return out if len(out) == len(names) else names


def main():
    nm, archives = sys.argv[1], sys.argv[2:]
    total = 0
    for archive in archives:
        counts = {"vantrel": 0, "ignored": 0, "outside": 0}
        outside = []
        for name in defined(nm, archive):
            kind = classify(name)
            counts[kind] += 1
            if kind == "outside":
                outside.append(name)
        for shown in demangle(outside):
            print("outside vantrel:: %s: %s" % (archive, shown))
        print("%s: %d outside vantrel::, %d in vantrel::, %d std/compiler ignored"
              % (archive, counts["outside"], counts["vantrel"], counts["ignored"]))
        total += counts["outside"]
    return 1 if total else 0


if __name__ == "__main__":
    sys.exit(main())
