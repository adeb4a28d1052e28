#!/usr/bin/env bash
# Installs, with apt-get, whatever of the build's packages this machine lacks.
# Usage: scripts/deps.sh [--run] [extra-package ...]
#   --run  only what building and starting the program needs (scripts/run.sh);
#          without it, everything the test command uses as well.
set -euo pipefail
# Building and running: the compiler, CMake, Qt's development files, and the
# windows' font (metrics of Arial), which the Debian package depends on too.
run_packages=(cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-liberation2)
test_packages=(libgtest-dev libgmock-dev libbenchmark-dev  # the suites and the benchmarks
               g++-mingw-w64-x86-64-posix wine64           # the Windows build and its run under Wine
               ninja-build nsis                            # Qt for MinGW (built with Ninja); the Windows installer
               ccache dpkg-dev file                        # reused compilations; the Debian package's dependencies
               lintian appstream desktop-file-utils        # the package's, its metadata's and its desktop entry's checks
               libglib2.0-bin                              # the installed package's file types (gio)
               qt6-gtk-platformtheme xvfb xauth            # the widget tests under a desktop's GTK theme
               openbox xdotool wmctrl x11-utils)           # the installed Windows program driven on that X server
packages=("${run_packages[@]}")
if [ "${1:-}" = --run ]; then
  shift
else
  packages+=("${test_packages[@]}")
fi
packages+=("$@")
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
