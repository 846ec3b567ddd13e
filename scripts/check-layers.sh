#!/usr/bin/env bash
# Checks that every layer includes only the layers below it:
#   toolkit (core) < toolkit/qtevents, toolkit/views < engine < app < tools
# (the tools may include the application; only the program's entry,
# app/entry/main.cpp, includes the tools from below)
# and that the application reaches models only through the engine's published
# interfaces: nothing under app/ or tests/app/ includes an engine
# implementation header (a file named ...imp.h) or a rule or model-function
# class (engine/rules/, engine/functions/).
# Fails with the offending lines listed.
set -euo pipefail
cd "$(dirname "$0")/.."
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
check "the application includes an engine implementation header or rule class" \
  'engine/[^"]*imp\.h"|engine/rules/|engine/functions/' app tests/app

if [ "$status" -eq 0 ]; then
  echo "check-layers: every layer includes only the layers below it"
fi
exit "$status"
