#!/usr/bin/env bash
# Builds Trovask and the stand-in for the game's tool, lays out a sandbox game
# installation under build/demo-sandbox, and starts Trovask on it. Nothing
# outside build/ is touched; the user's own registry store is not used.
# Export writes one file per object, as the real tool would.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
build=build/demo
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVASK_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target trovask ucc_standin
sandbox=build/demo-sandbox
bash scripts/demo-sandbox.sh "$sandbox" "$build/tests/ucc_standin"
echo "Sandbox: $(pwd)/$sandbox (game folder Game/, store registry.reg)"
export TROVASK_REGISTRY=$(pwd)/$sandbox/registry.reg UCC_STANDIN_WRITE_FILES=1
exec "$build/trovask"
