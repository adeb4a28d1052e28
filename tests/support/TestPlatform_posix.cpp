/*
 * Does the tests' platform work with POSIX calls and /proc. Expected failures are errno values,
 * and one switch feeds both the message and the code, so the two agree. A process ended by a
 * signal is expected to show 128 plus the signal's number, as in a shell: 143 for SIGTERM.
 */
#include "tests/support/TestPlatform.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>

const bool RunsOnLinux = true;
const char PathListSeparator = ':';
const char* const UnsetStandardHandle = "/dev/null";
const std::uint32_t StoppedExitCode = 128 + SIGTERM;

void UseBinaryStandardOutput() {}

void MakeFifo(const std::string& name) { ASSERT_EQ(mkfifo(name.c_str(), 0600), 0) << name; }

std::optional<std::string> InChildWithin(int seconds, const std::function<std::string()>& work) {
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return std::nullopt;
    const pid_t pid = fork();
    if (pid == 0) {
        // SIGALRM's default action kills the child, so WIFEXITED is false below and the caller
        // gets none.
        alarm(static_cast<unsigned>(seconds));
        close(pipeEnds[0]);
        const std::string result = work();
        const ssize_t written = write(pipeEnds[1], result.data(), result.size());
        // _exit skips the exit handlers and stdio buffers copied from the parent; a short write
        // counts as failure.
        _exit(written == static_cast<ssize_t>(result.size()) ? 0 : 1);
    }
    // The parent's own copy of the write end must go, or read would never reach the end of file.
    close(pipeEnds[1]);
    std::string result;
    char piece[4096];
    // Reading comes before waitpid: a child with more output than the pipe holds would block in
    // write while the parent waited for it.
    for (ssize_t count; (count = read(pipeEnds[0], piece, sizeof piece)) > 0;)
        result.append(piece, static_cast<std::size_t>(count));
    close(pipeEnds[0]);
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    return result;
}

void SetEnvironmentValue(const std::string& name, const std::string& value) { setenv(name.c_str(), value.c_str(), 1); }

void UnsetEnvironmentValue(const std::string& name) { unsetenv(name.c_str()); }

std::filesystem::path InstallStandin(const std::filesystem::path& program) {
    std::filesystem::create_symlink(TROVASK_STANDIN, program);
    return program;
}

namespace {

int ErrorNumber(TFailure failure) {
    switch (failure) {
        case TFailure::MissingFile:
        case TFailure::MissingFolderInPath:
        case TFailure::MissingProgram:
        case TFailure::MissingStartFolder:
            return ENOENT;
        case TFailure::FolderReadAsFile:
            return EISDIR;
        case TFailure::NotAProgram:
            return EACCES;
        case TFailure::HeldByWriter:
            return EAGAIN;
    }
    return 0;
}

} // namespace

std::string FailureMessage(TFailure failure) { return std::strerror(ErrorNumber(failure)); }

std::uint32_t FailureCode(TFailure failure) { return static_cast<std::uint32_t>(ErrorNumber(failure)); }

THandle OpenForChild(const std::string& name, bool inheritable) {
    return open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | (inheritable ? 0 : O_CLOEXEC), 0600);
}

void CloseForChild(THandle handle) { close(static_cast<int>(handle)); }

TChildState ChildState(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return TChildState::Gone;
    // The state letter stands two places after the last ")", since the name in brackets may hold
    // one itself: in "42 (a) b) Z" index 8 leads to the Z at 10.
    const std::size_t close = line.rfind(')');
    return close + 2 < line.size() && line[close + 2] == 'Z' ? TChildState::Ended : TChildState::Running;
}

std::vector<TOutsideEnd> OutsideEnds() {
    const auto signalled = [](int signal) {
        return [signal](std::uint32_t pid) { kill(static_cast<pid_t>(pid), signal); };
    };
    return {{"SIGTERM", 128 + SIGTERM, signalled(SIGTERM)}, {"SIGKILL", 128 + SIGKILL, signalled(SIGKILL)}};
}

bool ChildProcessLeft() {
    errno = 0;
    // waitpid gives 0 for a running child and collects an ended one, and both count as left; only
    // ECHILD means none. A child collected here is gone for later calls.
    return !(waitpid(-1, nullptr, WNOHANG) == -1 && errno == ECHILD);
}

std::vector<TQuitRequest> QuitRequests() {
    const auto send = [](int signal) { return [signal] { kill(getpid(), signal); }; };
    return {{"SIGTERM", SIGTERM, send(SIGTERM)}, {"SIGINT", SIGINT, send(SIGINT)}, {"SIGHUP", SIGHUP, send(SIGHUP)}};
}
