#!/usr/bin/env bash
# Round-trips the Windows installer under Wine, in the prefix WINEPREFIX names
# (its server already running): installs silently over a product key that
# already holds a PackageLocation, checks the files, the Start-menu entry, the
# keys (32-bit view) and Add/Remove Programs' entry, starts the installed
# program (offscreen, quitting when idle) and the command-line one, uninstalls
# silently and checks that the program's files and the values the installer
# wrote are gone while the user's logs and values stay; then installs once more
# without the game's key; then, given an older installer, installs that into a
# folder of the user's, changes its values as a user would, upgrades over it
# and checks that the upgrade went into that folder and kept the values.
# Leaves the prefix's registry as it found it.
# Usage: scripts/windows-installer-check.sh SETUP.EXE QT_DIR [OLDER_SETUP.EXE]
# QT_DIR: the Qt for MinGW the program was built with (its offscreen platform).
# The setups are named trovask-VERSION-setup.exe, as the build names them.
set -euo pipefail
setup=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
qt=${2:?the Qt for MinGW folder}
older=${3:+$(cd "$(dirname "$3")" && pwd)/$(basename "$3")}
version_of() { basename "$1" | sed -n 's/^trovask-\(.*\)-setup\.exe$/\1/p'; }
: "${WINEPREFIX:?the Wine prefix to install into}"
wine=$(command -v wine64 || command -v wine || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all
product='HKLM\Software\Ostrelund\Trovask'
game='HKLM\Software\Unreal Technology\Installed Apps\UnrealTournament'
program_dir="$WINEPREFIX/drive_c/Program Files/Trovask"
data_dir="$WINEPREFIX/drive_c/ProgramData/Ostrelund/Trovask"
users_dir="$WINEPREFIX/drive_c/Tools/Trovask" # a folder the user chose for an install
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Trovask'
fail() { echo "windows installer: $*" >&2; exit 1; }
reg() { "$wine" reg "$@" </dev/null 2>/dev/null | tr -d '\r'; }
value() { reg query "$1" /v "$2" "/reg:${3:-32}" | sed -n "s/^ *$2 *REG_[A-Z_]* *//p"; }
shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Trovask.lnk"
# Also what an interrupted run left: an uninstall key remembers which values an
# install wrote, and a later install over it keeps that memory.
cleanup() {
  reg delete "$product" /f /reg:32 >/dev/null || true
  reg delete 'HKLM\Software\Ostrelund' /f /reg:32 >/dev/null || true
  reg delete "$game" /f /reg:32 >/dev/null || true
  reg delete "$uninstall_key" /f /reg:64 >/dev/null || true
  rm -rf "$program_dir" "$data_dir" "$WINEPREFIX/drive_c/ProgramData/Ostrelund" "$shortcut" "$users_dir"
}
# Uninstalls what is installed in the folder given (default: the default one).
uninstall() {
  local dir=${1:-$program_dir}
  "$wine" "$dir/uninstall.exe" /S </dev/null >/dev/null 2>&1 || fail "the uninstaller failed"
  # The uninstaller runs on from a copy of itself, so that it can remove its own file.
  for _ in $(seq 120); do [ -e "$dir" ] || break; sleep 0.5; done
}
trap cleanup EXIT
cleanup

# A value that exists is kept; the game is where its installer put it.
reg add "$product" /v PackageLocation /d 'C:\Mods' /f /reg:32 >/dev/null
reg add "$game" /v Folder /d 'C:\UnrealTournament' /f /reg:32 >/dev/null

"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the installer failed"
for file in trovask.exe trovask-export.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll libstdc++-6.dll libgcc_s_seh-1.dll \
    libwinpthread-1.dll platforms/qwindows.dll uninstall.exe; do
  [ -f "$program_dir/$file" ] || fail "not installed: $file"
done
[ -f "$shortcut" ] || fail "no Start-menu entry"
[ -d "$data_dir" ] || fail "no folder for the logs"
[ "$(value "$product" InstalledPath)" = 'C:\ProgramData\Ostrelund\Trovask\' ] \
  || fail "InstalledPath: '$(value "$product" InstalledPath)'"
[ "$(value "$product" PackageLocation)" = 'C:\Mods' ] || fail "the existing PackageLocation was overwritten"
[ -z "$(value "$product" InstalledPath 64)" ] || fail "the product's key was written in the 64-bit view"

# Add/Remove Programs' entry (64-bit view), its size within a tenth of the files'.
version=$(version_of "$setup")
for field in "DisplayName=Trovask" "DisplayVersion=$version" "Publisher=Ostrelund" \
    "HelpLink=https://trovask.example.org/" 'UninstallString="C:\Program Files\Trovask\uninstall.exe"' \
    'InstallLocation=C:\Program Files\Trovask'; do
  [ "$(value "$uninstall_key" "${field%%=*}" 64)" = "${field#*=}" ] \
    || fail "Add/Remove Programs' ${field%%=*}: '$(value "$uninstall_key" "${field%%=*}" 64)'"
done
estimated=$(($(value "$uninstall_key" EstimatedSize 64)))
actual=$(du -sk "$program_dir" | cut -f1)
[ "$estimated" -gt $((actual * 9 / 10)) ] && [ "$estimated" -lt $((actual * 11 / 10)) ] \
  || fail "Add/Remove Programs' size: $estimated KiB for $actual KiB of files"

# The installed program reads the keys and, as after a fresh install, fills an
# empty package location from the game's folder and stores it at its exit. No
# display here: it takes the offscreen platform from the Qt build (Wine passes
# QT_ variables on only under WINE-prefixed names).
reg add "$product" /v PackageLocation /d '' /f /reg:32 >/dev/null
WINEQT_QPA_PLATFORM=offscreen WINEQT_PLUGIN_PATH="Z:$qt/plugins" TROVASK_QUIT_WHEN_IDLE=1 \
  timeout 120 "$wine" "$program_dir/trovask.exe" </dev/null >/dev/null 2>&1 \
  || fail "the installed program did not start and end by itself"
location='C:\UnrealTournament\System'
[ "$(value "$product" PackageLocation)" = "$location" ] \
  || fail "the installed program stored no package location: '$(value "$product" PackageLocation)'"

# The command-line program runs from its folder on its own (a console program, no Qt).
"$wine" "$program_dir/trovask-export.exe" --version </dev/null 2>/dev/null | tr -d '\r' | grep -q '^trovask-export ' \
  || fail "the installed trovask-export did not run"

echo "a log of the user's" > "$data_dir/Trovask_0123ABCD.log"
uninstall
[ ! -e "$program_dir" ] || fail "left behind: $(cd "$program_dir" && find . | head)"
[ ! -e "$shortcut" ] || fail "the Start-menu entry was left"
[ -f "$data_dir/Trovask_0123ABCD.log" ] || fail "the user's log was removed"
[ -z "$(value "$product" InstalledPath)" ] || fail "the InstalledPath it wrote was left"
[ "$(value "$product" PackageLocation)" = "$location" ] || fail "the user's PackageLocation was removed"

# Without the game the installer says so (a message box, skipped when silent)
# and installs all the same: the keys are the program's, not the game's.
cleanup
"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the installer failed without the game"
[ -f "$program_dir/trovask.exe" ] || fail "not installed without the game"
[ "$(value "$product" InstalledPath)" = 'C:\ProgramData\Ostrelund\Trovask\' ] || fail "no InstalledPath without the game"
uninstall
[ ! -e "$program_dir" ] || fail "left behind after the install without the game"
echo "windows installer: installed, checked and uninstalled; installed without the game"
[ -n "$older" ] || exit 0

# An upgrade: the older version in a folder of the user's, its values changed
# by the user; the newer one, silent and given no folder, replaces it there.
cleanup
reg add "$game" /v Folder /d 'C:\UnrealTournament' /f /reg:32 >/dev/null
"$wine" "$older" /S '/D=C:\Tools\Trovask' </dev/null >/dev/null 2>&1 || fail "the older installer failed"
[ "$(value "$uninstall_key" DisplayVersion 64)" = "$(version_of "$older")" ] || fail "the older version is not installed"
reg add "$product" /v InstalledPath /d 'C:\Logs\' /f /reg:32 >/dev/null
reg add "$product" /v PackageLocation /d 'C:\Mods' /f /reg:32 >/dev/null
"$wine" "$setup" /S </dev/null >/dev/null 2>&1 || fail "the upgrade failed"
[ -f "$users_dir/trovask.exe" ] || fail "the upgrade did not go into the earlier install's folder"
[ ! -e "$program_dir" ] || fail "the upgrade installed a second copy in the default folder"
[ "$(value "$uninstall_key" DisplayVersion 64)" = "$version" ] \
  || fail "after the upgrade Add/Remove Programs shows version '$(value "$uninstall_key" DisplayVersion 64)'"
[ "$(value "$product" InstalledPath)" = 'C:\Logs\' ] || fail "the upgrade changed the user's InstalledPath"
[ "$(value "$product" PackageLocation)" = 'C:\Mods' ] || fail "the upgrade changed the user's PackageLocation"
uninstall "$users_dir"
[ ! -e "$users_dir" ] || fail "left behind after the upgrade's uninstall: $(cd "$users_dir" && find . | head)"
[ -z "$(value "$uninstall_key" DisplayName 64)" ] || fail "Add/Remove Programs' entry was left after the upgrade's uninstall"
echo "windows installer: upgraded over $(version_of "$older") in the user's folder, values kept, uninstalled"
