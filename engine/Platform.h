#pragma once

#include <cstdint>

// The file-system path delimiter: '/' on Linux, '\\' on Windows.
extern const char PathDelim;

// The characters besides PathDelim that end a file name's extension: the
// drive delimiter ":" on Windows; none on Linux.
extern const char* const ExtensionStops;

// A platform handle as TProcess takes it for the child's standard streams:
// a file descriptor on Linux, a HANDLE on Windows.
using THandle = std::intptr_t;

// The "no handle" value of this platform (-1 on Linux, 0 on Windows).
extern const THandle NullHandle;
