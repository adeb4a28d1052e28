// Linux: posix_spawn starts the child (never through a shell) as the leader
// of a new process group, and a process file descriptor stands for it where
// the kernel lets this program have one; elsewhere its pid does. Its
// environment carries a tag that everything it starts inherits, by which
// Stop also finds what has left the group and session.
#include "system/ProcessNative.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "system/RetryInterrupted.h"

// What Linux keeps about a started child. The child stays unreaped until it
// is let go, so that its pid, which is also its process group's id, names no
// other process while Stop may still signal that group.
class TChild {
public:
    TChild(pid_t pid, int pidfd, std::string treeTag) : Pid(pid), Pidfd(pidfd), TreeTag(std::move(treeTag)) {}
    const pid_t Pid;
    const int Pidfd;    // -1 where process descriptors are not to be had
    const std::string TreeTag; // NAME=VALUE in the environment of the child and all it starts
    bool Ended = false; // End tells how
    siginfo_t End{};
    bool Killed = false;        // Terminate sent SIGKILL while it still ran
    std::uint32_t KillCode = 0; // the exit code that kill stands for
};

namespace {

// How long Stop gives the child's group to end after SIGTERM.
constexpr int StopGraceMs = 2000;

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

int PidfdSignal(int pidfd, int signal) {
    return static_cast<int>(syscall(SYS_pidfd_send_signal, pidfd, signal, nullptr, 0));
}

int PidfdKill(int pidfd) { return PidfdSignal(pidfd, SIGKILL); }

// Whether process descriptors can be opened and waited on here: older kernels
// lack the calls and a seccomp profile may refuse them. Found out once, on
// this process itself, which no waitid may reap: ECHILD means the wait was
// understood.
bool DescriptorsUsable() {
    static const bool usable = [] {
        const int pidfd = PidfdOpen(getpid());
        if (pidfd < 0) return false;
        siginfo_t end{};
        const bool waits = waitid(P_PIDFD, pidfd, &end, WEXITED | WNOHANG) != 0 && errno == ECHILD;
        close(pidfd);
        return waits;
    }();
    return usable;
}

// ---- Starting it

// The strings as posix_spawn takes an argument vector or an environment: ending in a null pointer.
std::vector<char*> StringPointers(const std::vector<std::string>& strings) {
    std::vector<char*> vector;
    for (const std::string& text : strings) vector.push_back(const_cast<char*>(text.c_str()));
    vector.push_back(nullptr);
    return vector;
}

// Once a standard handle is set the child gets exactly three: standard input
// /dev/null, each set one as given, /dev/null for an unset one. A source among
// 0..2 is first moved above them (close-on-exec), so that no earlier
// redirection in the child overwrites it.
int AddStandardHandles(posix_spawn_file_actions_t& actions, const TLaunch& launch, std::vector<int>& moved) {
    const THandle handles[] = {NullHandle, launch.StdOutput, launch.StdError};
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
// default, whatever this program has set up for itself, and leads a process
// group of its own, through which Stop reaches whatever it starts.
int SetUpAttributes(posix_spawnattr_t& attributes) {
    sigset_t none;
    sigset_t all;
    sigemptyset(&none);
    sigfillset(&all);
    if (int error = posix_spawnattr_setsigmask(&attributes, &none)) return error;
    if (int error = posix_spawnattr_setsigdefault(&attributes, &all)) return error;
    if (int error = posix_spawnattr_setpgroup(&attributes, 0)) return error;
    return posix_spawnattr_setflags(&attributes,
                                    POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
}

// The program as the child will load it: the child changes folder first, so
// a relative name is fixed against this program's folder, where it was meant.
std::string AgainstOwnFolder(const std::string& program) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(program, error);
    return error ? program : absolute.string();
}

// ---- The tree a child starts
//
// A process may leave the child's process group and session (setsid, a
// daemon's double fork), and outlive the child holding what it inherited,
// the capture file say. Its environment still holds what the child's held: a
// tag that names this child and no other, by which Stop finds and ends it.
// Only a process that drops its whole environment escapes. A cgroup would
// catch that too, but needs a delegated hierarchy that not every session has;
// a subreaper, a helper process of our own between this program and the tool.

constexpr char TreeTagName[] = "TROVASK_PROCESS_TREE";

// Unique while this program runs, and across its runs by the start time.
std::string NewTreeTag() {
    static std::atomic<unsigned long> serial{0};
    static const auto started = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::string(TreeTagName) + "=" + std::to_string(getpid()) + "." + std::to_string(started) + "." +
           std::to_string(++serial);
}

bool CarriesTag(pid_t pid, const std::string& tag) {
    std::ifstream environment("/proc/" + std::to_string(pid) + "/environ", std::ios::binary);
    for (std::string entry; std::getline(environment, entry, '\0');)
        if (entry == tag) return true;
    return false;
}

// Sends signal to every other process that carries the tag (one that has
// ended carries none); returns how many were found. Each is held by its
// process descriptor before the last look, so that its pid names no other
// process by the time the signal goes.
int SignalTagged(const std::string& tag, int signal) {
    int found = 0;
    std::error_code error;
    for (std::filesystem::directory_iterator entry("/proc", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (name.empty() || name.size() > 9 || name.find_first_not_of("0123456789") != std::string::npos) continue;
        const pid_t pid = static_cast<pid_t>(std::stol(name));
        if (pid == getpid() || !CarriesTag(pid, tag)) continue;
        const int pidfd = DescriptorsUsable() ? PidfdOpen(pid) : -1;
        const bool sent = pidfd >= 0 ? CarriesTag(pid, tag) && PidfdSignal(pidfd, signal) == 0 : kill(pid, signal) == 0;
        if (pidfd >= 0) close(pidfd);
        if (sent) ++found;
    }
    return found;
}

// Kills what carries the tag, round after round, since a process may start
// another before it is killed; gives up after a while on one that will not go.
void KillTagged(const std::string& tag) noexcept {
    constexpr int Rounds = 200;
    constexpr auto Pause = std::chrono::milliseconds(10);
    try {
        for (int round = 0; round < Rounds && SignalTagged(tag, SIGKILL) > 0; ++round) std::this_thread::sleep_for(Pause);
    } catch (...) {
        // Out of memory while looking: the process group has been signalled all the same.
    }
}

void TermTagged(const std::string& tag) noexcept {
    try {
        SignalTagged(tag, SIGTERM);
    } catch (...) {
        // As above.
    }
}

// Returns 0 or the errno of the failure.
int Spawn(const TLaunch& launch, const std::string& treeTag, pid_t& pid) {
    if (launch.Program.empty()) return ENOENT;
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
    if (!launch.WorkingFolder.empty())
        error = posix_spawn_file_actions_addchdir_np(&actions, launch.WorkingFolder.c_str());
    if (!error && launch.StdHandlesSet) error = AddStandardHandles(actions, launch, moved);
    if (!error && !launch.InheritHandles) error = posix_spawn_file_actions_addclosefrom_np(&actions, STDERR_FILENO + 1);
    if (!error) error = SetUpAttributes(attributes);
    if (error) return error;

    std::vector<std::string> arguments{launch.Program};
    arguments.insert(arguments.end(), launch.Arguments.begin(), launch.Arguments.end());
    const std::vector<char*> argv = StringPointers(arguments);
    TEnvironmentVariables variables = launch.Environment;
    variables.emplace_back(TreeTagName, treeTag.substr(sizeof TreeTagName));
    const std::vector<std::string> environment = EnvironmentWith(variables);
    const std::vector<char*> envp = StringPointers(environment);
    return posix_spawn(&pid, AgainstOwnFolder(launch.Program).c_str(), &actions, &attributes, argv.data(), envp.data());
}

// ---- Its end

// A child as waits and signals name it: its process descriptor where there
// is one, else its pid, which names no other process while it stays unreaped.
struct TChildId {
    pid_t Pid;
    int Pidfd;
};

// Whether the child has ended, without blocking: 1 ended (end filled), 0
// running, -1 failed (errno). WNOWAIT in flags leaves it unreaped. Waiting on
// the child alone, never on any child, reaches no other process.
int QueryEnd(TChildId id, siginfo_t& end, int flags) {
    end = siginfo_t();
    const idtype_t type = id.Pidfd >= 0 ? P_PIDFD : P_PID;
    const id_t which = static_cast<id_t>(id.Pidfd >= 0 ? id.Pidfd : id.Pid);
    if (RetryInterrupted([&] { return waitid(type, which, &end, WEXITED | WNOHANG | flags); }) != 0) return -1;
    return end.si_pid != 0 ? 1 : 0;
}

// Notes whether the child has ended, leaving it unreaped; returns 0 or the errno of the failure.
int Refresh(TChild& child) {
    if (child.Ended) return 0;
    const int ended = QueryEnd({child.Pid, child.Pidfd}, child.End, WNOWAIT);
    if (ended < 0) return errno;
    child.Ended = ended == 1;
    return 0;
}

// Whether the child may be signalled: it is still unreaped, so its pid and
// group id are its own. Someone else's wait for any child may have reaped it.
bool StillOurs(const TChild& child) {
    siginfo_t end;
    return QueryEnd({child.Pid, child.Pidfd}, end, WNOWAIT) >= 0;
}

// Without a process descriptor to poll, the end is looked for this often.
constexpr int EndPollMs = 10;

// Waits up to ms milliseconds (-1: without limit) for the child's end; true once it has ended.
bool AwaitEnd(const TChild& child, int ms) {
    using TClock = std::chrono::steady_clock;
    const auto deadline = TClock::now() + std::chrono::milliseconds(ms);
    pollfd ended{child.Pidfd, POLLIN, 0};
    for (;;) {
        int wait = -1;
        if (ms >= 0) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - TClock::now()).count();
            wait = static_cast<int>(std::clamp<decltype(left)>(left, 0, INT_MAX));
        }
        if (child.Pidfd < 0) {
            siginfo_t end;
            if (QueryEnd({child.Pid, child.Pidfd}, end, WNOWAIT) != 0) return true;
            if (wait == 0) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(wait < 0 ? EndPollMs : std::min(wait, EndPollMs)));
            continue;
        }
        const int ready = poll(&ended, 1, wait);
        if (ready > 0) return true;
        if (ready == 0 && wait == 0) return false;
        if (ready < 0 && errno != EINTR) return true;
    }
}

// Kills the child alone; false when the signal was not sent.
bool KillChild(const TChild& child) {
    if (child.Pidfd >= 0) return PidfdKill(child.Pidfd) == 0;
    return StillOurs(child) && kill(child.Pid, SIGKILL) == 0;
}

void CloseDescriptor(const TChildId& child) noexcept {
    if (child.Pidfd >= 0) close(child.Pidfd);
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
        for (const TChildId& child : FChildren) CloseDescriptor(child);
        if (FWake >= 0) close(FWake);
    }

    // Takes over a child that may still run, with its process descriptor if it has one.
    void Adopt(TChildId child) noexcept {
        std::lock_guard<std::mutex> lock(FMutex);
        FChildren.push_back(child);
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
        std::vector<TChildId> running;
        for (const TChildId& child : FChildren) {
            siginfo_t end;
            if (QueryEnd(child, end, 0) == 0) {
                running.push_back(child);
            } else {
                CloseDescriptor(child);
            }
        }
        FChildren.swap(running);
    }

    void Run() noexcept {
        std::vector<pollfd> watched;
        for (;;) {
            int timeout = -1; // children without a descriptor are looked at now and then
            {
                std::lock_guard<std::mutex> lock(FMutex);
                if (FStopping) return;
                ReapEnded();
                watched.assign(1, pollfd{FWake, POLLIN, 0});
                for (const TChildId& child : FChildren) {
                    if (child.Pidfd >= 0) {
                        watched.push_back(pollfd{child.Pidfd, POLLIN, 0});
                    } else {
                        timeout = ReaperPollMs;
                    }
                }
            }
            RetryInterrupted([&] { return poll(watched.data(), watched.size(), timeout); });
            std::uint64_t count = 0;
            if (watched[0].revents != 0) RetryInterrupted([&] { return read(FWake, &count, sizeof count); });
        }
    }

    static constexpr int ReaperPollMs = 100;

    std::mutex FMutex;
    std::vector<TChildId> FChildren; // process descriptors owned
    const int FWake;
    bool FStopping = false;
    std::thread FThread;
};

} // namespace

void TChildCloser::operator()(TChild* child) const noexcept {
    const TChildId id{child->Pid, child->Pidfd};
    siginfo_t end;
    if (!StillOurs(*child) || (Refresh(*child) == 0 && child->Ended && QueryEnd(id, end, 0) == 1)) {
        CloseDescriptor(id);
    } else {
        TReaper::Instance().Adopt(id);
    }
    delete child;
}

TChildPtr StartChild(const TLaunch& launch, std::uint32_t& error) {
    pid_t pid = 0;
    std::string treeTag = NewTreeTag();
    if (const int spawnError = Spawn(launch, treeTag, pid)) {
        error = static_cast<std::uint32_t>(spawnError);
        return nullptr;
    }
    if (!DescriptorsUsable()) return TChildPtr(new TChild(pid, -1, std::move(treeTag)));
    const int pidfd = PidfdOpen(pid);
    if (pidfd < 0) {
        const int openError = errno;
        error = static_cast<std::uint32_t>(openError);
        // ESRCH: the child has already been reaped, and its pid may be another
        // process's by now. Otherwise it is still ours to end and reap.
        if (openError != ESRCH) {
            kill(-pid, SIGKILL);
            siginfo_t end;
            RetryInterrupted([&] { return waitid(P_PID, pid, &end, WEXITED); });
        }
        return nullptr;
    }
    return TChildPtr(new TChild(pid, pidfd, std::move(treeTag)));
}

bool WaitForChild(TChild& child, std::uint32_t timeout) {
    return AwaitEnd(child,
                    timeout == PROCESS_INFINITE ? -1 : static_cast<int>(std::min<std::uint32_t>(timeout, INT_MAX)));
}

bool QueryChildExitCode(TChild& child, std::uint32_t& exitCode, std::uint32_t& error) {
    if (const int refreshError = Refresh(child)) {
        error = static_cast<std::uint32_t>(refreshError);
        return false;
    }
    if (!child.Ended) {
        exitCode = PROCESS_STILL_ACTIVE;
    } else if (child.End.si_code == CLD_EXITED) {
        exitCode = static_cast<std::uint32_t>(child.End.si_status);
    } else if (child.End.si_status == SIGKILL && child.Killed) {
        exitCode = child.KillCode;
    } else {
        exitCode = 128u + static_cast<std::uint32_t>(child.End.si_status);
    }
    return true;
}

bool QueryChildEnd(TChild& child, TProcessEnd& end, std::uint32_t& error) {
    if (const int refreshError = Refresh(child)) {
        error = static_cast<std::uint32_t>(refreshError);
        return false;
    }
    end = TProcessEnd();
    if (!child.Ended) return true;
    if (child.End.si_code == CLD_EXITED) {
        end.Kind = TProcessEnd::TKind::Exited;
        end.ExitCode = static_cast<std::uint32_t>(child.End.si_status);
    } else {
        end.Kind = TProcessEnd::TKind::Signalled;
        end.Signal = child.End.si_status;
    }
    return true;
}

void TerminateChild(TChild& child, std::uint32_t exitCode) noexcept {
    // Only the kill that ends a running child sets its code.
    if (Refresh(child) != 0 || child.Ended || child.Killed) return;
    if (KillChild(child)) {
        child.Killed = true;
        child.KillCode = exitCode;
    }
}

// The group and the tagged are signalled even when the child has ended, since
// what it started may still run; the unreaped child keeps the group's id from
// being reused.
void StopChild(TChild& child) noexcept {
    if (!StillOurs(child)) return; // reaped elsewhere: its ids may be another's by now
    kill(-child.Pid, SIGTERM);
    TermTagged(child.TreeTag);
    AwaitEnd(child, StopGraceMs);
    if (!StillOurs(child)) return;
    kill(-child.Pid, SIGKILL);
    KillChild(child); // should the child have left its group
    KillTagged(child.TreeTag);
    AwaitEnd(child, -1);
}

std::uint32_t ChildId(const TChild& child) { return static_cast<std::uint32_t>(child.Pid); }

std::string SignalName(int signal) {
    const char* abbreviation = sigabbrev_np(signal);
    if (!abbreviation) return "signal " + std::to_string(signal);
    return std::string("SIG") + abbreviation + " (" + strsignal(signal) + ")";
}
