#!/usr/bin/env bash
# Builds Qt for Windows (MinGW-w64) from Debian's own qt6-base source, of the
# version the Linux build uses, and installs it into a cache folder outside the
# source tree, keyed by that version and this configuration. Does nothing when
# that cache is complete. Prints the cache folder as its last line.
#
# Only what the program and its tests need: Core, Gui, Widgets, Test, the
# windows and offscreen platform plugins and the Windows styles. Off: OpenGL,
# Vulkan, Direct2D, network, SQL, D-Bus, printing, XML, concurrent, tablet
# input, the image formats but PNG and ICO, Markdown, PDF, the examples and
# tests, and DirectWrite 3's font database, which Qt builds only with Direct2D
# (the windows plugin takes the GDI one).
#
# Usage: scripts/qt-mingw.sh            (TROVASK_QT_MINGW_CACHE sets the parent folder)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/scripts/deps.sh" >&2

version=$(dpkg-query -W -f='${source:Version}' qt6-base-dev)   # e.g. 6.4.2+dfsg-10
upstream=${version%%+*}
upstream=${upstream%%-*}
options=(
  -DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
  -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
  -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF -DFEATURE_direct2d=OFF -DFEATURE_directwrite3=OFF
  -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_printsupport=OFF
  -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_tabletevent=OFF
  -DFEATURE_jpeg=OFF -DFEATURE_gif=OFF
  -DFEATURE_textmarkdownreader=OFF -DFEATURE_textmarkdownwriter=OFF -DFEATURE_pdf=OFF
  -DFEATURE_zstd=OFF -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF
  -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_freetype=OFF -DFEATURE_system_png=OFF
)
compiler=$(x86_64-w64-mingw32-g++-posix -dumpfullversion)
key=$(printf '%s\n' "$version" "$compiler" "${options[@]}" | sha256sum | cut -c1-12)
parent=${TROVASK_QT_MINGW_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/trovask}
prefix="$parent/qt-mingw-$upstream-$key"
stamp="$prefix/.complete"
if [ -f "$stamp" ]; then
  echo "$prefix"
  exit 0
fi

work="$prefix.work"
rm -rf "$prefix" "$work"
mkdir -p "$work/apt/lists/partial" "$work/apt/archives/partial"
trap 'rm -rf "$work"' EXIT

# Debian's source, fetched through a sources list of our own: the system's lists stay untouched.
cat > "$work/apt/sources.list" <<EOF
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian-security bookworm-security main
deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm-updates main
EOF
apt_private=(-o Dir::Etc::SourceList="$work/apt/sources.list" -o Dir::Etc::SourceParts=/dev/null
             -o Dir::State::Lists="$work/apt/lists" -o Dir::Cache::Archives="$work/apt/archives"
             -o Dir::Cache::pkgcache="" -o Dir::Cache::srcpkgcache="" -o APT::Sandbox::User=root)
echo "== Qt for MinGW: fetching Debian's qt6-base $version source" >&2
apt-get "${apt_private[@]}" update -qq >&2
(cd "$work" && apt-get "${apt_private[@]}" source -qq "qt6-base=$version" >&2)
source_dir=$(find "$work" -mindepth 1 -maxdepth 1 -type d -name "qt6-base-*" | head -n 1)

echo "== Qt for MinGW: configuring" >&2
start=$SECONDS
launcher=()
command -v ccache >/dev/null && launcher=(-DQT_USE_CCACHE=ON)
# The compilers only: the program's toolchain file adds -static and Wine, which Qt's DLLs want neither of.
cmake -S "$source_dir" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$repo/cmake/mingw-w64-x86_64-compilers.cmake" \
  -DCMAKE_FIND_ROOT_PATH_MODE_PACKAGE=ONLY \
  -DCMAKE_INSTALL_PREFIX="$prefix" "${launcher[@]}" "${options[@]}" >"$work/configure.log" 2>&1 \
  || { tail -n 60 "$work/configure.log" >&2; exit 1; }
echo "== Qt for MinGW: configured in $((SECONDS - start)) s; building" >&2
# Qt's build prints thousands of warnings: they go to a log, a step count every hundred steps to the terminal.
cmake --build "$work/build" -j "$(nproc)" 2>&1 | tee "$work/build.log" \
  | awk '/^\[[0-9]+\/[0-9]+\]/ { split(substr($1, 2, length($1) - 2), step, "/"); if (step[1] % 100 == 0) print "   Qt: " step[1] "/" step[2]; fflush() }' >&2 \
  || { tail -n 60 "$work/build.log" >&2; exit 1; }
cmake --install "$work/build" >/dev/null
touch "$stamp"
echo "== Qt for MinGW: built and installed in $((SECONDS - start)) s" >&2
echo "$prefix"
