#!/usr/bin/env bash
# Start-up cost of Trovask against the least Qt Widgets program showing a
# window of the same size: the time from process start to the window shown and
# the event loop idle (both programs quit there, TROVASK_QUIT_WHEN_IDLE), and
# the peak resident memory. Runs alternate between the two programs; medians
# and ratios are printed. Targets: time <= 1.3x, memory <= 1.2x.
# Usage: bench/startup.sh [RUNS]   (default 15; under Xvfb when no display)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}
build=build/bench-startup
if [ -z "${DISPLAY:-}" ] && [ -z "${TROVASK_BENCH_UNDER_XVFB:-}" ]; then
  bash scripts/deps.sh xvfb xauth time
  export TROVASK_BENCH_UNDER_XVFB=1
  exec xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0" "$@"
fi
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$(nproc)" --target trovask minimal_window ucc_standin >/dev/null
# Trovask starts as a user would have it: its settings in place, so they load.
sandbox=$build/sandbox
bash scripts/demo-sandbox.sh "$sandbox" "$build/tests/ucc_standin"
export TROVASK_REGISTRY=$(pwd)/$sandbox/registry.reg TROVASK_QUIT_WHEN_IDLE=1

# Prints "milliseconds kilobytes" for one run of the program.
measure() {
  local report start end
  report=$(mktemp)
  start=$(date +%s%N)
  /usr/bin/time -f %M -o "$report" "$@" >/dev/null 2>&1
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(tail -n 1 "$report")"
  rm -f "$report"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

# One unmeasured start each, so both find the libraries in the page cache.
measure "$build/bench/minimal_window" >/dev/null
measure "$build/trovask" >/dev/null
: > "$build/minimal.txt"; : > "$build/trovask.txt"
for _ in $(seq "$runs"); do
  measure "$build/bench/minimal_window" >> "$build/minimal.txt"
  measure "$build/trovask" >> "$build/trovask.txt"
done
min_ms=$(cut -d' ' -f1 "$build/minimal.txt" | median); min_kb=$(cut -d' ' -f2 "$build/minimal.txt" | median)
tro_ms=$(cut -d' ' -f1 "$build/trovask.txt" | median); tro_kb=$(cut -d' ' -f2 "$build/trovask.txt" | median)
echo "runs: $runs each (medians)"
printf '%-16s %10s %12s\n' program "time ms" "peak KiB"
printf '%-16s %10s %12s\n' minimal_window "$min_ms" "$min_kb" trovask "$tro_ms" "$tro_kb"
awk -v a="$tro_ms" -v b="$min_ms" 'BEGIN { printf "time ratio:   %.2f (target <= 1.30)\n", a / b }'
awk -v a="$tro_kb" -v b="$min_kb" 'BEGIN { printf "memory ratio: %.2f (target <= 1.20)\n", a / b }'
