#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
bash scripts/install-deps.sh
bash scripts/build.sh
# The engine and the core toolkit must build and link without widgets.
bash scripts/check-headless.sh
# Every layer includes only the layers below it.
bash scripts/check-layers.sh
# Every static container of the application is forgotten with the lab, owned
# by the lab session or listed as not the lab's.
python3 scripts/check-lab-state.py
# No include knot inside a folder of the application grows past its bound.
python3 scripts/check-knots.py
# No two sources of one unity unit define file-scope functions of one name.
python3 scripts/check-unity.py "${BUILD_DIR:-build}"
export QT_QPA_PLATFORM=offscreen
cd "${BUILD_DIR:-build}"
ctest --output-on-failure -j "$(nproc)" "$@"
