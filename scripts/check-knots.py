#!/usr/bin/env python3
"""Checks that no include knot inside a folder of app/ grows past its bound.

A knot is a group of modules of one folder (a header with its source) that
reach one another through includes of the folder's own headers, as
scripts/app-figures.py counts them. scripts/knot-bounds.txt of the checked
tree gives each folder the most modules one of its knots may hold; a folder
it does not name may hold none. A knot is where a change to one module
rebuilds and retests all of them, and where a lower-level piece starts to
need the session: a bound is lowered when a knot shrinks, raised only on
purpose. Fails naming each knot past its bound, with its modules.

Usage: check-knots.py [checkout]   (default: the checkout holding it)
"""
import importlib.util
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(HERE, ".."))
BOUNDS_FILE = os.path.join("scripts", "knot-bounds.txt")


def figures():
    spec = importlib.util.spec_from_file_location("app_figures", os.path.join(HERE, "app-figures.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


def read_bounds(path):
    bounds = {}
    for number, line in enumerate(open(path), 1):
        fields = line.split("#", 1)[0].split()
        if not fields:
            continue
        if len(fields) != 2 or not fields[1].isdigit():
            sys.exit("check-knots: %s:%d: not \"<folder> <modules>\": %s" % (BOUNDS_FILE, number, line.strip()))
        bounds[fields[0]] = int(fields[1])
    return bounds


def main():
    path = os.path.join(ROOT, BOUNDS_FILE)
    if not os.path.exists(path):
        sys.exit("check-knots: the list of knot bounds is missing: %s" % path)
    bounds = read_bounds(path)
    past = []
    for folder, knot in figures().module_knots(ROOT):
        bound = bounds.get(folder, 0)
        if len(knot) > bound:
            past.append("%s: a knot of %d modules, more than %s: %s" %
                        (folder, len(knot), "its bound of %d" % bound if folder in bounds
                         else "none (the folder is not in %s)" % BOUNDS_FILE, " ".join(knot)))
    if past:
        print("check-knots: include knots of app/ past their bounds:")
        for line in past:
            print(line)
        return 1
    print("check-knots: every include knot of app/ is within its folder's bound")
    return 0


if __name__ == "__main__":
    sys.exit(main())
