#!/usr/bin/env bash
# The knot check on a copy of the application: it passes on the checkout as
# it is; with includes planted in the copy it fails and names each folder
# whose knot grew past its bound (the outbound door reaching the users again
# draws the network and the cloud into the web floor's knot), and only those.
#
# Usage: check_knots_test.sh <checkout>
set -uo pipefail
root="$(cd "${1:?usage: check_knots_test.sh <checkout>}" && pwd)"
script="$root/scripts/check-knots.py"
. "$(dirname "$0")/planted_copy.sh"

expect_clean python3 "$script" "$root"
mkdir -p "$copy/scripts"
cp -r "$root/app" "$copy/app"
cp "$root/scripts/knot-bounds.txt" "$copy/scripts/"

# <file the include is added to> | <included header> | <folder the report must name> (empty: allowed)
cases="$(cat <<'EOF2'
app/web/outbounddoor.cpp|app/web/student.h|app/web
app/core/planted/first.h|app/core/planted/second.h|app/core/planted
app/core/planted/second.h|app/core/planted/first.h|
app/ui/charts/planted.cpp|app/ui/charts/chart.h|
EOF2
)"

plant_includes "$cases"

planted_output="$(python3 "$script" "$copy" 2>&1)"
planted_status=$?
[ "$planted_status" -ne 0 ] || fail "the planted includes pass"

grep -qE '^app/web: a knot of [0-9]+ modules, more than its bound of 14: .*outbounddoor.* student' \
  <<< "$planted_output" || fail "the door reaching the users is not reported"
grep -qF 'app/core/planted: a knot of 2 modules, more than none (the folder is not in scripts/knot-bounds.txt): first second' \
  <<< "$planted_output" || fail "a knot in a folder without a bound is not reported"

reported="$(grep -c '^app/' <<< "$planted_output" | tr -d ' ')"
[ "$reported" -eq "$expected" ] || fail "$reported knots reported for $expected planted ones"

report_planted "$planted_output" "check-knots: the checkout passes; each of the $expected planted knots is named"
