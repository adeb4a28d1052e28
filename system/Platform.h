#pragma once

#include <cstdint>

// A platform handle as TProcess takes it for the child's standard streams:
// a file descriptor on Linux, a HANDLE on Windows.
using THandle = std::intptr_t;

// This platform's constants. They are compile-time values, so they are
// spelled out here for both platforms rather than in the platform files.
#ifdef _WIN32
// The file-system path delimiter.
constexpr char PathDelim = '\\';
// The characters besides PathDelim that end a file name's extension: the drive delimiter.
constexpr const char* ExtensionStops = ":";
// The "no handle" value.
constexpr THandle NullHandle = 0;
#else
constexpr char PathDelim = '/';
constexpr const char* ExtensionStops = "";
constexpr THandle NullHandle = -1;
#endif
