#!/usr/bin/env python3
"""Fails when two sources of one unity unit define a file-scope function of one name.

The build compiles a target's sources a batch at a time in one unit
(cmake/KelLayers.cmake). Two file-scope functions of one name and one
signature then stop the build, but two of one name and different signatures
become overloads of each other, and a call in one file can silently reach the
other file's function (a better match for its arguments). This reads the units
of a configured build folder and lists every such name with its files.

Usage: check-unity.py [build folder]   (default: build)
"""
import collections
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
BUILD = os.path.join(ROOT, sys.argv[1] if len(sys.argv) > 1 else "build")

# A definition starts at the first column: a return type, the unqualified
# name and its opening parenthesis, on a line that does not end a declaration.
DEFINITION = re.compile(
    r"^(?:template\s*<[^>]*>\s*)?(?:(?:static|inline|constexpr|const|unsigned)\s+)*"
    r"[A-Za-z_][\w:<>,*&\s]*?[\s*&]+([A-Za-z_]\w*)\s*\((?!.*;\s*$)",
    re.M)
NOT_FUNCTIONS = {"TEST", "TEST_F", "TEST_P", "INSTANTIATE_TEST_SUITE_P", "main", "operator",
                 "SetUp", "TearDown", "SetUpTestSuite", "TearDownTestSuite",
                 "PrintTo"}  # gtest's printers overload one another by design
SKIPPED_STARTS = (" ", "\t", "#", "//", "return", "else", "if", "for", "while", "switch")


def definitions(path):
    """The file-scope function names a source defines, each with its line."""
    with open(path, errors="replace") as f:
        text = f.read()
    found = {}
    for match in DEFINITION.finditer(text):
        end = text.find("\n", match.start())
        line = text[match.start():end if end >= 0 else len(text)]
        name = match.group(1)
        if line.startswith(SKIPPED_STARTS) or name in NOT_FUNCTIONS:
            continue
        if line[:line.find(name + "(")].rstrip().endswith("::"):
            continue  # a member defined out of its class
        found.setdefault(name, line.strip())
    return found


def main():
    units = []
    for folder, _, files in os.walk(BUILD):
        if folder.endswith("_unity"):
            units += [os.path.join(folder, f) for f in files if re.match(r"unity_\d+\.cpp$", f)]
    if not units:
        print("check-unity: no unity units under %s (configure the build first)" % BUILD)
        return 1
    clashes = []
    for unit in sorted(units):
        sources = []
        with open(unit) as f:
            for line in f:
                m = re.match(r'#include "(.*)"', line)
                if m:
                    sources.append(m.group(1))
        # A unit that names a source no longer there is a leftover of a
        # target the build no longer has (its sources moved): it is never
        # compiled, so it cannot clash.
        if not all(os.path.exists(os.path.join(ROOT, source)) for source in sources):
            continue
        where = collections.defaultdict(list)
        for source in sources:
            for name, line in definitions(os.path.join(ROOT, source)).items():
                where[name].append((source, line))
        for name, places in sorted(where.items()):
            # The same text twice is the same function: harmless when it
            # compiles (each copy sits in a namespace of its own).
            if len(places) > 1 and len({line for _, line in places}) > 1:
                clashes.append("%s: %s defined in %s" % (os.path.relpath(unit, BUILD), name,
                                                          ", ".join(s for s, _ in places)))
    if clashes:
        print("check-unity: file-scope functions of one name share a unity unit; "
              "give each a name of its own:")
        for clash in clashes:
            print("  " + clash)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
