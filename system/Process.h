#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "system/Environment.h"
#include "system/Exception.h"
#include "system/Platform.h"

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

// Win32's values for waits and exit codes, under Win32's names with a prefix:
// <windows.h> defines the plain names as macros, and this header must also
// compile after it.
constexpr std::uint32_t PROCESS_INFINITE = 0xFFFFFFFFu;
constexpr std::uint32_t PROCESS_STILL_ACTIVE = 259;

// How a child ended, or that it still runs.
struct TProcessEnd {
    enum class TKind { Running, Exited, Signalled };
    TKind Kind = TKind::Running;
    std::uint32_t ExitCode = 0; // Exited: the code it ended with (on Windows also the code it was ended with)
    int Signal = 0;             // Signalled (Linux only): the signal that ended it
};

// A signal's short name and its description: "SIGSEGV (Segmentation fault)";
// "signal N" for a number the platform does not know.
std::string SignalName(int signal);

class TChild; // the platform's side of a started child
struct TChildCloser {
    void operator()(TChild* child) const noexcept;
};

// Runs one program with an argument vector in a working folder, with a handle
// as its standard output and error; waits for it, tells how it ended, and can
// terminate it or stop it together with everything it started.
class TProcess {
public:
    TProcess();
    ~TProcess();
    TProcess(const TProcess&) = delete;
    TProcess& operator=(const TProcess&) = delete;

    // Settings, read by Execute and kept for the next one.
    bool TerminateOnFree() const { return FTerminateOnFree; }
    void SetTerminateOnFree(bool value) { FTerminateOnFree = value; }
    // Whether the child also gets the handles this program opened inheritable.
    bool InheritHandles() const { return FInheritHandles; }
    void SetInheritHandles(bool value) { FInheritHandles = value; }
    // The program file. A relative name is taken against this program's
    // current folder at Execute, not against the working folder.
    void SetProgram(const std::string& value) { FProgram = value; }
    // The arguments after the program's own name, each handed over as it is.
    void SetArguments(const std::vector<std::string>& value) { FArguments = value; }
    // The folder the child starts in; empty: this program's current folder.
    void SetWorkingFolder(const std::string& value) { FWorkingFolder = value; }
    // Variables the child gets on top of this program's environment, each in
    // place of the one of its name; none: this program's environment as it is.
    void SetEnvironment(const TEnvironmentVariables& value) { FEnvironment = value; }
    // Once either is set, the child gets exactly three standard streams: the
    // handles set, and nothing (Linux: /dev/null) for input and an unset one.
    void SetStdOutput(THandle handle);
    void SetStdError(THandle handle);

    void Execute();
    // False only when timeout milliseconds (PROCESS_INFINITE: no limit) ran out.
    bool WaitFor(std::uint32_t timeout);
    // PROCESS_STILL_ACTIVE while the child runs. On Linux a child ended by a
    // signal gives 128 plus its number, or the code Terminate was given.
    std::uint32_t GetExitCode();
    TProcessEnd HowItEnded();
    // Ends the child alone with exitCode; one that has ended keeps its own code.
    void Terminate(std::uint32_t exitCode) noexcept;
    // Ends the child and every process it started, and returns once the child
    // has ended. Linux: SIGTERM to its process group and to every process
    // whose environment holds the child's tag (what left the group and
    // session), SIGKILL to what is left of them after a short grace.
    // Windows: its job ends them all at once with STATUS_CONTROL_C_EXIT.
    void Stop() noexcept;
    // Lets the child go: waits for it and its exit code are no longer
    // possible, the child itself runs on. The settings stay.
    void CloseHandles() noexcept;
    // The child's process identifier; 0 when none is held.
    std::uint32_t ProcessId() const;

private:
    bool FTerminateOnFree = true;
    bool FInheritHandles = false;
    std::string FProgram;
    std::vector<std::string> FArguments;
    std::string FWorkingFolder;
    TEnvironmentVariables FEnvironment;
    bool FStdHandlesSet = false;
    THandle FStdOutput = NullHandle;
    THandle FStdError = NullHandle;
    std::unique_ptr<TChild, TChildCloser> FChild;
};
