#pragma once

// The product's own settings: its registry key and values, and what the About
// box shows about it.

// Beneath HKEY_LOCAL_MACHINE.
inline constexpr char TrovaskRegistryKey[] = "Software\\Ostrelund\\Trovask\\";
inline constexpr char InstalledPathValue[] = "InstalledPath";
inline constexpr char PackageLocationValue[] = "PackageLocation";

// The game's key, written by the game's installer.
inline constexpr char GameRegistryKey[] = "Software\\Unreal Technology\\Installed Apps\\UnrealTournament\\";
inline constexpr char GameFolderValue[] = "Folder";

inline constexpr char TrovaskWebPage[] = "https://trovask.example.org/";
inline constexpr char TrovaskVersionText[] = "Version 1.0.0";
