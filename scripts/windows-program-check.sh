#!/usr/bin/env bash
# The installed Windows program as a user runs it, under Wine in the prefix
# WINEPREFIX names (its server already running): installs SETUP.EXE silently,
# starts a private X server (Xvfb) with a small window manager (openbox), and
# starts the installed trovask.exe on Qt's windows platform (no QT_ variables)
# with eight packages named as its arguments, the stand-in STANDIN.EXE playing
# the game's UCC.exe. It presses Export, closes the window once the log is
# complete, and checks the log file's lines, each row's outcome (written at
# exit, TROVASK_ROWS_AT_EXIT) and that no window but the main one was mapped
# (the tool, a console program, must not open a console window). Twice: with a
# tool that ends at once and with one that fails. Then opens the package
# dialog, confirms a file by the keyboard and checks that the main window has
# the keyboard back (File > Exit by its keys). Uninstalls at the end and
# removes the game's key it wrote (Qt's own file-dialog settings, under the
# QtProject key every Qt program shares, stay: they are never deleted).
# Usage: scripts/windows-program-check.sh SETUP.EXE STANDIN.EXE
# Needs: Xvfb, openbox, xdotool, wmctrl, xprop.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
standin=$(cd "$(dirname "$2")" && pwd)/$(basename "$2")
: "${WINEPREFIX:?the Wine prefix to install into}"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all
unset QT_QPA_PLATFORM QT_SCALE_FACTOR QT_PLUGIN_PATH
for name in $(env | sed -n 's/^\(WINEQT_[A-Za-z0-9_]*\)=.*/\1/p'); do unset "$name"; done

game='HKLM\Software\Unreal Technology\Installed Apps\UnrealTournament'
program_dir="$WINEPREFIX/drive_c/Program Files/Trovask"
data_dir="$WINEPREFIX/drive_c/ProgramData/Ostrelund/Trovask"
stage="$WINEPREFIX/drive_c/TrovaskStage" # the game's folder: C:\TrovaskStage
packages=(Pkg1 Pkg2 Pkg3 Pkg4 Pkg5 Pkg6 Pkg7 Pkg8)
rule='================='
work=$(mktemp -d)
fail() { echo "windows program: $*" >&2; exit 1; }
reg() { "$wine" reg "$@" </dev/null >/dev/null 2>&1; }

# Wine's desktop process outlives its last program by some seconds and keeps
# the display it started on: one started elsewhere (offscreen, or on an X
# server gone) must not serve this run's program, nor this run's the next.
# Waits (up to half a minute) until this prefix has none.
wait_for_no_desktop() {
  local pid busy
  for _ in $(seq 300); do
    busy=""
    for pid in $(pgrep -f 'explorer.exe /desktop' || true); do
      grep -qzxF "WINEPREFIX=$WINEPREFIX" "/proc/$pid/environ" 2>/dev/null && busy=1
    done
    [ -z "$busy" ] && return 0
    sleep 0.1
  done
}
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  if [ -x "$program_dir/uninstall.exe" ]; then
    "$wine" "$program_dir/uninstall.exe" /S </dev/null >/dev/null 2>&1 || true
    for _ in $(seq 120); do [ -e "$program_dir" ] || break; sleep 0.5; done
  fi
  reg delete "$game" /f /reg:32 || true
  rm -rf "$stage" "$work"
}
trap cleanup EXIT

wait_for_no_desktop
# A display of its own, whose number Xvfb picks and writes once it is ready.
mkfifo "$work/display"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
pids+=($!)
read -r -t 30 display <"$work/display" || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=:$display
openbox >"$work/openbox.log" 2>&1 &
pids+=($!)
# Ready once it lists the windows it manages.
for _ in $(seq 100); do wmctrl -l >/dev/null 2>&1 && break; sleep 0.1; done
wmctrl -l >/dev/null 2>&1 || fail "the window manager did not start: $(cat "$work/openbox.log")"

"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the installer failed"
[ -f "$program_dir/trovask.exe" ] || fail "trovask.exe was not installed"
reg add "$game" /v Folder /d 'C:\TrovaskStage' /f /reg:32
mkdir -p "$stage/System"
cp "$standin" "$stage/System/UCC.exe"
arguments=()
for package in "${packages[@]}"; do
  echo "a package" >"$stage/System/$package.u"
  arguments+=("C:\\TrovaskStage\\System\\$package.u")
done

# The window manager's list of the windows it manages, each change a line.
window_ids() { sed -n 's/.*window id # //p' "$1" | tr ',' '\n' | tr -d ' ' | grep . | sort -u || true; }

# The first visible window of that title, waited for up to a minute.
wait_for_window() {
  local window=""
  for _ in $(seq 600); do
    window=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1) && [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || fail "the window '$1' did not appear; windows: $(wmctrl -l 2>&1); the program's output: $(cat "$work/program.out")"
  sleep 1 # placed by the window manager
  echo "$window"
}
# Clicks the main window's button that lies so many pixels left of and above
# its bottom right corner, to which the buttons are anchored.
click_button() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove --window "$1" $((WIDTH - $2)) $((HEIGHT - $3)) click 1
}
export_button=(83 59)
select_packages_button=(83 115)
# Starts the program with the environment and arguments given (after --);
# leaves its process id in $program.
start_program() {
  rm -f "$data_dir"/Trovask_*.log "$stage/rows.txt"
  local environment=()
  while [ "$1" != -- ]; do environment+=("$1"); shift; done
  shift
  env "${environment[@]}" TROVASK_ROWS_AT_EXIT='C:\TrovaskStage\rows.txt' \
    "$wine" "$program_dir/trovask.exe" "$@" </dev/null >"$work/program.out" 2>&1 &
  program=$!
  pids+=("$program")
}
# Waits for the program to end; leaves the rows in $work/rows.
wait_for_end() {
  for _ in $(seq "$1"); do kill -0 "$program" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$program" 2>/dev/null && fail "$2"
  tr -d '\r' <"$stage/rows.txt" >"$work/rows" 2>/dev/null || fail "the program wrote no rows at its exit"
}

# Runs the program once with the environment given, exports every row and
# quits; leaves the log's lines in $work/log, the rows in $work/rows.
run_program() {
  rm -rf "${packages[@]/#/$stage/}"
  xprop -root -spy _NET_CLIENT_LIST >"$work/windows" 2>&1 &
  local spy=$!
  pids+=("$spy")
  start_program "$@" -- "${arguments[@]}"
  local window
  window=$(wait_for_window Trovask)
  click_button "$window" "${export_button[@]}"
  # The run has ended once every package's command is in the log and the log
  # has not grown for a second.
  local log="" size=-1 still=0
  for _ in $(seq 1200); do
    log=$(ls "$data_dir"/Trovask_*.log 2>/dev/null | head -n 1) || true
    if [ -n "$log" ] && [ "$(grep -c '^Command Line:' "$log")" -ge ${#packages[@]} ]; then
      if [ "$(stat -c %s "$log")" -eq "$size" ]; then still=$((still + 1)); else still=0; fi
      size=$(stat -c %s "$log")
      [ "$still" -lt 10 ] || break
    fi
    sleep 0.1
  done
  [ -n "$log" ] || fail "no log was written: Export was not pressed"
  wmctrl -c Trovask || fail "the window manager could not close the main window"
  wait_for_end 300 "the program did not end when its window was closed"
  kill "$spy" 2>/dev/null || true
  tr -d '\r' <"$log" >"$work/log"
  printf '0x%x\n' "$window" >"$work/main-window"
}

expect_no_other_window() {
  local others
  others=$(window_ids "$work/windows" | grep -vxF -f "$work/main-window" || true)
  [ -z "$others" ] || fail "$(echo "$others" | wc -l) other window(s) appeared during the run (a console window for each tool?)"
}

expect_rows() {
  local expected="" package
  for package in "${packages[@]}"; do expected+="$package.u	$(printf "$1" "$package")"$'\n'; done
  [ "$(cat "$work/rows")"$'\n' = "$expected" ] || fail "the rows' outcomes:
$(cat "$work/rows")
expected:
$expected"
}
expect_log_line() { grep -qxF -- "$1" "$work/log" || fail "the log lacks '$1':
$(cat "$work/log")"; }
expect_no_error() { ! grep -q 'Error occured' "$work/log" || fail "the log reports an error:
$(grep 'Error occured' "$work/log")"; }

started=$SECONDS
# A tool that ends at once: every package exported, its lines in the log.
run_program UCC_STANDIN_WRITE_FILES=1
expect_rows "Exported 3"
expect_no_error
expect_no_other_window
for package in "${packages[@]}"; do
  expect_log_line "  C:\\TrovaskStage\\System\\ucc batchexport C:\\TrovaskStage\\System\\$package.u Class uc \"C:\\TrovaskStage\\$package\\Class\""
  expect_log_line "Exported Class Object2 to C:\\TrovaskStage\\$package\\Class/Object2.uc"
  [ -f "$stage/$package/Class/Object2.uc" ] || fail "$package's export is missing"
done
[ "$(grep -cx 'Success - 0 error(s), 0 warning(s)' "$work/log")" -eq ${#packages[@]} ] || fail "not every tool's closing line is in the log"

# A tool that fails: its own line is the outcome, not a capture that could not be read.
run_program UCC_STANDIN_FAIL=load
expect_rows "Failed: Failed loading package C:\\\\TrovaskStage\\\\System\\\\%s.u"
expect_no_error
expect_no_other_window
for package in "${packages[@]}"; do expect_log_line "Failed loading package C:\\TrovaskStage\\System\\$package.u"; done
# The package dialog (Wine's own), confirmed by the keyboard: the main window
# has the keyboard back, so File > Exit by its keys ends the program.
start_program --
window=$(wait_for_window Trovask)
click_button "$window" "${select_packages_button[@]}"
wait_for_window 'Package Location' >/dev/null
xdotool type 'C:\TrovaskStage\System\Pkg1.u'
xdotool key Return
for _ in $(seq 100); do xdotool search --onlyvisible --name '^Package Location$' >/dev/null 2>&1 || break; sleep 0.1; done
sleep 1
xdotool key alt+f
sleep 0.5
xdotool key x
wait_for_end 100 "after the package dialog the main window did not take the keyboard back (File > Exit by its keys)"
[ "$(cat "$work/rows")" = "Pkg1.u	" ] || fail "the package dialog's choice is not listed: '$(cat "$work/rows")'"

echo "windows program: exported with a quick tool and a failing one, each row's outcome right, no other window; the keyboard back after the package dialog; in $((SECONDS - started)) s"
