#!/usr/bin/env bash
# The lab-state check on a copy of the application: it passes on the checkout
# as it is; with statics planted in the copy it fails and names each planted
# static container that nobody forgets, and only those; a listed static that
# is gone from the copy is named too.
#
# Usage: check_lab_state_test.sh <checkout>
set -uo pipefail
root="$(cd "${1:?usage: check_lab_state_test.sh <checkout>}" && pwd)"
script="$root/scripts/check-lab-state.py"
. "$(dirname "$0")/planted_copy.sh"

expect_clean python3 "$script" "$root"
mkdir -p "$copy/scripts"
cp -r "$root/app" "$copy/app"
cp "$root/scripts/lab-state-exempt.txt" "$copy/scripts/"

# <planted file> | <its text> | <name the report must give> (empty: allowed)
cases="$(cat <<'EOF'
app/ui/planted_local.cpp|namespace { std::map<kelString, int>& seen() { static std::map<kelString, int> table; return table; } }|table
app/web/planted_global.cpp|namespace nuvelo { namespace { QStringList sPlantedNames; } }|sPlantedNames
app/core/planted_alias.cpp|using Names = std::vector<kelString>; Names& names() { static auto* made = new Names(); return *made; }|made
app/ui/planted_wrapped.cpp|struct PlantedHeld { int count = 0; QMap<int, kelString> byKey; }; PlantedHeld& held() { static PlantedHeld kept(PlantedHeld{}); return kept; }|kept
app/actions/planted_member.h|class Planted { public: static std::map<int, int> sByKey; static std::vector<int> build(); };|
app/actions/planted_member.cpp|std::map<int, int> Planted::sByKey;|Planted::sByKey
app/ui/population/planted_kept.cpp|std::vector<int>& kept() { static auto* list = nuvelo::LabSession::keep(new std::vector<int>(), [](auto& l) { l.clear(); }); return *list; }|
app/ui/population/planted_added.cpp|std::set<int> sAdded; void enter() { nuvelo::LabSession::instance().add(&sAdded, [] { sAdded.clear(); }); }|
app/web/planted_const.cpp|const kelStringVector& fixed() { static const kelStringVector names{"a", "b"}; return names; }|
app/core/planted_owned.cpp|struct Planted { std::map<int, int> byKey; }; std::map<int, int>& table() { return nuvelo::LabSession::owned<Planted>().byKey; }|
EOF
)"

expected=0
plant_files "$cases"
# A listed static whose file is gone: the list must say what the tree holds.
rm "$copy/app/top/tools/tooltable.cpp"
expected=$((expected + 1))

planted_output="$(python3 "$script" "$copy" 2>&1)"
planted_status=$?
[ "$planted_status" -ne 0 ] || fail "the planted statics pass"

while IFS='|' read -r file text name; do
  expect_named "$planted_output" "$file" "${name:+$file:1: $name:}" "$file ($name)"
done <<< "$cases"
grep -qF "app/top/tools/tooltable.cpp tools: listed, but no such static container is declared there" \
  <<< "$planted_output" || fail "the listed static of a removed file is not reported"

reported="$(grep -c '^[^ ]*:[0-9]*: ' <<< "$planted_output" | tr -d ' ')"
[ "$reported" -eq "$expected" ] || fail "$reported lines reported for $expected planted faults"

report_planted "$planted_output" "check-lab-state: the checkout passes; each of the $expected planted faults is named"
