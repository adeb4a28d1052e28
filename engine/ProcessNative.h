#pragma once

// The platform side of TProcess: one thin call per platform operation. The
// checks, messages and state rules stay in Process.cpp; these calls only
// carry out an operation on a child and report the platform's error code.

#include <cstdint>
#include <memory>

#include "engine/Process.h"

using TProcessNativePtr = std::unique_ptr<TProcessNative, TProcessNativeDeleter>;

// The arguments of process creation; empty texts are already null.
struct TCreateProcessArgs {
    const char* ApplicationName;
    const char* CommandLine;
    const void* ProcessAttributes;
    const void* ThreadAttributes;
    bool InheritHandles;
    std::uint32_t CreationFlags;
    const char* Environment;
    const char* CurrentDirectory;
    const TStartupInfo& StartupInfo;
    const TProgramRule& ProgramRule;
};

// Starts a child. On success fills info and native and returns true; on
// failure leaves them alone and sets error to the platform's error code.
bool NativeCreateProcess(const TCreateProcessArgs& args, TProcessInformation& info,
                         TProcessNativePtr& native, std::uint32_t& error);

// Waits up to timeout milliseconds (PROCESS_INFINITE: without limit) for the child to
// end. False only when the time ran out; a failed wait counts as an end.
bool NativeWaitForProcess(const TProcessInformation& info, TProcessNative* native,
                          std::uint32_t timeout);

// The child's exit code, PROCESS_STILL_ACTIVE while it runs. On failure returns false
// and sets error to the platform's error code.
bool NativeGetExitCodeProcess(const TProcessInformation& info, TProcessNative* native,
                              std::uint32_t& exitCode, std::uint32_t& error);

// Ends a running child with exitCode; one that has ended keeps its own code.
void NativeTerminateProcess(const TProcessInformation& info, TProcessNative* native,
                            std::uint32_t exitCode) noexcept;

// Closes the thread handle.
void NativeCloseThreadHandle(THandle thread) noexcept;

// Closes the process handle and drops what the platform holds about the
// child; the child itself runs on.
void NativeCloseProcessHandle(THandle process, TProcessNativePtr& native) noexcept;
