// Windows: CreateProcessA and the Win32 process calls. The child runs in a
// job object of its own, so that Stop reaches every process it starts.
#include "system/ProcessNative.h"

#include <windows.h>

#include <csignal>
#include <string>
#include <vector>

#include "system/CommandLine.h"

// What Windows keeps about a started child: its handles.
class TChild {
public:
    HANDLE Process = nullptr;
    DWORD Id = 0;
    HANDLE Job = nullptr; // null when the child could not be put into a job
    bool Ended = false;   // seen ended by a wait: there is nothing left to terminate
};

namespace {

// The exit code of processes that Stop ends: what a console program ended
// by Ctrl+C reports.
constexpr UINT StoppedExitCode = 0xC000013Au;
// How long Stop waits for the child to be gone.
constexpr DWORD StopWaitMs = 2000;

HANDLE AsHandle(THandle handle) { return reinterpret_cast<HANDLE>(handle); }

const char* NullIfEmpty(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// The child's environment block ("NAME=value" strings, each ending in a NUL,
// then one more): empty, which passes on this program's own, when no variable is set.
std::vector<char> EnvironmentBlock(const TEnvironmentVariables& variables) {
    std::vector<char> block;
    if (variables.empty()) return block;
    for (const std::string& entry : EnvironmentWith(variables)) {
        block.insert(block.end(), entry.begin(), entry.end());
        block.push_back('\0');
    }
    block.push_back('\0');
    return block;
}

// The child starts suspended, joins its job, and only then runs, so that
// nothing it starts can escape the job.
bool RunInJob(TChild& child, HANDLE thread) {
    child.Job = CreateJobObjectA(nullptr, nullptr);
    if (child.Job && !AssignProcessToJobObject(child.Job, child.Process)) {
        CloseHandle(child.Job); // nested jobs refused (old Windows): Stop then ends the child alone
        child.Job = nullptr;
    }
    return ResumeThread(thread) != static_cast<DWORD>(-1);
}

// A handle's inheritable duplicate for one start, closed after it. The
// caller's own handles stay uninheritable: a child started later, while
// several run at once, then never holds another child's output.
class TInheritableCopy {
public:
    explicit TInheritableCopy(HANDLE handle) {
        if (!handle) return;
        const HANDLE self = GetCurrentProcess();
        FOwned = DuplicateHandle(self, handle, self, &FCopy, 0, TRUE, DUPLICATE_SAME_ACCESS);
        if (!FOwned) FCopy = handle; // the start then fails or passes the handle as it is
    }
    ~TInheritableCopy() {
        if (FOwned) CloseHandle(FCopy);
    }
    TInheritableCopy(const TInheritableCopy&) = delete;
    TInheritableCopy& operator=(const TInheritableCopy&) = delete;
    HANDLE Get() const { return FCopy; }

private:
    HANDLE FCopy = nullptr;
    bool FOwned = false;
};

} // namespace

void TChildCloser::operator()(TChild* child) const noexcept {
    CloseHandle(child->Process);
    if (child->Job) CloseHandle(child->Job);
    delete child;
}

TChildPtr StartChild(const TLaunch& launch, std::uint32_t& error) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    const TInheritableCopy output(launch.StdHandlesSet ? AsHandle(launch.StdOutput) : nullptr);
    const TInheritableCopy errors(launch.StdHandlesSet ? AsHandle(launch.StdError) : nullptr);
    if (launch.StdHandlesSet) {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = output.Get();
        startup.hStdError = errors.Get();
    }
    // The call takes the command line as writable text. The program is named
    // apart from it too, so that no blank in its path lets another file run.
    std::string line = JoinCommandLine(launch.Program, launch.Arguments);
    std::vector<char> commandLine(line.begin(), line.end());
    commandLine.push_back('\0');

    std::vector<char> environment = EnvironmentBlock(launch.Environment);

    // Detached: the tool, a console program, gets no console. Started from a
    // program with windows it would get one of its own, with a window over
    // ours, and the console's host, started by the tool with the tool's
    // handles, holds the capture file a moment after the tool has ended. The
    // standard handles set above still reach it.
    PROCESS_INFORMATION created{};
    const BOOL inheritHandles = launch.InheritHandles ? ~BOOL(0) : BOOL(0);
    if (!CreateProcessA(NullIfEmpty(launch.Program), commandLine.data(), nullptr, nullptr, inheritHandles,
                        CREATE_SUSPENDED | DETACHED_PROCESS, environment.empty() ? nullptr : environment.data(),
                        NullIfEmpty(launch.WorkingFolder), &startup, &created)) {
        error = GetLastError();
        return nullptr;
    }
    TChildPtr child(new TChild());
    child->Process = created.hProcess;
    child->Id = created.dwProcessId;
    const bool running = RunInJob(*child, created.hThread);
    if (!running) {
        error = GetLastError();
        TerminateProcess(created.hProcess, StoppedExitCode);
        child.reset();
    }
    CloseHandle(created.hThread);
    return child;
}

bool WaitForChild(TChild& child, std::uint32_t timeout) {
    if (child.Ended) return true;
    const DWORD result = WaitForSingleObject(child.Process, timeout);
    child.Ended = result == WAIT_OBJECT_0;
    return result != WAIT_TIMEOUT;
}

bool QueryChildExitCode(TChild& child, std::uint32_t& exitCode, std::uint32_t& error) {
    DWORD code = 0;
    if (!GetExitCodeProcess(child.Process, &code)) {
        error = GetLastError();
        return false;
    }
    exitCode = code;
    return true;
}

// A child may end with the still-running code itself, so whether it runs is
// asked of its handle.
bool QueryChildEnd(TChild& child, TProcessEnd& end, std::uint32_t& error) {
    end = TProcessEnd();
    if (!child.Ended && WaitForSingleObject(child.Process, 0) == WAIT_TIMEOUT) return true;
    if (!QueryChildExitCode(child, end.ExitCode, error)) return false;
    end.Kind = TProcessEnd::TKind::Exited;
    return true;
}

void TerminateChild(TChild& child, std::uint32_t exitCode) noexcept {
    if (!child.Ended) TerminateProcess(child.Process, exitCode);
}

void StopChild(TChild& child) noexcept {
    if (!child.Job || !TerminateJobObject(child.Job, StoppedExitCode)) TerminateProcess(child.Process, StoppedExitCode);
    WaitForSingleObject(child.Process, StopWaitMs);
}

std::uint32_t ChildId(const TChild& child) { return child.Id; }

// The C runtime's signals, the only ones Windows has.
std::string SignalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT (Interrupt)";
        case SIGILL:
            return "SIGILL (Illegal instruction)";
        case SIGFPE:
            return "SIGFPE (Floating-point exception)";
        case SIGSEGV:
            return "SIGSEGV (Segmentation fault)";
        case SIGTERM:
            return "SIGTERM (Terminated)";
        case SIGABRT:
            return "SIGABRT (Aborted)";
        default:
            return "signal " + std::to_string(signal);
    }
}
