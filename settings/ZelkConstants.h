#pragma once

// The maker's settings, shared by its products.

inline constexpr char ZelkWebSite[] = "https://ostrelund.example.org/";
inline constexpr char ZelkCopyright[] = "Copyright \u00A9 2026 Ostrelund";
