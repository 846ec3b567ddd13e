#!/usr/bin/env bash
# The layer check on a copy of the application and its tests: it passes on the
# checkout as it is, and with includes planted in the copy it fails and names
# each planted include, and only those.
#
# Usage: check_layers_test.sh <checkout>
set -uo pipefail
root="$(cd "${1:?usage: check_layers_test.sh <checkout>}" && pwd)"
script="$root/scripts/check-layers.sh"
. "$(dirname "$0")/planted_copy.sh"

expect_clean bash "$script" "$root"
mkdir -p "$copy/tests"
cp -r "$root/app" "$copy/app"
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

planted_output="$(bash "$script" "$copy" 2>&1)"
planted_status=$?
[ "$planted_status" -ne 0 ] || fail "the planted includes pass"

while IFS='|' read -r file included text; do
  if [ -n "$text" ]; then
    grep -qF "$file: $text" <<< "$planted_output" || fail "not reported: $file ($included)"
  else
    ! grep -qF "$file:" <<< "$planted_output" || fail "reported although allowed: $file ($included)"
  fi
done <<< "$cases"

# Every reported line is one of the planted ones: the copy is otherwise clean.
reported="$(grep -c '^[^ ].*: .*' <<< "$planted_output" | tr -d ' ')"
reported=$((reported - $(grep -c '^check-layers:' <<< "$planted_output")))
[ "$reported" -eq "$expected" ] || fail "$reported lines reported for $expected planted includes"

report_planted "$planted_output" "check-layers: the checkout passes; each of the $expected planted includes is named"
