#pragma once

// The product's own settings: its registry key and values, and what the About
// box shows about it.

// The product's title: the windows' and the log files' name.
inline constexpr char ApplicationTitle[] = "Trovask";

// Beneath HKEY_LOCAL_MACHINE.
inline constexpr char TrovaskRegistryKey[] = "Software\\Ostrelund\\Trovask\\";
inline constexpr char InstalledPathValue[] = "InstalledPath";
inline constexpr char PackageLocationValue[] = "PackageLocation";

inline constexpr char TrovaskWebPage[] = "https://trovask.example.org/";
