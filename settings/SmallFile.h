#pragma once

#include <cstddef>
#include <optional>
#include <string>

// The bytes of a small regular file that others write (another program's
// settings), read without ever blocking on what stands under its name; none
// when it is missing, unreadable, not a regular file (a FIFO, a device, a
// folder) or larger than maxBytes.
std::optional<std::string> ReadSmallRegularFile(const std::string& fileName, std::size_t maxBytes);
