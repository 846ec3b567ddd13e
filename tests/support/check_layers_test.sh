#!/usr/bin/env bash
# The layer check on a copy of the sources and the application's tests: it
# passes on the checkout as it is, and with includes and untitled alerts
# planted in the copy it fails and names each planted one, and only those.
#
# Usage: check_layers_test.sh <checkout>
set -uo pipefail
root="$(cd "${1:?usage: check_layers_test.sh <checkout>}" && pwd)"
script="$root/scripts/check-layers.sh"
. "$(dirname "$0")/planted_copy.sh"

expect_clean bash "$script" "$root"
mkdir -p "$copy/tests"
for layer in toolkit engine app tools; do cp -r "$root/$layer" "$copy/$layer"; done
cp -r "$root/tests/app" "$copy/tests/app"

# <planted file> | <included path> | <text the report must hold>
# (an empty text: the include is allowed and must not be reported)
cases="$(cat <<'EOF'
app/core/planted_up.cpp|app/web/htmlview.h|the core floor includes app/web/htmlview.h
app/ui/population/planted_up.h|app/actions/actionmanager.h|the ui floor includes app/actions/actionmanager.h
app/actions/planted_up.cpp|app/top/experimentloader.h|the actions floor includes app/top/experimentloader.h
app/planted/planted_floor.cpp|app/core/action.h|app/planted is no floor of the application
tests/app/core/planted_test.cpp|app/ui/mainframe.h|a test of the core floor includes app/ui/mainframe.h
app/web/planted_door.cpp|engine/core/model.h|includes engine/core/model.h
app/actions/planted_door.h|engine/parameters/modelstat.h|includes engine/parameters/modelstat.h
app/ui/population/planted_door.cpp|engine/environment/spatialobject.h|includes engine/environment/spatialobject.h
app/ui/planted_fine.cpp|app/core/nuveloapp.h|
app/top/planted_fine.cpp|app/actions/actionmanager.h|
tests/app/ui/planted_fine_test.cpp|app/actions/actionmanager.h|
app/web/planted_fine.cpp|engine/core/visiblemodel.h|
EOF
)"

plant_includes "$cases"

# <planted file> | <its text, \n for a new line> | <line the report must name>
# (an empty line: the alert has a title and must not be reported)
alerts="$(cat <<'EOF'
engine/core/planted_alert.cpp|void f() { kelTools::alert("", "no title"); }|1
toolkit/views/planted_alert.cpp|void f()\n{\n    kelTools::alert(\n        kelString(), "a title on the next line");\n}|3
tools/planted_alert.cpp|void f() { kelTools::alert( QString() , "none either"); }|1
app/core/planted_alert.cpp|void f()\n{\n    kelTools::alert("one text (as the title)," + name,\n                    "");\n}|3
app/ui/planted_titled.cpp|void f() { kelTools::alert("Error", "titled, \\"quoted\\" (and kelString())"); kelTools::alert(title, text + ""); }|
EOF
)"
plant_files "$alerts"
# A listed file whose alerts all have their titles now: the list must say
# what the tree holds.
stale="$(sed -e 's/#.*//' -e '/^[[:space:]]*$/d' "$root/scripts/untitled-alerts.txt" | head -n 1)"
if [ -n "$stale" ]; then
  printf 'void f() { kelTools::alert("Error", "titled"); }\n' > "$copy/$stale"
  expected=$((expected + 1))
fi

planted_output="$(bash "$script" "$copy" 2>&1)"
planted_status=$?
[ "$planted_status" -ne 0 ] || fail "the planted includes pass"

while IFS='|' read -r file included text; do
  expect_named "$planted_output" "$file" "${text:+$file: $text}" "$file ($included)"
done <<< "$cases"
while IFS='|' read -r file text line; do
  expect_named "$planted_output" "$file" "${line:+$file:$line: }" "the alert in $file"
done <<< "$alerts"
if [ -n "$stale" ]; then
  grep -qF "$stale: listed in untitled-alerts.txt, but it raises no alert without a title" \
    <<< "$planted_output" || fail "the listed file without untitled alerts is not reported: $stale"
fi

# Every reported line is one of the planted ones: the copy is otherwise clean.
reported="$(grep -c '^[^ ].*: .*' <<< "$planted_output" | tr -d ' ')"
reported=$((reported - $(grep -c '^check-layers:' <<< "$planted_output")))
[ "$reported" -eq "$expected" ] || fail "$reported lines reported for $expected planted faults"

report_planted "$planted_output" "check-layers: the checkout passes; each of the $expected planted faults is named"
