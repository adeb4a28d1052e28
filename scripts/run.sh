#!/usr/bin/env bash
# Builds the program and starts it against the user's settings file. When the
# file does not exist yet, Trovask sets itself up on its first start (see the
# README). Installs only what building and running needs; arguments are passed
# on to the program (package files to list).
set -euo pipefail
cd "$(dirname "$0")/.."
# Trovask is a program with windows: without a desktop session to show them
# in, Qt would stop it with an error about platform plugins after the build.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  cat >&2 <<'EOF'
scripts/run.sh: there is no display to show Trovask's window on (neither
DISPLAY nor WAYLAND_DISPLAY is set). Run it from a terminal in a desktop
session, or under a virtual X server:
  xvfb-run -a bash scripts/run.sh
(xvfb-run is in Debian's package xvfb.)
EOF
  exit 1
fi
bash scripts/deps.sh --run
cmake -S . -B build/release -DCMAKE_BUILD_TYPE=Release -DTROVASK_BUILD_TESTS=OFF -DTROVASK_BUILD_BENCH=OFF >/dev/null
cmake --build build/release -j "$(nproc)" --target trovask
exec build/release/trovask "$@"
