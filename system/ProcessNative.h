#pragma once

// The platform side of TProcess: one call per operation on a child. The
// checks, messages and state rules stay in Process.cpp; these calls carry out
// an operation and report the platform's error code.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/Process.h"

using TChildPtr = std::unique_ptr<TChild, TChildCloser>;

// What to start; the program and working folder as the caller set them.
struct TLaunch {
    const std::string& Program;
    const std::vector<std::string>& Arguments;
    const std::string& WorkingFolder;
    const TEnvironmentVariables& Environment; // set on top of this program's environment
    bool InheritHandles;
    bool StdHandlesSet;
    THandle StdOutput;
    THandle StdError;
};

// Starts a child; on failure returns null and sets error to the platform's code.
TChildPtr StartChild(const TLaunch& launch, std::uint32_t& error);

// Waits up to timeout milliseconds for the child to end. False only when the
// time ran out; a failed wait counts as an end.
bool WaitForChild(TChild& child, std::uint32_t timeout);

// The child's exit code (see TProcess::GetExitCode) and how it ended. On
// failure returns false and sets error to the platform's code.
bool QueryChildExitCode(TChild& child, std::uint32_t& exitCode, std::uint32_t& error);
bool QueryChildEnd(TChild& child, TProcessEnd& end, std::uint32_t& error);

void TerminateChild(TChild& child, std::uint32_t exitCode) noexcept;
void StopChild(TChild& child) noexcept;
std::uint32_t ChildId(const TChild& child);
