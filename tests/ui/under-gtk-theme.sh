#!/usr/bin/env bash
# Runs a widget test as it would run on a Debian desktop with Qt's GTK
# platform theme: the theme on, a temporary home whose GTK settings file sets
# a large desktop font, and a private X server for GTK to start on (the
# windows themselves still draw offscreen).
# Usage: under-gtk-theme.sh test-program [argument ...]
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/gtk-3.0"
printf '[Settings]\ngtk-font-name=DejaVu Sans 11\n' >"$home/.config/gtk-3.0/settings.ini"
# In a sanitizer build, leaks in the desktop's libraries are not reported.
export LSAN_OPTIONS="suppressions=$(dirname "$0")/gtk-theme.lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
# The GTK settings file is all GTK reads: no desktop settings service, no
# accessibility bus. The suite checks that the theme took that font as the desktop's.
TROVASK_TEST_DESKTOP_FONT="DejaVu Sans,11" HOME=$home XDG_CONFIG_HOME=$home/.config QT_QPA_PLATFORMTHEME=gtk3 GSETTINGS_BACKEND=memory NO_AT_BRIDGE=1 \
  xvfb-run -a "$@"
