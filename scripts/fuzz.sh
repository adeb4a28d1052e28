#!/usr/bin/env bash
# Builds the .reg parser's fuzz target with clang (libFuzzer, ASan, UBSan) and
# runs it for SECONDS (default 60). Findings are written as crash-* files into
# the build folder. Usage: scripts/fuzz.sh [SECONDS]
# TROVASK_FUZZ_BUILD names the build folder (default build/fuzz).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
dir=${TROVASK_FUZZ_BUILD:-build/fuzz}
CC=clang CXX=clang++ cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVASK_BUILD_FUZZ=ON \
  -DTROVASK_BUILD_UI=OFF -DTROVASK_BUILD_TESTS=OFF -DTROVASK_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target RegFile_fuzz -j2
corpus="$dir/corpus/RegFile"
mkdir -p "$corpus"
cd "$dir"
./tests/fuzz/RegFile_fuzz -max_total_time="$seconds" -max_len=4096 -print_final_stats=1 \
  -dict="$OLDPWD/tests/fuzz/RegFile.dict" "corpus/RegFile" "$OLDPWD/tests/fuzz/corpus/RegFile"
