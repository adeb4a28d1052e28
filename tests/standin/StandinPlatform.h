#pragma once

#include <string>
#include <utility>
#include <vector>

// What the stand-in needs from the platform.

// Makes the standard streams pass bytes through unchanged (no CR added before LF).
void UseBinaryStreams();

// The handles open in this process, each with its number and the file it
// refers to: "none" for an unset standard handle, "?" when no file is known.
// 0, 1 and 2 are the standard input, output and error.
std::vector<std::pair<long long, std::string>> OpenHandles();

// Deletes the file that standard output goes to.
void RemoveOwnOutput();

// Leaves a background process that inherits standard output and runs
// "<self> linger ms": a copy of this program started so on Windows, this
// program's fork on Linux, which runs the same (in a session of its own
// with UCC_STANDIN_LINGER_SETSID=1). Returns its process
// identifier, -1 when it could not be started.
long long StartLingering(const std::string& self, long ms);
