#pragma once

// The product's own settings: its registry key and values, and what the About
// box shows about it.

// The product's title: the windows' and the log files' name.
inline constexpr char ApplicationTitle[] = "Trovask";

// Beneath HKEY_LOCAL_MACHINE, and beneath HKEY_CURRENT_USER for the user's own values.
inline constexpr char TrovaskRegistryKey[] = "Software\\Ostrelund\\Trovask\\";
inline constexpr char InstalledPathValue[] = "InstalledPath";
inline constexpr char PackageLocationValue[] = "PackageLocation";
// The root of default destinations the user chose; this user's own value.
inline constexpr char ExportFolderValue[] = "ExportFolder";

inline constexpr char TrovaskWebPage[] = "https://trovask.example.org/";
