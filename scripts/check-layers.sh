#!/usr/bin/env bash
# Checks that every layer includes only the layers below it:
#   toolkit (core) < toolkit/qtevents, toolkit/views < engine < app < tools
# (the tools may include the application; only the program's entry,
# app/entry/main.cpp, includes the tools from below);
# that the application's floors include only the floors below them:
#   app/core < app/ui < app/web < app/actions < app/top (< app/entry)
# where the tests of a floor (tests/app/<floor>) may include their floor, the
# floors below it and, above it, app/actions and app/top only (the tests drive
# views and pages with action strings, and stand the program up), and
# tests/app/top and tests/app/startup may include every floor;
# and that the application reaches the engine only through its door: app/
# and tests/app/ include only the engine headers that engine-door.txt (beside
# this script) lists, each published one from anywhere and each of the few
# others from the one file named beside it.
# Also, across every layer's sources, that no alert is raised with an empty
# literal title, nor with its one text as the title and an empty literal
# message: either box would have no title and the information icon whatever
# it says. Only the files untitled-alerts.txt (beside this script)
# lists may still do so, and a listed file that no longer does is named too.
# Fails with the offending lines listed.
#
# Usage: check-layers.sh [root folder]   (default: the checkout holding it)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
door_file="$here/engine-door.txt"
cd "${1:-$here/..}"
status=0

# check <description> <pattern of forbidden includes> <folders...> [-- <excluded path regex>]
check() {
  local what="$1" forbidden="$2"; shift 2
  local folders=() exclude='^$'
  while [ $# -gt 0 ]; do
    if [ "$1" = "--" ]; then exclude="$2"; break; fi
    folders+=("$1"); shift
  done
  local existing=()
  for f in "${folders[@]}"; do [ -d "$f" ] && existing+=("$f"); done
  [ ${#existing[@]} -eq 0 ] && return 0
  local hits
  hits="$(grep -rnE --include='*.h' --include='*.cpp' \
            "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(${forbidden})" "${existing[@]}" 2>/dev/null \
          | grep -vE "$exclude" || true)"
  if [ -n "$hits" ]; then
    echo "check-layers: $what:"
    echo "$hits"
    status=1
  fi
}

check "the core toolkit includes a higher layer" \
  'toolkit/views/|toolkit/qtevents/|engine/|app/|tools/' toolkit tests/toolkit \
  -- '^(tests/)?toolkit/(views|qtevents)/'
check "the view toolkit includes a higher layer" 'engine/|app/|tools/' toolkit/views tests/toolkit/views
check "the engine includes a higher layer" 'toolkit/views/|toolkit/qtevents/|app/|tools/' engine tests/engine
# The program's entry sits above every layer: it installs the authoring tools.
check "the application includes the authoring tools" 'tools/' app tests/app -- '^app/entry/main\.cpp:'

# Every application include as "<file> <included path>", one a line.
app_includes() {
  local existing=()
  for f in "$@"; do [ -d "$f" ] && existing+=("$f"); done
  [ ${#existing[@]} -eq 0 ] && return 0
  grep -rnE --include='*.h' --include='*.cpp' \
       '^[[:space:]]*#[[:space:]]*include[[:space:]]*"(app|engine)/' "${existing[@]}" 2>/dev/null \
    | sed -E 's/^([^:]*):[0-9]+:[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1 \2/' || true
}

# The floors in order; the entry is above them all. One pass of awk over
# every include: the floors of app/, then those of tests/app/.
floors='BEGIN { split("core ui web actions top entry", names, " ")
               for (i = 1; i <= 6; i++) rank[names[i]] = i }
        function floor_of(path, part,   parts) { split(path, parts, "/"); return parts[part] }'

floor_hits="$(app_includes app | awk "$floors"'
  $2 ~ /^app\// {
    from = floor_of($1, 2); to = floor_of($2, 2)
    if (!(from in rank)) print $1 ": app/" from " is no floor of the application"
    else if (!(to in rank)) print $1 ": includes " $2 ", which is on no floor"
    else if (rank[to] > rank[from]) print $1 ": the " from " floor includes " $2
  }')"
if [ -n "$floor_hits" ]; then
  echo "check-layers: an application floor includes a higher floor:"
  echo "$floor_hits"
  status=1
fi

test_hits="$(app_includes tests/app | awk "$floors"'
  $2 ~ /^app\// {
    area = floor_of($1, 3); to = floor_of($2, 2)
    if (area == "top" || area == "startup" || to == "actions" || to == "top") next
    if (!(area in rank)) print $1 ": tests/app/" area " tests no floor of the application"
    else if (!(to in rank) || rank[to] > rank[area]) print $1 ": a test of the " area " floor includes " $2
  }')"
if [ -n "$test_hits" ]; then
  echo "check-layers: a test of an application floor includes a higher floor:"
  echo "$test_hits"
  status=1
fi

# The engine door: the published headers (one field a line) and the pairs
# "<file> <header>" of the few others.
if [ ! -f "$door_file" ]; then
  echo "check-layers: the list of the engine's published headers is missing: $door_file"
  exit 1
fi
door_hits="$(app_includes app tests/app | awk '
  NR == FNR {
    if ($0 ~ /^[[:space:]]*(#|$)/) next
    if (NF == 1) published[$1] = 1
    else if (NF == 2) reached[$1 " " $2] = 1
    next
  }
  $2 ~ /^engine\// && !($2 in published) && !(($1 " " $2) in reached) { print $1 ": includes " $2 }
' "$door_file" -)"
if [ -n "$door_hits" ]; then
  echo "check-layers: the application includes an engine header that is not published" \
       "(scripts/engine-door.txt):"
  echo "$door_hits"
  status=1
fi

# Alerts with an empty literal title, as "<file>:<line>: <the line>", in every
# layer's sources (a call may run over lines: it is found from its start).
untitled_file="$here/untitled-alerts.txt"
if [ ! -f "$untitled_file" ]; then
  echo "check-layers: the list of files whose alerts may still lack a title is missing: $untitled_file"
  exit 1
fi
untitled_alerts() {
  local existing=()
  for f in toolkit engine app tools; do [ -d "$f" ] && existing+=("$f"); done
  [ ${#existing[@]} -eq 0 ] && return 0
  find "${existing[@]}" -type f \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z \
    | xargs -0 -r perl -0777 -ne '
        my $empty = qr/\s*(?:""|kelString\s*\(\s*\)|QString\s*\(\s*\))\s*/;
        # A call and its arguments, strings and nested calls included.
        while (/\balert\s*\(((?:[^()"]++|"(?:[^"\\]|\\.)*+"|\((?1)\))*+)\)/g) {
          my ($start, $arguments) = ($-[0], $1);
          next unless $arguments =~ /^$empty,/ || $arguments =~ /,$empty$/;
          my $line = 1 + (substr($_, 0, $start) =~ tr/\n//);
          my $from = rindex($_, "\n", $start) + 1;
          my $end = index($_, "\n", $start);
          (my $text = substr($_, $from, ($end < 0 ? length($_) : $end) - $from)) =~ s/^\s+//;
          print "$ARGV:$line: $text\n";
        }'
}
listed_untitled="$(sed -e 's/#.*//' -e 's/[[:space:]]*$//' -e '/^[[:space:]]*$/d' "$untitled_file")"
all_untitled="$(untitled_alerts)"
untitled_hits="$(awk -F: 'NR == FNR { listed[$0] = 1; next } !($1 in listed)' \
                   <(printf '%s\n' "$listed_untitled") <(printf '%s\n' "$all_untitled") | sed '/^$/d')"
if [ -n "$untitled_hits" ]; then
  echo "check-layers: an alert is raised with an empty title (give it one of its kind: a title" \
       "holding \"Error\" shows the critical icon, one holding \"Warning\" the warning icon):"
  echo "$untitled_hits"
  status=1
fi
stale_untitled="$(while IFS= read -r listed; do
                    [ -n "$listed" ] || continue
                    grep -qF "$listed:" <<< "$all_untitled" \
                      || echo "$listed: listed in untitled-alerts.txt, but it raises no alert without a title"
                  done <<< "$listed_untitled")"
if [ -n "$stale_untitled" ]; then
  echo "check-layers: files listed as raising alerts without a title that no longer do:"
  echo "$stale_untitled"
  status=1
fi

if [ "$status" -eq 0 ]; then
  echo "check-layers: every layer and floor includes only those below it, the application" \
       "reaches the engine through its published headers, and every alert has a title"
fi
exit "$status"
