#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "system/Platform.h"

// What the tests need from the platform they run on.

// True where Linux-only tests run. A test that checks what only Linux has
// starts with TROVASK_LINUX_ONLY("why"); elsewhere it reports itself skipped.
// TROVASK_WINDOWS_ONLY("why") is its mirror.
extern const bool RunsOnLinux;
#define TROVASK_LINUX_ONLY(reason) \
    if (!RunsOnLinux) GTEST_SKIP() << "Linux only: " << reason
#define TROVASK_WINDOWS_ONLY(reason) \
    if (RunsOnLinux) GTEST_SKIP() << "Windows only: " << reason

// What work returns, worked out in a child process that an alarm ends after
// seconds, so that work that blocks fails the test instead of hanging it;
// none when the child did not end so. Windows: work runs here, unlimited.
std::optional<std::string> InChildWithin(int seconds, const std::function<std::string()>& work);

// Makes a FIFO of that name (Linux; Windows has none, and the test fails).
void MakeFifo(const std::string& name);

// Makes standard output pass bytes unchanged (Windows adds CR before LF otherwise).
void UseBinaryStandardOutput();

void SetEnvironmentValue(const std::string& name, const std::string& value);
void UnsetEnvironmentValue(const std::string& name);

// Installs the ucc stand-in as the program a command line names with `program`:
// a symbolic link there on Linux, a copy named program + ".exe" on Windows.
// Returns the file made.
std::filesystem::path InstallStandin(const std::filesystem::path& program);
// The separator of folders in PATH.
extern const char PathListSeparator;

// Failures a test brings about, with the platform's message and error code.
enum class TFailure {
    MissingFile,         // opening a file that does not exist
    MissingFolderInPath, // opening a file in a folder that does not exist
    FolderReadAsFile,    // reading a folder as a file
    MissingProgram,      // starting a program that does not exist
    MissingStartFolder,  // starting a program in a folder that does not exist
    NotAProgram,         // starting a plain text file
    HeldByWriter,        // reading a file that another handle holds open for writing
};
std::string FailureMessage(TFailure failure);
std::uint32_t FailureCode(TFailure failure);

// What the stand-in reports for a standard handle that was not set.
extern const char* const UnsetStandardHandle;

// A file opened for writing, for a child's standard handle; inheritable by
// child processes or not.
THandle OpenForChild(const std::string& name, bool inheritable);
void CloseForChild(THandle handle);

// A child process by its identifier: gone altogether, running, or ended but
// still held (a zombie on Linux, a process object with open handles on Windows).
enum class TChildState { Gone, Running, Ended };
TChildState ChildState(std::uint32_t pid);

// Ways for someone other than TProcess to end a running process, each with the
// exit code the process then has.
struct TOutsideEnd {
    const char* Name;
    std::uint32_t ExitCode;
    std::function<void(std::uint32_t pid)> End;
};
std::vector<TOutsideEnd> OutsideEnds();

// The exit code of a child that TProcess::Stop ended while it ran: SIGTERM's
// on Linux, STATUS_CONTROL_C_EXIT on Windows.
extern const std::uint32_t StoppedExitCode;

// True when this process has a child process left, running or not yet collected.
bool ChildProcessLeft();

// The ways the system asks this program to end, each sent to this process
// (Linux: SIGTERM, SIGINT, SIGHUP); none where the system has no such requests.
struct TQuitRequest {
    const char* Name;
    int Signal;
    std::function<void()> Send;
};
std::vector<TQuitRequest> QuitRequests();
