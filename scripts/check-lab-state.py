#!/usr/bin/env python3
"""Checks that no table of the application outlives the lab it was filled by
unnoticed.

Every variable of static storage under app/ (a function's static, a
namespace-scope variable, a static member) whose type is a container (a map,
a vector, a list, a set, a hash, a name the same file makes one with "using"
or "typedef", or a class of app/ with such a data member, directly or
through another) is either
  - registered with the lab session where it is made: its initialiser passes
    it through LabSession::keep or kelLabState::keep, the same file enters
    its address with LabSession::instance().add / kelLabState::add, or (an
    object) the same file's constructor enters "this"; or
  - listed in scripts/lab-state-exempt.txt of the checked tree, with the reason it is
    not the lab's to forget (a table of the program that every lab shares, a
    list of live objects that leave it in their own destructors, ...).
A table the session owns itself (LabSession::owned) is no static at all.
A listed entry that no longer names such a variable is reported too, so the
list says what the tree holds.

Fails with each offending declaration as "<file>:<line>: <name>: <why>".

Usage: check-lab-state.py [--list] [root folder]   (default: the checkout holding it)
  --list  also prints every static container found and how it is forgotten
"""

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
EXEMPT_FILE = os.path.join("scripts", "lab-state-exempt.txt")
FOLDERS = ["app"]

CONTAINER = re.compile(
    r"\b(?:std::(?:map|multimap|unordered_map|unordered_multimap|set|multiset|unordered_set|"
    r"vector|list|forward_list|deque|queue|stack)|"
    r"Q(?:Map|MultiMap|Hash|MultiHash|List|Vector|Set|StringList|Queue|Stack|VarLengthArray)|"
    r"kel\w*(?:Vector|List|Map|Table))\b")
ALIAS = re.compile(r"\b(?:using\s+(\w+)\s*=\s*([^;]+);|typedef\s+([^;]+?)\s+(\w+)\s*;)")
REGISTERED_INIT = re.compile(r"\b(?:LabSession|kelLabState)::keep\s*\(")


def strip_comments(text):
    """Blanks comments and string literals, keeping the line numbers."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("".join(ch if ch == "\n" else " " for ch in text[i:j]))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c:
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    # Preprocessor lines (and their continuations) are no statements.
    return re.sub(r"(?m)^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", lambda m: re.sub(r"[^\n]", " ", m.group(0)),
                  "".join(out))


def statements(text):
    """Yields (line, statement, depth) for each statement ended by ';' or by
    the '{' of a braced initialiser, with the brace depth it starts at."""
    depth = 0
    start = 0
    paren = 0
    line = 1
    start_line = 1
    for i, c in enumerate(text):
        if c == "\n":
            line += 1
            if not text[start:i].strip():
                start, start_line = i + 1, line
            continue
        if c == "(":
            paren += 1
        elif c == ")":
            paren -= 1
        elif paren == 0 and c in ";{}":
            yield start_line, text[start:i + 1], depth
            if c == "{":
                depth += 1
            elif c == "}":
                depth -= 1
            start, start_line = i + 1, line


DECL = re.compile(
    r"^\s*(?P<static>static\s+)?(?P<inline>inline\s+)?(?P<type>(?:const\s+)?[A-Za-z_][\w:]*(?:\s*<.*>)?[\s*&]+)"
    r"(?P<name>[A-Za-z_]\w*(?:::[A-Za-z_]\w*)*)\s*(?P<rest>=.*|\{|;|\(.*\)\s*;)\s*$", re.S)
NOT_A_TYPE = {"return", "delete", "throw", "goto", "case", "else", "using", "typedef", "namespace",
              "friend", "template", "class", "struct", "enum", "public", "private", "protected", "new"}


def container_classes(texts):
    """The names of the classes and structs of the tree that hold a container
    (directly or through another such class): a static of one holds one."""
    bodies = {}
    for clean in texts:
        for m in re.finditer(r"\b(?:class|struct)\s+(\w+)(?:\s+final)?\s*(?::[^;{()]*)?\{", clean):
            depth, i = 1, m.end()
            while i < len(clean) and depth:
                depth += {"{": 1, "}": -1}.get(clean[i], 0)
                i += 1
            bodies.setdefault(m.group(1), []).append(clean[m.end():i])
    holding = set()
    changed = True
    while changed:
        changed = False
        for name, texts_of in bodies.items():
            if name in holding:
                continue
            for body in texts_of:
                if any(member_holds(t, holding) for t in member_types(body)):
                    holding.add(name)
                    changed = True
                    break
    return holding


CONTAINER_CLASSES = set()


def member_types(body):
    """The types of a class body's own data members."""
    for _, stmt, depth in statements(body):
        if depth != 0:
            continue
        m = DECL.match(re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", stmt.strip()))
        if m and not m.group("static") and m.group("rest") != "{":
            yield m.group("type").strip()


def member_holds(type_text, holding):
    """Whether a member (or a static) of this type holds a container itself:
    a pointer, a reference or a std::function does not."""
    if re.match(r"^(?:const\s+)?(?:std::function|std::unique_ptr|std::shared_ptr|QPointer|QThreadStorage)\b",
                type_text) or re.search(r"[*&]\s*$", type_text):
        return False
    if CONTAINER.search(type_text):
        return True
    last = re.match(r"^(?:const\s+)?(?:\w+::)*(\w+)\s*$", type_text)
    return bool(last and last.group(1) in holding)


def declared_statics(path, text):
    """(line, name, type, initialiser) for each variable of static storage
    whose type (or the type it is made with) is a container."""
    clean = strip_comments(text)
    aliases = {}
    for m in ALIAS.finditer(clean):
        name, target = (m.group(1), m.group(2)) if m.group(1) else (m.group(4), m.group(3))
        aliases[name] = target

    def holds_container(type_text):
        if CONTAINER.search(type_text):
            return True
        if member_holds(type_text, CONTAINER_CLASSES):
            return True
        return any(re.search(r"\b%s\b" % re.escape(a), type_text) and CONTAINER.search(t)
                   for a, t in aliases.items())

    # Brace scopes that are functions' bodies, classes' bodies and namespaces.
    found = []
    scope_kinds = []
    for line, stmt, depth in statements(clean):
        body = re.sub(r"^(?:(?:public|private|protected)\s*:\s*)+", "", stmt.strip())
        del scope_kinds[depth:]
        if body.endswith("{"):
            head = body[:-1].strip()
            if re.match(r"^(?:inline\s+)?namespace\b", head) or head == "extern \"\"" or not head:
                kind = "namespace" if head.startswith(("namespace", "inline namespace")) else "block"
            elif re.match(r"^(?:template\s*<.*>\s*)?(?:class|struct|union)\b", head, re.S) and "(" not in head:
                kind = "class"
            elif re.search(r"=\s*$", head) or re.search(r"\w\s*$", head) and "(" not in head and "=" not in head:
                kind = "init"  # a braced initialiser: "Type name{", "name = {"
            else:
                kind = "block"
            scope_kinds.append(kind)
            if kind != "init":
                continue
        m = DECL.match(body)
        if not m:
            continue
        type_text = m.group("type").strip()
        first_word = re.match(r"\w+", type_text).group(0)
        if first_word in NOT_A_TYPE or type_text.startswith("const ") or re.search(r"\bconst\s*$", type_text):
            continue
        inside = scope_kinds[:-1] if scope_kinds and scope_kinds[-1] == "init" else scope_kinds
        at_namespace = all(k == "namespace" for k in inside)
        in_class = bool(inside) and inside[-1] == "class"
        is_static = bool(m.group("static"))
        if not (at_namespace or (is_static and (in_class or "block" in inside))):
            continue
        # "T name(...);" declares a function, except as a static in a body.
        if m.group("rest").startswith("(") and not (is_static and "block" in inside and not in_class):
            continue
        if at_namespace and first_word == "extern":
            continue
        # A static member declared in its class is checked where it is defined.
        if in_class and m.group("rest") == ";" and not m.group("inline"):
            continue
        rest = m.group("rest")
        made = re.search(r"\bnew\s+([^;(]*)", rest)
        if holds_container(type_text) or (made and holds_container(made.group(1).strip())):
            found.append((line, m.group("name"), type_text, rest))
    return clean, found


def registered(clean, name, type_text, initialiser):
    if REGISTERED_INIT.search(initialiser):
        return True
    # An object whose constructor (in this file) enters its own forgetter.
    if not CONTAINER.search(type_text) and re.search(r"\bLabSession::instance\(\)\.add\(\s*this\b", clean):
        return True
    short = re.escape(name.split("::")[-1])
    return re.search(r"\b(?:LabSession::instance\(\)\.add|kelLabState::add)\s*\(\s*&?\s*%s\b" % short,
                     clean) is not None


def read_exempt(path):
    entries = {}
    if not os.path.isfile(path):
        return None
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            text = raw.strip()
            if not text or text.startswith("#"):
                continue
            m = re.match(r"^(\S+)\s+(\S+)\s*:\s*(\S.*)$", text)
            entries[(m.group(1), m.group(2)) if m else ("", text)] = (number, m is not None,
                                                                      m.group(3) if m else "")
    return entries


def main():
    args = sys.argv[1:]
    listing = "--list" in args
    args = [a for a in args if a != "--list"]
    root = os.path.abspath(args[0] if args else os.path.join(HERE, ".."))
    exempt = read_exempt(os.path.join(root, EXEMPT_FILE))
    if exempt is None:
        print("check-lab-state: the list of statics that are not the lab's is missing: "
              + os.path.join(root, EXEMPT_FILE))
        return 1
    problems = []
    for (path, name), (number, well_formed, _) in sorted(exempt.items(), key=lambda e: e[1][0]):
        if not well_formed:
            problems.append("%s:%d: not \"<file> <name>: <reason>\": %s" % (EXEMPT_FILE, number, name))
    sources = []
    for folder in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            for filename in filenames:
                if filename.endswith((".cpp", ".h")):
                    with open(os.path.join(dirpath, filename), encoding="utf-8", errors="replace") as f:
                        sources.append(strip_comments(f.read()))
    CONTAINER_CLASSES.update(container_classes(sources))
    seen = set()
    count = 0
    for folder in FOLDERS:
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            dirnames.sort()
            for filename in sorted(filenames):
                if not filename.endswith((".cpp", ".h")):
                    continue
                full = os.path.join(dirpath, filename)
                rel = os.path.relpath(full, root)
                with open(full, encoding="utf-8", errors="replace") as f:
                    clean, found = declared_statics(rel, f.read())
                if listing:
                    for m in re.finditer(r"\bLabSession::owned<\s*(\w+)\s*>", clean):
                        print("%s:%d: %s: owned by the lab session"
                              % (rel, clean.count("\n", 0, m.start()) + 1, m.group(1)))
                for line, name, type_text, rest in found:
                    count += 1
                    key = (rel, name)
                    if key in exempt:
                        seen.add(key)
                        if listing:
                            print("%s:%d: %s: listed: %s" % (rel, line, name, exempt[key][2]))
                        continue
                    if registered(clean, name, type_text, rest):
                        if listing:
                            print("%s:%d: %s: forgotten with the lab" % (rel, line, name))
                        continue
                    made = re.search(r"\bnew\s+([^;(]*)", rest)
                    shown = made.group(1).strip() if made else type_text
                    problems.append(
                        "%s:%d: %s: a static %s that the lab session neither forgets (LabSession::keep, "
                        "LabSession::instance().add) nor owns (LabSession::owned); if it is not the lab's, "
                        "list it with the reason in scripts/lab-state-exempt.txt" % (rel, line, name, shown))
    for key, (number, well_formed, _) in sorted(exempt.items(), key=lambda e: e[1][0]):
        if well_formed and key not in seen:
            problems.append("%s:%d: %s %s: listed, but no such static container is declared there"
                            % (EXEMPT_FILE, number, key[0], key[1]))
    if problems:
        print("check-lab-state: statics whose lab state is forgotten by nobody:")
        for p in problems:
            print(p)
        return 1
    print("check-lab-state: each of the %d static containers of %s is forgotten with the lab or listed "
          "as not the lab's" % (count, ", ".join(f + "/" for f in FOLDERS)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
