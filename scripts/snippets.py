#!/usr/bin/env python3
"""Compiles the C++ examples of the door author's documents, so that none
of them drifts from the header: every ```cpp block of docs/door-authors.md
and every indented example in the comments of vantrel/door.h and of the fake
host's header, vantrel/testing/fake_host.h.

An example with an #include is a whole file. Any other is compiled after
door.h and the fake host's header with `using namespace vantrel;` and `vantrel::testing`: at
namespace scope when it declares something (it begins with a type, enum,
struct or using), else as the body of a function.

usage: snippets.py SOURCE_DIR INCLUDE_DIR COMPILER
"""

import os
import re
import concurrent.futures
import subprocess
import sys

PRELUDE = """#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include "vantrel/door.h"
#include "vantrel/testing/fake_host.h"
using namespace vantrel;
using namespace vantrel::testing;
void Hello();
"""
DECLARES = re.compile(r"^(void|int|bool|enum|struct|class|using|std::)\b")


def markdown_blocks(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    block, start = None, 0
    for number, line in enumerate(lines, 1):
        if block is None and line.strip() == "```cpp":
            block, start = [], number + 1
        elif block is not None and line.strip() == "```":
            yield start, "\n".join(block)
            block = None
        elif block is not None:
            block.append(line)


def comment_blocks(path):
    """Runs of comment lines indented four blanks past the comment mark."""
    block, start = [], 0
    for number, line in enumerate(open(path, encoding="utf-8"), 1):
        m = re.match(r"^\s*///?( {5}(.*)|\s*)$", line.rstrip("\n"))
        inside = m is not None and m.group(1).startswith("     ")
        if inside:
            if not block:
                start = number
            block.append(m.group(2))
        elif block:
            # A blank comment line inside an example belongs to it.
            if m is not None and m.group(1).strip() == "":
                block.append("")
                continue
            yield start, "\n".join(block).rstrip() + "\n"
            block = []


def unit(code):
    if "#include" in code:
        return code
    first = next((l for l in code.split("\n") if l.strip()), "")
    if DECLARES.match(first.strip()):
        return PRELUDE + code + "\n"
    return PRELUDE + "void Example() {\n" + code + "\n}\n"


def main():
    source, include, compiler = sys.argv[1:4]
    examples = [("docs/door-authors.md", n, c)
                for n, c in markdown_blocks(os.path.join(source, "docs/door-authors.md"))]
    for header in ("vantrel/door.h", "vantrel/testing/fake_host.h"):
        examples += [(header, n, c)
                     for n, c in comment_blocks(os.path.join(source, header))]
    failed = 0
    # Each snippet is a compiler run of its own: run them side by side.
    def check(example):
        name, line, code = example
        return subprocess.run(
            [compiler, "-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Werror",
             "-Wno-missing-field-initializers", "-Wno-unused-function",
             "-I" + source, "-I" + include, "-x", "c++", "-"],
            input=unit(code).encode(), capture_output=True)
    with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 2) as pool:
        results = list(pool.map(check, examples))
    for (name, line, code), result in zip(examples, results):
        if result.returncode == 0:
            print("ok   %s:%d" % (name, line))
        else:
            failed += 1
            print("FAIL %s:%d\n%s\n%s" % (name, line, code,
                                         result.stderr.decode(errors="replace")))
    print("snippets: %d compiled, %d failed" % (len(examples) - failed, failed))
    return 1 if failed or not examples else 0


if __name__ == "__main__":
    sys.exit(main())
