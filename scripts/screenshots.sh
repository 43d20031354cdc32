#!/usr/bin/env bash
# Draws the converter's window off screen into docs/: when it starts, in the
# middle of a run over sample databases, and after the run, at 100 % and 200 %.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build -j"$(nproc)" --target telmora-screenshots
mkdir -p build/fb-lock
# At 100 % and on a screen scaled to 200 % (pictures named "-2x").
FIREBIRD_LOCK="$PWD/build/fb-lock" ./build/tools/telmora-screenshots schema docs
FIREBIRD_LOCK="$PWD/build/fb-lock" QT_SCALE_FACTOR=2 ./build/tools/telmora-screenshots schema docs
