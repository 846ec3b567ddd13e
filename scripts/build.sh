#!/usr/bin/env bash
# Configures and builds the project into ./build (or $BUILD_DIR): the targets
# named on the command line, or everything.
set -euo pipefail
cd "$(dirname "$0")/.."
# ccache and the settings it needs are set by CMakeLists.txt for every build.
BUILD_DIR="${BUILD_DIR:-build}"
BUILD_TYPE="${BUILD_TYPE:-RelWithDebInfo}"
JOBS="${JOBS:-$(nproc)}"
if [ ! -f "$BUILD_DIR/build.ninja" ]; then
  cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="$BUILD_TYPE" ${CMAKE_ARGS:-}
fi
targets=()
for t in "$@"; do targets+=(--target "$t"); done
cmake --build "$BUILD_DIR" -j "$JOBS" "${targets[@]}"
