#!/usr/bin/env bash
# Builds the lab start-up tests with the address sanitizer in a build tree of
# its own (build-asan, or $ASAN_BUILD_DIR) and runs the tests that load,
# reload and change labs: a view, model, site or species used after the lab
# deleted it fails the run. Opt-in, outside test.sh: the sanitized build of
# the whole program takes about twenty minutes on two cores.
# Usage: scripts/asan-check.sh [TEST...] (gtest names; by default the lab-change tests)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD_DIR="${ASAN_BUILD_DIR:-build-asan}" CMAKE_ARGS="-DKEL_ASAN=ON ${CMAKE_ARGS:-}" \
  bash scripts/build.sh app_startup_tests
# One process a test: the web engine's settings do not survive a second
# application object in one process.
tests=("$@")
[ ${#tests[@]} -gt 0 ] || tests=(ViewsOutliveTheirLab.EveryViewKindReadsItsDeletedModelAsGone
                                 LabChange.NothingOfTheFirstLabRunsSpawnsOrDrawsInTheNext)
# Qt and the web engine keep some memory to the end on purpose: leaks are
# not what this run looks for.
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1:${ASAN_OPTIONS:-}"
export QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM=offscreen
for test in "${tests[@]}"; do
  bash tests/support/with-display.sh "${ASAN_BUILD_DIR:-build-asan}/tests/app/app_startup_tests" \
    --gtest_filter="$test"
done
