#!/usr/bin/env bash
# Lays out a self-contained game installation for trying Trovask out:
#   SANDBOX/Game/System/ucc     the stand-in for the game's tool (a symlink)
#   SANDBOX/Game/System/*.u     a few package files (any bytes)
#   SANDBOX/Trovask/            InstalledPath: the logs and capture files
#   SANDBOX/registry.reg        the registry store naming all of them
# Usage: scripts/demo-sandbox.sh SANDBOX STANDIN
# SANDBOX is made afresh; STANDIN is the built ucc_standin program.
set -euo pipefail
sandbox=$1
standin=$2
[ -x "$standin" ] || { echo "demo-sandbox: no stand-in tool at $standin" >&2; exit 1; }

# The store keeps backslashes and quotes escaped.
reg_text() { local s=${1//\\/\\\\}; printf '"%s"' "${s//\"/\\\"}"; }

rm -rf "$sandbox"
mkdir -p "$sandbox/Game/System" "$sandbox/Trovask"
sandbox=$(cd "$sandbox" && pwd)
ln -s "$(cd "$(dirname "$standin")" && pwd)/$(basename "$standin")" "$sandbox/Game/System/ucc"
for package in Core Engine UnrealShare Botpack; do
  head -c 2048 /dev/urandom > "$sandbox/Game/System/$package.u"
done

cat > "$sandbox/registry.reg" <<REG
Windows Registry Editor Version 5.00

[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]
"InstalledPath"=$(reg_text "$sandbox/Trovask/")
"PackageLocation"=$(reg_text "$sandbox/Game/System")

[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]
"Folder"=$(reg_text "$sandbox/Game")
REG
