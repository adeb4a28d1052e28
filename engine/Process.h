#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Exception.h"
#include "engine/Platform.h"

class EProcessError : public Exception {
public:
    using Exception::Exception;
};
class EProcessNotStarted : public EProcessError {
public:
    using EProcessError::EProcessError;
};
class EProcessAlreadyStarted : public EProcessError {
public:
    using EProcessError::EProcessError;
};

// Win32's values for waits, exit codes and startup flags, under Win32's names
// with a prefix: <windows.h> defines the plain names as macros, and this header
// must also compile after it.
constexpr std::uint32_t PROCESS_INFINITE = 0xFFFFFFFFu;
constexpr std::uint32_t PROCESS_STILL_ACTIVE = 259;
constexpr std::uint32_t PROCESS_STARTF_USESTDHANDLES = 0x00000100u;

// The startup information handed to the platform's process creation.
struct TStartupInfo {
    std::uint32_t cb = 68;
    std::uint32_t dwFlags = 0;
    THandle hStdInput = NullHandle;
    THandle hStdOutput = NullHandle;
    THandle hStdError = NullHandle;
};

// Filled when a child starts: its process and thread handles and identifiers.
struct TProcessInformation {
    THandle hProcess = NullHandle;
    THandle hThread = NullHandle;
    std::uint32_t dwProcessId = 0;
    std::uint32_t dwThreadId = 0;
};

// Where a program that the command line names is really found, for a caller
// that knows more about that program than its name: the name (as the line
// gives it) stands for the first of Files that is an executable regular file.
// Used where the platform starts a program file with an argument vector
// (Linux); Windows process creation finds the program by its own rules.
struct TProgramRule {
    std::string Name;               // empty: no rule
    std::vector<std::string> Files; // in the order they are tried
};

class TProcessNative; // the platform's extra state about a started child
struct TProcessNativeDeleter {
    void operator()(TProcessNative* native) const noexcept;
};

// Starts one child program from a command line, hands it standard handles,
// waits for it, reads its exit code and can terminate it.
class TProcess {
public:
    TProcess();
    virtual ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // Settings, set before Execute; each named as its field without the F.
    // The attributes are SECURITY_ATTRIBUTES* on Windows and unused on Linux;
    // the environment is a "name=value\0...\0\0" block, null for the caller's.
    bool TerminateOnFree() const { return FTerminateOnFree; }
    void SetTerminateOnFree(bool value) { FTerminateOnFree = value; }
    void SetApplicationName(const std::string& value) { FApplicationName = value; }
    void SetCommandLine(const std::string& value) { FCommandLine = value; }
    void SetProcessAttributes(const void* value) { FProcessAttributes = value; }
    void SetThreadAttributes(const void* value) { FThreadAttributes = value; }
    bool InheritHandles() const { return FInheritHandles; }
    void SetInheritHandles(bool value) { FInheritHandles = value; }
    void SetCreationFlags(std::uint32_t value) { FCreationFlags = value; }
    const char* Environment() const { return FEnvironment; }
    void SetEnvironment(const char* value) { FEnvironment = value; }
    void SetCurrentDirectory(const std::string& value) { FCurrentDirectory = value; }
    void SetProgramRule(const TProgramRule& value) { FProgramRule = value; }

    const TStartupInfo& StartupInfo() const { return FStartupInfo; }
    const TProcessInformation& ProcessInfo() const { return FProcessInfo; }

    void SetStdOutput(THandle handle);
    void SetStdError(THandle handle);
    void Execute();
    bool WaitFor(std::uint32_t timeout);
    std::uint32_t GetExitCode();
    void Terminate(std::uint32_t exitCode) noexcept;
    void CloseHandles() noexcept;

private:
    bool Started() const { return FProcessInfo.hProcess != NullHandle; }

    bool FTerminateOnFree = true;
    TStartupInfo FStartupInfo;
    TProcessInformation FProcessInfo;
    std::string FApplicationName;
    std::string FCommandLine;
    const void* FProcessAttributes = nullptr;
    const void* FThreadAttributes = nullptr;
    bool FInheritHandles = false;
    std::uint32_t FCreationFlags = 0;
    const char* FEnvironment = nullptr;
    std::string FCurrentDirectory;
    TProgramRule FProgramRule;
    std::unique_ptr<TProcessNative, TProcessNativeDeleter> FNative;
};
