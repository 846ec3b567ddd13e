# What the tests of the tree's checks share (sourced): a check passes on the
# checkout, then fails on a copy with faults planted in it and names each.
# Gives fail(), expect_clean <command...>, $copy (an empty folder, removed
# when the test ends), plant_includes <cases>, plant_files <cases>,
# expect_named <report> <file> <needle> <what> and report_planted <report>
# <summary line>.
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# The check passes on the checkout as it is.
expect_clean() {
  local output
  if ! output="$("$@" 2>&1)"; then
    fail "the checkout does not pass:"
    echo "$output"
  fi
}

copy="$(mktemp -d)"
trap 'rm -rf "$copy"' EXIT

# Plants includes in the copy: each line of the cases, "<file>|<included
# path>|<what the report must name>", adds the include to the file; $expected
# becomes the number of cases the report must name (a non-empty third field).
plant_includes() {
  expected=0
  while IFS='|' read -r file included named; do
    mkdir -p "$copy/$(dirname "$file")"
    printf '#include "%s"\n' "$included" >> "$copy/$file"
    [ -n "$named" ] && expected=$((expected + 1))
  done <<< "$1"
}

# Plants files in the copy: each line of the cases, "<file>|<text>|<what the
# report must name>", writes the text ("\n" and other printf escapes read as
# such) as the whole file; $expected grows by the cases the report must name.
plant_files() {
  expected=${expected:-0}
  while IFS='|' read -r file text named; do
    mkdir -p "$copy/$(dirname "$file")"
    printf '%b\n' "$text" > "$copy/$file"
    [ -n "$named" ] && expected=$((expected + 1))
  done <<< "$1"
}

# One planted case against the report: with a needle, the report must hold
# it; with an empty one the case is allowed, and the report must name
# nothing in its file. What is said on failure names the case as given.
expect_named() {
  local report="$1" file="$2" needle="$3" what="$4"
  if [ -n "$needle" ]; then
    grep -qF "$needle" <<< "$report" || fail "not reported: $what"
  else
    ! grep -qF "$file:" <<< "$report" || fail "reported although allowed: $what"
  fi
}

# Ends the test: with the report on the copy when anything failed.
report_planted() {
  if [ "$failures" -ne 0 ]; then
    echo "--- the report on the planted copy:"
    echo "$1"
    exit 1
  fi
  echo "$2"
}
