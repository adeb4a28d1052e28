#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build's packages this machine lacks.
# Usage: scripts/deps.sh [extra-package ...]
set -euo pipefail
packages=(cmake make g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
          qt6-base-dev qt6-base-dev-tools libgl-dev
          g++-mingw-w64-x86-64-posix wine64  # the Windows build and its run under Wine
          ninja-build nsis                   # Qt for MinGW (built with Ninja); the Windows installer
          ccache dpkg-dev file               # reused compilations; the Debian package's dependencies
          fonts-liberation2                  # the windows' font (metrics of Arial), as the package depends on it
          qt6-gtk-platformtheme xvfb xauth   # the widget tests under a desktop's GTK theme
          openbox xdotool wmctrl x11-utils   # the installed Windows program driven on that X server
          "$@")
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
