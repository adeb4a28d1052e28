#!/usr/bin/env bash
# Builds the program and starts it against the user's settings file. When the
# file does not exist yet, Trovask sets itself up on its first start (see the
# README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTROVASK_BUILD_TESTS=OFF -DTROVASK_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target trovask
exec build/release/trovask
