#!/usr/bin/env bash
# Builds the whole program and its suites for Windows with MinGW-w64 against a
# Qt for MinGW built once per machine (scripts/qt-mingw.sh), runs them under
# Wine and round-trips the Windows installer; then builds and runs every test
# twice: a normal build, then an AddressSanitizer + UndefinedBehaviorSanitizer
# build; then builds, installs and tries the Debian package. Installs what is
# missing first.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
jobs=$(nproc)
# ccache lets a later run in the same tree reuse what an earlier one compiled.
launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
run_suite() {
  local dir=$1; shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300)
}

# Windows: the program, its suites, the stand-in and the benchmarks (built
# only), our programs linked statically, Qt's DLLs found through WINEPATH, the
# suites run by CTest through Wine in a private prefix. One wineserver serves
# the whole run: started and warmed up first (a server started by a test would
# hold that test's output pipe open and keep ctest waiting), stopped at the end
# even when tests fail. Then the installer is made, installed silently, checked
# and uninstalled in that prefix, and installed over an older version of itself;
# then the installed program runs with windows on a private X server and exports.
windows_stage() {
  local dir=build/windows qt started=$SECONDS
  qt=$(bash scripts/qt-mingw.sh | tail -n 1)
  echo "== Windows stage: Qt for MinGW ready after $((SECONDS - started)) s: $qt"
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64-x86_64.cmake \
        -DCMAKE_PREFIX_PATH="$qt" "${launcher[@]}" >/dev/null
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
  # Under a full machine's load Wine's CreateProcess now and then fails with
  # ERROR_INTERNAL_ERROR (Win32 error 1359), about one run in ten: a test that
  # fails runs once more, and one that fails again fails the stage.
  (cd "$dir" && ctest --output-on-failure -j "$jobs" --timeout 300 --repeat until-pass:2)
  cmake --build "$dir" --target installer
  # An older version of the same files, for the upgrade over it.
  local version
  version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$dir/CMakeCache.txt")
  makensis -V2 -DVERSION=0.0.1 "-DFILES=$PWD/$dir/installer-files" "-DICON=$PWD/app/trovask.ico" \
    "-DOUTFILE=$PWD/$dir/trovask-0.0.1-setup.exe" packaging/trovask.nsi
  bash scripts/windows-installer-check.sh "$dir/trovask-$version-setup.exe" "$qt" "$dir/trovask-0.0.1-setup.exe"
  bash scripts/windows-program-check.sh "$dir/trovask-$version-setup.exe" "$dir/tests/ucc_standin.exe"
  echo "== Windows stage: passed in $((SECONDS - started)) s"
}
windows_stage
# The Linux suites come after it: one of their tests runs the Windows stand-in
# it built, under Wine, as a Windows-only copy of the game is run on Linux.
echo "== normal build"
run_suite build/test
echo "== sanitizer build (ASan + UBSan)"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
run_suite build/asan -DTROVASK_SANITIZE=ON -DTROVASK_BUILD_BENCH=OFF
# ---- Debian package: builds the release package with Debian's hardening
# flags, checks it with lintian (an error or a warning fails the stage) and its
# desktop entry and AppStream metadata with their validators, installs it with
# apt-get, checks that the package kinds' MIME types and the desktop entry for
# them are registered, starts the installed program (offscreen, quitting when
# idle), runs the installed installer script against a sandbox game folder,
# and removes the package again, also when a check fails. Needs root or sudo
# for apt-get.
debian_package_stage() (
  set -euo pipefail
  package=build/package
  as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
  buildflag() { DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$1"; }
  cmake -S . -B "$package" -DCMAKE_BUILD_TYPE=Release -DTROVASK_BUILD_TESTS=OFF -DTROVASK_BUILD_BENCH=OFF \
    -DCMAKE_CXX_FLAGS="$(buildflag CPPFLAGS) $(buildflag CXXFLAGS)" -DCMAKE_EXE_LINKER_FLAGS="$(buildflag LDFLAGS)" \
    "${launcher[@]}" >/dev/null
  cmake --build "$package" -j "$jobs"
  rm -f "$package"/*.deb
  (cd "$package" && cpack -G DEB >/dev/null)
  deb=$(ls "$(pwd)/$package"/trovask_*.deb)
  echo "package: $deb"
  dpkg-deb --field "$deb" Depends
  echo "lintian (informational tags shown; an error or warning fails):"
  lintian --display-info --fail-on error,warning "$deb"
  desktop-file-validate ui/resources/trovask.desktop
  appstreamcli validate --no-net packaging/linux/org.example.trovask.metainfo.xml

  sandbox=$(mktemp -d)
  cleanup() {
    as_root env DEBIAN_FRONTEND=noninteractive apt-get remove -y -qq trovask >/dev/null || true
    rm -rf "$sandbox"
  }
  trap cleanup EXIT
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "$deb" >/dev/null
  grep -v '^#' packaging/installed-files.txt | while read -r file; do
    dpkg -S "/usr/$file" >/dev/null
  done
  # The package's triggers registered the package kinds and the entry that opens them.
  for kind in x-unreal-package x-unreal-texture-package x-unreal-sound-package x-unreal-music-package x-unreal-map; do
    test -f "/usr/share/mime/application/$kind.xml"
    grep -q "^application/$kind=.*trovask.desktop" /usr/share/applications/mimeinfo.cache
  done
  man -w trovask trovask-export trovask-install-registry >/dev/null

  # Everything the installed programs read or write stays in the sandbox.
  mkdir -p "$sandbox/home" "$sandbox/game/System" "$sandbox/game/System64"
  printf '#!/bin/sh\n' > "$sandbox/game/System64/ucc-bin-amd64"
  chmod +x "$sandbox/game/System64/ucc-bin-amd64"
  in_sandbox() {
    env -u TROVASK_REGSET HOME="$sandbox/home" XDG_CONFIG_HOME="$sandbox/config" XDG_DATA_HOME="$sandbox/data" \
      TROVASK_REGISTRY="$sandbox/registry.reg" QT_QPA_PLATFORM=offscreen "$@"
  }
  in_sandbox /usr/bin/trovask-install-registry --game "$sandbox/game"
  grep -qF "\"Folder\"=\"$sandbox/game\"" "$sandbox/registry.reg"
  in_sandbox TROVASK_QUIT_WHEN_IDLE=1 timeout 60 /usr/bin/trovask
  echo "installed trovask started and quit"
  # "Open with Trovask": a package file is of our type, the desktop entry opens
  # that type, and the program takes the files as the entry passes them.
  printf 'package' > "$sandbox/game/System/Ambience.uax"
  gio info -a standard::content-type "$sandbox/game/System/Ambience.uax" | grep 'application/x-unreal-sound-package' >/dev/null
  gio mime application/x-unreal-sound-package | grep 'trovask.desktop' >/dev/null
  in_sandbox TROVASK_QUIT_WHEN_IDLE=1 timeout 60 /usr/bin/trovask "$sandbox/game/System/Ambience.uax"
  /usr/bin/trovask --version | grep "^Trovask $(dpkg-deb --field "$deb" Version)\$" >/dev/null
  in_sandbox /usr/bin/trovask-install-registry --help | grep -- '--game DIR' >/dev/null

  cleanup
  trap - EXIT
  if dpkg -S /usr/bin/trovask >/dev/null 2>&1; then
    echo "trovask is still installed after its removal"
    exit 1
  fi
)
echo "== Debian package stage"
set +e
debian_package_stage
stage_status=$?
set -e
if [ "$stage_status" -ne 0 ]; then
  echo "== Debian package stage: FAILED"
  exit "$stage_status"
fi
echo "== Debian package stage: passed"
