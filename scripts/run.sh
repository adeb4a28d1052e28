#!/usr/bin/env bash
# Builds the program and starts it against the user's registry store. When
# the store does not exist yet, the installer creates Trovask's keys first
# (finding the game where its Linux installers put it).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTROVASK_BUILD_TESTS=OFF -DTROVASK_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target trovask trovask-regset
store=${TROVASK_REGISTRY:-${XDG_CONFIG_HOME:-$HOME/.config}/trovask/registry.reg}
if [ ! -e "$store" ]; then
  TROVASK_REGSET=$(pwd)/build/release/trovask-regset bash scripts/trovask-install-registry \
    || echo "run.sh: the installer left the store incomplete; Trovask names what is missing on its Log page." >&2
fi
exec build/release/trovask
