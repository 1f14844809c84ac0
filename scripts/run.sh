#!/usr/bin/env bash
# Builds Kalligon and starts the editor.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
cmake --build build/release --target kalligon
exec build/release/src/app/kalligon "$@"
