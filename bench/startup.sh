#!/usr/bin/env bash
# Start-up cost of Trovask against the least Qt Widgets program showing a
# window of the same size: the time from process start to the window shown and
# the event loop idle (both programs quit there, TROVASK_QUIT_WHEN_IDLE), and
# the peak resident memory. Runs alternate between the programs; medians and
# ratios are printed. Targets: time <= 1.2x, memory <= 1.2x. A second
# baseline, Qt's own controls of the main window's kinds without any of
# Trovask's code (bench/widgets_window.cpp), shows how much of the difference
# those controls cost by themselves.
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
cmake --build "$build" -j "$(nproc)" --target trovask minimal_window widgets_window ucc_standin >/dev/null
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

# One unmeasured start each, so that all find the libraries in the page cache.
programs=(minimal_window widgets_window trovask)
path_of() { if [ "$1" = trovask ]; then echo "$build/trovask"; else echo "$build/bench/$1"; fi; }
for program in "${programs[@]}"; do measure "$(path_of "$program")" >/dev/null; : > "$build/$program.txt"; done
for _ in $(seq "$runs"); do
  for program in "${programs[@]}"; do measure "$(path_of "$program")" >> "$build/$program.txt"; done
done
declare -A ms kb
for program in "${programs[@]}"; do
  ms[$program]=$(cut -d' ' -f1 "$build/$program.txt" | median)
  kb[$program]=$(cut -d' ' -f2 "$build/$program.txt" | median)
done
echo "runs: $runs each (medians)"
printf '%-16s %10s %12s\n' program "time ms" "peak KiB"
for program in "${programs[@]}"; do printf '%-16s %10s %12s\n' "$program" "${ms[$program]}" "${kb[$program]}"; done
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
echo "time ratio:   $(ratio "${ms[trovask]}" "${ms[minimal_window]}") (target <= 1.20; Qt's controls alone: $(ratio "${ms[widgets_window]}" "${ms[minimal_window]}"))"
echo "memory ratio: $(ratio "${kb[trovask]}" "${kb[minimal_window]}") (target <= 1.20; Qt's controls alone: $(ratio "${kb[widgets_window]}" "${kb[minimal_window]}"))"
