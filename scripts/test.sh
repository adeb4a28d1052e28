#!/usr/bin/env bash
# Builds and runs every test twice: a normal build, then an AddressSanitizer +
# UndefinedBehaviorSanitizer build; then the engine and settings suites once
# more, cross-built for Windows with MinGW-w64 and run under Wine. Installs what
# is missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}
echo "== normal build"
run_suite build/test
echo "== sanitizer build (ASan + UBSan)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/asan -DTROVASK_SANITIZE=ON -DTROVASK_BUILD_BENCH=OFF

# Windows: engine/, settings/, their suites, the stand-in and the export benchmark
# (bench/export_bench, built only), linked statically, the suites
# run by CTest through Wine in a private prefix. One wineserver serves the whole
# run: started and warmed up first (a server started by a test would hold that
# test's output pipe open and keep ctest waiting), stopped at the end even when
# tests fail.
windows_stage() {
  local dir=build/windows
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DTROVASK_BUILD_UI=OFF >/dev/null
  cmake --build "$dir" -j "$jobs"
  export WINEPREFIX="$PWD/$dir/wine" WINEDEBUG=-all
  local wine wineserver
  wine=$(sed -n 's/^TROVASK_WINE:FILEPATH=//p' "$dir/CMakeCache.txt")
  wineserver="$(dirname "$wine")/wineserver"
  mkdir -p "$WINEPREFIX" # the server needs the prefix's folder; wineboot fills it
  "$wineserver" -p </dev/null >/dev/null 2>&1
  trap "'$wineserver' -k </dev/null >/dev/null 2>&1 || true" EXIT
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
  echo "== Windows build (MinGW-w64), suites run under Wine: CTest summary below is the Windows one"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}
windows_stage
