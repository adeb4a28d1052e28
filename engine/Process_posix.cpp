// Linux: posix_spawn starts the child (never through a shell) and a process
// file descriptor stands for the process handle.
#include "engine/ProcessNative.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "engine/CommandLine.h"
#include "engine/RetryInterrupted.h"

extern char** environ;

// What Linux keeps about a child beyond its process descriptor.
class TProcessNative {
public:
    bool Collected = false;      // reaped; ExitCode holds how it ended
    std::uint32_t ExitCode = 0;
    bool Killed = false;         // Terminate sent SIGKILL while it still ran
    std::uint32_t KillCode = 0;  // the exit code that kill stands for
};

void TProcessNativeDeleter::operator()(TProcessNative* native) const noexcept { delete native; }

namespace {

template <typename TAction>
class TAtScopeExit {
public:
    explicit TAtScopeExit(TAction action) : FAction(action) {}
    ~TAtScopeExit() { FAction(); }
    TAtScopeExit(const TAtScopeExit&) = delete;
    TAtScopeExit& operator=(const TAtScopeExit&) = delete;

private:
    TAction FAction;
};

int PidfdOpen(pid_t pid) { return static_cast<int>(syscall(SYS_pidfd_open, pid, 0)); }

int PidfdKill(THandle pidfd) {
    return static_cast<int>(syscall(SYS_pidfd_send_signal, static_cast<int>(pidfd), SIGKILL, nullptr, 0));
}

// ---- Finding the program, as Windows process creation finds it

// A name of PATH_MAX characters or more, or one whose last part is longer
// than NAME_MAX, names no file. Checked before anything is built from the
// name, this keeps every try of a long command line's prefixes cheap.
bool NamesNoFile(const std::string& name) {
    if (name.size() >= PATH_MAX) return true;
    const std::size_t slash = name.rfind('/');
    return name.size() - (slash == std::string::npos ? 0 : slash + 1) > NAME_MAX;
}

// The child changes folder before it loads the program, so a relative name is
// fixed against the caller's folder, where the caller meant it.
std::string AgainstCallersFolder(const std::string& name) {
    if (name.front() == '/') return name;
    char folder[PATH_MAX];
    if (!getcwd(folder, sizeof folder)) return name;
    return std::string(folder) + '/' + name;
}

// Looks for programs, noting whether it met a file that it may not run, so
// that finding nothing can say so (EACCES) rather than report nothing (ENOENT).
class TProgramLookup {
public:
    // The path as the child will load it if it is an executable regular file; empty otherwise.
    std::string ExecutableAt(const std::string& path) {
        if (path.empty() || NamesNoFile(path)) return {};
        std::string absolute = AgainstCallersFolder(path);
        struct stat status;
        if (stat(absolute.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return {};
        if (faccessat(AT_FDCWD, absolute.c_str(), X_OK, AT_EACCESS) != 0) {
            FMetNonExecutable = true;
            return {};
        }
        return absolute;
    }

    // A name with a folder part is a path; a bare name is looked for along PATH.
    std::string FindProgram(const std::string& name) {
        if (name.empty() || NamesNoFile(name)) return {};
        if (name.find('/') != std::string::npos) return ExecutableAt(name);
        const char* searchPath = std::getenv("PATH");
        const std::string folders = searchPath ? searchPath : "";
        for (std::size_t start = 0; start <= folders.size();) {
            const std::size_t end = std::min(folders.find(':', start), folders.size());
            const std::string folder = folders.substr(start, end - start);
            if (!folder.empty()) {
                std::string found = ExecutableAt(folder + '/' + name);
                if (!found.empty()) return found;
            }
            start = end + 1;
        }
        return {};
    }

    std::string FirstExecutable(const std::vector<std::string>& files) {
        for (const std::string& file : files) {
            std::string found = ExecutableAt(file);
            if (!found.empty()) return found;
        }
        return {};
    }

    // The error of a lookup that found nothing.
    int NothingFound() const { return FMetNonExecutable ? EACCES : ENOENT; }

private:
    bool FMetNonExecutable = false;
};

struct TLaunch {
    std::string Program;
    std::vector<std::string> Arguments;
};

void TakeArguments(TLaunch& launch, std::string name, const std::string& line, std::size_t argumentsStart) {
    launch.Arguments = {std::move(name)};
    for (std::string& argument : SplitArguments(line.substr(argumentsStart)))
        launch.Arguments.push_back(std::move(argument));
}

// The file to run and its argument vector; returns 0, or the errno of finding
// no program. When the line names the rule's program, the rule alone says
// which file that is, so that no shorter blank-joined prefix can stand in for
// it; the child then sees the file that runs as its name.
int PlanLaunch(const TCreateProcessArgs& args, TLaunch& launch) {
    const std::string line = args.CommandLine ? args.CommandLine : "";
    if (args.ApplicationName) {
        launch.Program = AgainstCallersFolder(args.ApplicationName);
        launch.Arguments = line.empty() ? std::vector<std::string>{args.ApplicationName} : SplitCommandLine(line);
        return 0;
    }
    TProgramLookup lookup;
    const TProgramRule& rule = args.ProgramRule;
    const bool ruled = !rule.Name.empty() &&
                       FindProgramCandidate(line, [&](const std::string& program, std::size_t argumentsStart) {
                           if (program != rule.Name) return false;
                           launch.Program = lookup.FirstExecutable(rule.Files);
                           TakeArguments(launch, launch.Program, line, argumentsStart);
                           return true;
                       });
    const bool found = ruled ? !launch.Program.empty()
                             : FindProgramCandidate(line, [&](const std::string& program, std::size_t argumentsStart) {
                                   launch.Program = lookup.FindProgram(program);
                                   if (launch.Program.empty()) return false;
                                   TakeArguments(launch, program, line, argumentsStart);
                                   return true;
                               });
    return found ? 0 : lookup.NothingFound();
}

// ---- Starting it

std::vector<char*> ArgumentVector(const std::vector<std::string>& arguments) {
    std::vector<char*> vector;
    for (const std::string& argument : arguments) vector.push_back(const_cast<char*>(argument.c_str()));
    vector.push_back(nullptr);
    return vector;
}

// A Windows environment block, "name=value\0...\0\0", as envp.
std::vector<char*> EnvironmentVector(const char* block) {
    std::vector<char*> vector;
    for (const char* entry = block; *entry != '\0'; entry += std::strlen(entry) + 1)
        vector.push_back(const_cast<char*>(entry));
    vector.push_back(nullptr);
    return vector;
}

// Once a standard handle is set the child gets exactly the three of the
// record: each set one as given, /dev/null for each unset one. A source among
// 0..2 is first moved above them (close-on-exec), so that no earlier
// redirection in the child overwrites it.
int AddStandardHandles(posix_spawn_file_actions_t& actions, const TStartupInfo& startup,
                       std::vector<int>& moved) {
    const THandle handles[] = {startup.hStdInput, startup.hStdOutput, startup.hStdError};
    for (int target = STDIN_FILENO; target <= STDERR_FILENO; ++target) {
        const THandle handle = handles[target];
        if (handle == NullHandle) {
            const int mode = target == STDIN_FILENO ? O_RDONLY : O_WRONLY;
            if (int error = posix_spawn_file_actions_addopen(&actions, target, "/dev/null", mode, 0)) return error;
            continue;
        }
        if (handle < 0 || handle > INT_MAX) return EBADF;
        int source = static_cast<int>(handle);
        if (source <= STDERR_FILENO) {
            source = fcntl(source, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
            if (source < 0) return errno;
            moved.push_back(source);
        }
        if (int error = posix_spawn_file_actions_adddup2(&actions, source, target)) return error;
    }
    return 0;
}

// A new program starts with no blocked signals and every signal at its
// default, whatever this program has set up for itself.
int ResetSignals(posix_spawnattr_t& attributes) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (int error = posix_spawnattr_setsigmask(&attributes, &none)) return error;
    if (int error = posix_spawnattr_setsigdefault(&attributes, &all)) return error;
    return posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
}

// Returns 0 or the errno of the failure.
int Spawn(const TLaunch& launch, const TCreateProcessArgs& args, pid_t& pid) {
    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions)) return error;
    TAtScopeExit freeActions([&actions] { posix_spawn_file_actions_destroy(&actions); });
    posix_spawnattr_t attributes;
    if (int error = posix_spawnattr_init(&attributes)) return error;
    TAtScopeExit freeAttributes([&attributes] { posix_spawnattr_destroy(&attributes); });
    std::vector<int> moved;
    TAtScopeExit closeMoved([&moved] {
        for (int fd : moved) close(fd);
    });

    int error = 0;
    if (args.CurrentDirectory) error = posix_spawn_file_actions_addchdir_np(&actions, args.CurrentDirectory);
    if (!error && (args.StartupInfo.dwFlags & PROCESS_STARTF_USESTDHANDLES))
        error = AddStandardHandles(actions, args.StartupInfo, moved);
    if (!error && !args.InheritHandles) error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!error) error = ResetSignals(attributes);
    if (error) return error;

    const std::vector<char*> argv = ArgumentVector(launch.Arguments);
    std::vector<char*> envp;
    if (args.Environment) envp = EnvironmentVector(args.Environment);
    return posix_spawn(&pid, launch.Program.c_str(), &actions, &attributes, argv.data(),
                       args.Environment ? envp.data() : environ);
}

// ---- Collecting its end

// Whether the child has ended, without blocking: 1 ended (end filled), 0
// running, -1 failed (errno). WNOWAIT in flags leaves it unreaped. Waiting on
// the process descriptor, never on the pid, reaches no other process.
int QueryEnd(THandle process, siginfo_t& end, int flags) {
    end = siginfo_t();
    const int pidfd = static_cast<int>(process);
    if (RetryInterrupted([&] { return waitid(P_PIDFD, pidfd, &end, WEXITED | WNOHANG | flags); }) != 0) return -1;
    return end.si_pid != 0 ? 1 : 0;
}

std::uint32_t ExitCodeOf(const siginfo_t& end, const TProcessNative& native) {
    if (end.si_code == CLD_EXITED) return static_cast<std::uint32_t>(end.si_status);
    if (end.si_status == SIGKILL && native.Killed) return native.KillCode;
    return 128u + static_cast<std::uint32_t>(end.si_status);
}

// Reaps the child if it has ended; returns 0 or the errno of the failure.
int Collect(THandle process, TProcessNative& native) {
    if (native.Collected) return 0;
    siginfo_t end;
    const int ended = QueryEnd(process, end, 0);
    if (ended < 0) return errno;
    if (ended == 1) {
        native.Collected = true;
        native.ExitCode = ExitCodeOf(end, native);
    }
    return 0;
}

// Reaps the children that nobody holds any more, each when it ends, so that
// none stays a zombie: one thread for all of them, started with the first,
// waiting on their process descriptors and on a wake-up descriptor.
class TReaper {
public:
    static TReaper& Instance() {
        static TReaper reaper;
        return reaper;
    }

    ~TReaper() {
        {
            std::lock_guard<std::mutex> lock(FMutex);
            FStopping = true;
        }
        Wake();
        if (FThread.joinable()) FThread.join();
        for (int pidfd : FChildren) close(pidfd);
        if (FWake >= 0) close(FWake);
    }

    // Takes over the process descriptor of a child that may still run.
    void Adopt(int pidfd) noexcept {
        std::lock_guard<std::mutex> lock(FMutex);
        FChildren.push_back(pidfd);
        if (!FThread.joinable()) Start();
        if (FThread.joinable()) {
            Wake();
        } else {
            ReapEnded(); // no thread to be had: reap what has ended, try again with the next child
        }
    }

private:
    TReaper() : FWake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

    void Start() noexcept {
        if (FWake < 0) return;
        try {
            FThread = std::thread([this] { Run(); });
        } catch (...) {
            // No thread to be had now: Adopt reaps what has ended and tries again next time.
        }
    }

    void Wake() noexcept {
        const std::uint64_t one = 1;
        if (FWake >= 0) RetryInterrupted([&] { return write(FWake, &one, sizeof one); });
    }

    // Removes every child that has ended, reaping it. Called with the lock held.
    void ReapEnded() noexcept {
        std::vector<int> running;
        for (int pidfd : FChildren) {
            siginfo_t end;
            if (QueryEnd(pidfd, end, 0) == 0) {
                running.push_back(pidfd);
            } else {
                close(pidfd);
            }
        }
        FChildren.swap(running);
    }

    void Run() noexcept {
        std::vector<pollfd> watched;
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(FMutex);
                if (FStopping) return;
                ReapEnded();
                watched.assign(1, pollfd{FWake, POLLIN, 0});
                for (int pidfd : FChildren) watched.push_back(pollfd{pidfd, POLLIN, 0});
            }
            RetryInterrupted([&] { return poll(watched.data(), watched.size(), -1); });
            std::uint64_t count = 0;
            if (watched[0].revents != 0) RetryInterrupted([&] { return read(FWake, &count, sizeof count); });
        }
    }

    std::mutex FMutex;
    std::vector<int> FChildren; // process descriptors, owned
    const int FWake;
    bool FStopping = false;
    std::thread FThread;
};

} // namespace

bool NativeCreateProcess(const TCreateProcessArgs& args, TProcessInformation& info,
                         TProcessNativePtr& native, std::uint32_t& error) {
    pid_t pid = 0;
    try {
        TLaunch launch;
        if (const int lookupError = PlanLaunch(args, launch)) {
            error = static_cast<std::uint32_t>(lookupError);
            return false;
        }
        if (const int spawnError = Spawn(launch, args, pid)) {
            error = static_cast<std::uint32_t>(spawnError);
            return false;
        }
    } catch (const std::bad_alloc&) {
        // Reading the command line takes memory; lacking it, the start fails as the platform's would.
        error = ENOMEM;
        return false;
    }
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
        const int openError = errno;
        error = static_cast<std::uint32_t>(openError);
        // ESRCH: the child has already been reaped, and its pid may be another
        // process's by now. Otherwise it is still ours to end and reap.
        if (openError != ESRCH) {
            kill(pid, SIGKILL);
            siginfo_t end;
            RetryInterrupted([&] { return waitid(P_PID, pid, &end, WEXITED); });
        }
        return false;
    }
    native.reset(new TProcessNative());
    info.hProcess = pidfd;
    info.hThread = NullHandle; // Linux has no separate handle for the main thread
    info.dwProcessId = static_cast<std::uint32_t>(pid);
    info.dwThreadId = static_cast<std::uint32_t>(pid);
    return true;
}

bool NativeWaitForProcess(const TProcessInformation& info, TProcessNative*, std::uint32_t timeout) {
    using TClock = std::chrono::steady_clock;
    const auto deadline = TClock::now() + std::chrono::milliseconds(timeout);
    pollfd ended{static_cast<int>(info.hProcess), POLLIN, 0};
    for (;;) {
        int wait = -1;
        if (timeout != PROCESS_INFINITE) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
            wait = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
        }
        const int ready = poll(&ended, 1, wait);
        if (ready > 0) return true;
        if (ready == 0 && wait == 0) return false;
        if (ready < 0 && errno != EINTR) return true;
    }
}

bool NativeGetExitCodeProcess(const TProcessInformation& info, TProcessNative* native, std::uint32_t& exitCode,
                              std::uint32_t& error) {
    if (const int collectError = Collect(info.hProcess, *native)) {
        error = static_cast<std::uint32_t>(collectError);
        return false;
    }
    exitCode = native->Collected ? native->ExitCode : PROCESS_STILL_ACTIVE;
    return true;
}

void NativeTerminateProcess(const TProcessInformation& info, TProcessNative* native,
                            std::uint32_t exitCode) noexcept {
    // Only the kill that ends a running child sets its code.
    if (native->Collected || native->Killed) return;
    siginfo_t end;
    if (QueryEnd(info.hProcess, end, WNOWAIT) != 0) return;
    if (PidfdKill(info.hProcess) == 0) {
        native->Killed = true;
        native->KillCode = exitCode;
    }
}

void NativeCloseThreadHandle(THandle thread) noexcept { close(static_cast<int>(thread)); }

void NativeCloseProcessHandle(THandle process, TProcessNativePtr& native) noexcept {
    if (Collect(process, *native) != 0 || !native->Collected) {
        TReaper::Instance().Adopt(static_cast<int>(process));
    } else {
        close(static_cast<int>(process));
    }
    native.reset();
}
