#pragma once

// The game's key, written by the game's installer, beneath HKEY_LOCAL_MACHINE.
inline constexpr char GameRegistryKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament\\";
inline constexpr char GameFolderValue[] = "Folder";
