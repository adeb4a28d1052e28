#!/usr/bin/env bash
# Builds Trovask, starts it under Xvfb on the demo sandbox and takes a picture
# of each window as a user reaches it: the main window's "General" page empty
# and with packages, the folder chooser ("Export To"), the "General" page in
# the middle of an export, the "Log" page after it, and the About box. Writes
# PNGs to build/screenshots/, then the main window and the About box as a
# Debian desktop shows them (Qt's GTK theme, desktop font "DejaVu Sans 11") to
# build/screenshots/gtk/, and everything on a screen scaled by 2 to
# build/screenshots/scale2/.
# Drives the program through its keyboard with xdotool, as a user would.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
if [ -z "${TROVASK_SCREENSHOTS_UNDER_XVFB:-}" ]; then
  out=$root/build/screenshots
  bash scripts/deps.sh xvfb xauth xdotool imagemagick qt6-gtk-platformtheme
  build=build/demo
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTROVASK_BUILD_BENCH=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target trovask ucc_standin
  bash scripts/demo-sandbox.sh "$out/sandbox" "$build/tests/ucc_standin"
  export TROVASK_SCREENSHOTS_UNDER_XVFB=1 TROVASK_PROGRAM=$root/$build/trovask \
    TROVASK_REGISTRY=$out/sandbox/registry.reg
  TROVASK_SCREENSHOTS_OUT=$out xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0"
  # A desktop with Qt's GTK theme: the desktop font comes from GTK's settings file.
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/.config/gtk-3.0" "$out/gtk"
  printf '[Settings]\ngtk-font-name=DejaVu Sans 11\n' >"$home/.config/gtk-3.0/settings.ini"
  HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORMTHEME=gtk3 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
    TROVASK_SCREENSHOTS_NO_FILE_DIALOG=1 TROVASK_SCREENSHOTS_OUT=$out/gtk xvfb-run -a -s "-screen 0 1280x1024x24" bash "$0"
  mkdir -p "$out/scale2"
  QT_SCALE_FACTOR=2 TROVASK_SCREENSHOTS_SCALE=2 TROVASK_SCREENSHOTS_OUT=$out/scale2 \
    xvfb-run -a -s "-screen 0 2560x2048x24" bash "$0"
  exit
fi
out=$TROVASK_SCREENSHOTS_OUT
scale=${TROVASK_SCREENSHOTS_SCALE:-1}

# The tool takes a while over each package, so that the run can be seen under way.
export UCC_STANDIN_WRITE_FILES=1 UCC_STANDIN_SLEEP_MS=1500
"$TROVASK_PROGRAM" & program=$!
trap 'kill "$program" 2>/dev/null || true' EXIT

# The id of the visible window whose title matches; waits for it to appear.
window() { timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n 1; }
# Lets the program draw what the last input changed, then takes the picture.
shoot() { sleep 0.7; import -window "$1" "$out/$2.png"; echo "$out/$2.png"; }
keys() { xdotool key --delay 60 "$@"; sleep 0.3; }
# A mouse click with button $4 at $2,$3 (the layout's pixels) inside window $1.
click() { xdotool mousemove --window "$1" $(($2 * scale)) $(($3 * scale)) click "$4"; sleep 0.3; }

main=$(window '^Trovask$')
xdotool windowfocus --sync "$main"
shoot "$main" main-general

# Under the GTK theme the file dialog is GTK's own, which takes no list of
# names typed at once: that run shows the windows reached without it.
if [ -z "${TROVASK_SCREENSHOTS_NO_FILE_DIALOG:-}" ]; then
# "Select Package(s)": the button after the page tabs; choose every package in the dialog.
keys Tab space
dialog=$(window '^Package Location')
xdotool type --delay 20 '"Core.u" "Engine.u" "Botpack.u" "UnrealShare.u"'
keys Return
shoot "$main" main-packages

# The list's pop-up menu with its Export Types submenu open (menus are windows
# of their own: the picture is of the screen).
keys Tab Tab ctrl+a
click "$main" 60 112 3
keys Down Down Down Right
sleep 0.7
import -window root "$out/main-export-types.png"
echo "$out/main-export-types.png"
keys Escape Escape

# "Export To" from the list's pop-up menu for every row: the folder chooser.
click "$main" 60 112 3
keys Down Return
chooser=$(window '^Export To$')
keys Down Down
shoot "$chooser" folder-chooser
keys Return
shoot "$main" main-export-to

# "Export" (the button, by mouse): in the middle of the run, then at its end
# with the "Log" page in front (four packages, 1.5 s each).
click "$main" 654 286 1
sleep 1.5
shoot "$main" main-running
sleep 4.5
shoot "$main" main-log
fi

# "&About..." in the "&Help" menu.
keys alt+h a
about=$(window '^About Trovask$')
shoot "$about" about
keys Return

# "E&xit" ends the program, writing the package location back. The About box
# must be gone and the main window focused first, or the keys land elsewhere.
for _ in $(seq 25); do
  xdotool search --onlyvisible --name '^About Trovask$' >/dev/null 2>&1 || break
  sleep 0.2
done
xdotool windowfocus --sync "$main"
keys alt+f x
for _ in $(seq 50); do kill -0 "$program" 2>/dev/null || break; sleep 0.2; done
if kill -0 "$program" 2>/dev/null; then
  echo "screenshots.sh: Trovask did not end on E&xit" >&2
  exit 1
fi
wait "$program"
trap - EXIT
