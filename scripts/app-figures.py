#!/usr/bin/env python3
"""Figures of the application's structure, from its sources.

  - includes that point up between the floors of app/ (core < ui < web <
    actions < top < entry), by pair of floors;
  - include cycles between the folders of app/ (each folder a node, an edge
    for each folder another's file includes): the folders that share a cycle,
    by group;
  - include knots inside each folder of app/ (each module, a header with its
    source, a node; an edge for each header of the folder a module's file
    includes): the modules that share a cycle, largest knot first;
  - includes of engine headers from app/ that scripts/engine-door.txt does
    not publish (those its list names beside their one file are marked);
  - mutable state in app/: file-scope variables and function-local statics
    that are not const;
  - the libraries app/CMakeLists.txt makes.

How the mutable state is counted (a reading of the text, not of the
compiler's view): a file-scope variable is a definition at the first column
(the sources do not indent namespace bodies) with no "(" before its "=" or
";", that is not declared const, constexpr or extern and is no class, alias
or type; a function-local static is an indented "static" declaration that is
not const or constexpr and declares no function. Comments and preprocessor
lines are skipped.

Usage: app-figures.py [checkout]   (default: the checkout holding it)
"""
import collections
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                       os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
FLOORS = ["core", "ui", "web", "actions", "top", "entry"]
INCLUDE = re.compile(r'^\s*#\s*include\s*"((?:app|engine)/[^"]+)"', re.M)
NOT_VARIABLES = re.compile(
    r"^(?:class|struct|union|enum|namespace|using|typedef|template|extern|friend|return|"
    r"public|private|protected|Q_|const\b|constexpr\b|static\s+const\b|static\s+constexpr\b|"
    r"inline\s+const|inline\s+constexpr|\}|\{|#|//|/\*|\*)")
LOCAL_STATIC = re.compile(r"^\s+static\s+(?!const\b|constexpr\b|inline\b|void\b)(.*)$")


def sources(folder, root=None):
    root = root or ROOT
    for base, _, files in os.walk(os.path.join(root, folder)):
        for name in sorted(files):
            if name.endswith((".cpp", ".h")):
                path = os.path.join(base, name)
                yield os.path.relpath(path, root), open(path, errors="replace").read()


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def door():
    published, reached = set(), set()
    path = os.path.join(ROOT, "scripts", "engine-door.txt")
    if os.path.exists(path):
        for line in open(path):
            fields = line.split()
            if not fields or fields[0].startswith("#"):
                continue
            if len(fields) == 1:
                published.add(fields[0])
            else:
                reached.add((fields[0], fields[1]))
    return published, reached


def is_file_variable(line):
    if not line or line[0].isspace() or NOT_VARIABLES.match(line):
        return False
    if not line.rstrip().endswith((";", "{", "}")) and "=" not in line:
        return False
    head = re.split(r"=|;|\{", line, maxsplit=1)[0]
    if "(" in head or "operator" in head:
        return False
    if line.startswith("static "):
        head = head[len("static "):]
    return bool(re.match(r"[\w:<>,*&\s]+[\s*&]\w+(\[\w*\])?\s*$", head))


def is_local_static(line):
    match = LOCAL_STATIC.match(line)
    if not match:
        return False
    rest = match.group(1)
    head = re.split(r"=|;|\{", rest, maxsplit=1)[0]
    return "(" not in head


def strongly_connected(edges):
    """The groups of more than one node that reach one another (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []
    counter = [0]

    def visit(node):
        index[node] = low[node] = counter[0]
        counter[0] += 1
        stack.append(node)
        on_stack.add(node)
        for target in sorted(edges.get(node, ())):
            if target not in index:
                visit(target)
                low[node] = min(low[node], low[target])
            elif target in on_stack:
                low[node] = min(low[node], index[target])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    sys.setrecursionlimit(10000)
    for node in sorted(set(edges) | {t for ts in edges.values() for t in ts}):
        if node not in index:
            visit(node)
    return groups


def module_edge(path, included):
    """The edge (folder, module, used module) an include of one module's file
    gives inside its folder, or None."""
    folder = os.path.dirname(path)
    if os.path.dirname(included) != folder or not included.endswith(".h"):
        return None
    module = os.path.splitext(os.path.basename(path))[0]
    used = os.path.splitext(os.path.basename(included))[0]
    return None if used == module else (folder, module, used)


def module_knots(root=None):
    """The include knots inside each folder of app/ as (folder, modules),
    largest first."""
    module_edges = collections.defaultdict(lambda: collections.defaultdict(set))
    for path, text in sources("app", root):
        for included in INCLUDE.findall(text):
            edge = module_edge(path, included)
            if edge:
                module_edges[edge[0]][edge[1]].add(edge[2])
    return sorted(((folder, knot) for folder, edges in module_edges.items()
                   for knot in strongly_connected(edges)), key=lambda fk: (-len(fk[1]), fk[0]))


def main():
    upward = collections.Counter()
    folder_edges = collections.defaultdict(set)
    unpublished = []
    published, reached = door()
    file_variables, local_statics = [], []
    for path, text in sources("app"):
        floor = path.split("/")[1]
        folder = os.path.dirname(path)
        for included in INCLUDE.findall(text):
            if included.startswith("app/"):
                to = included.split("/")[1]
                if floor in FLOORS and to in FLOORS and FLOORS.index(to) > FLOORS.index(floor):
                    upward[floor + "->" + to] += 1
                target = os.path.dirname(included)
                if target != folder:
                    folder_edges[folder].add(target)
            elif included not in published:
                unpublished.append((path, included, (path, included) in reached))
        for number, line in enumerate(strip_comments(text).split("\n"), 1):
            if is_file_variable(line):
                file_variables.append("%s:%d: %s" % (path, number, line.strip()))
            elif is_local_static(line):
                local_statics.append("%s:%d: %s" % (path, number, line.strip()))

    groups = strongly_connected(folder_edges)
    knots = module_knots()

    cmake = open(os.path.join(ROOT, "app", "CMakeLists.txt")).read()
    libraries = re.findall(r"^\s*kel_add_layer\((\w+)", cmake, re.M)

    print("upward includes between floors: %d" % sum(upward.values()))
    for pair, count in sorted(upward.items()):
        print("  %s: %d" % (pair, count))
    print("folders of app/ in include cycles: %d groups" % len(groups))
    for group in groups:
        print("  " + " ".join(group))
    print("include knots of modules inside the folders of app/: %d" % len(knots))
    for folder, knot in knots:
        print("  %s, %d modules: %s" % (folder, len(knot), " ".join(knot)))
    print("app/ includes of unpublished engine headers: %d" % len(unpublished))
    for path, included, listed in unpublished:
        print("  %s: %s%s" % (path, included, " (named in the door's list)" if listed else ""))
    print("mutable file-scope variables: %d" % len(file_variables))
    for entry in file_variables:
        print("  " + entry)
    print("mutable function-local statics: %d" % len(local_statics))
    if os.environ.get("APP_FIGURES_LIST"):
        for entry in local_statics:
            print("  " + entry)
    print("libraries of app/: %d (%s)" % (len(libraries), ", ".join(libraries)))


if __name__ == "__main__":
    main()
