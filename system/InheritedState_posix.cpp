#include "system/InheritedState.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {

constexpr int FirstNonStandard = STDERR_FILENO + 1;

// close_range is missing before Linux 5.11: mark them one by one.
void MarkEachCloseOnExec() noexcept {
    const long limit = sysconf(_SC_OPEN_MAX);
    for (int fd = FirstNonStandard; fd < limit; ++fd) {
        const int flags = fcntl(fd, F_GETFD);
        if (flags >= 0) fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
    }
}

void AnchorRelativeHome() noexcept {
    const char* home = std::getenv("HOME");
    if (!home || !*home || home[0] == '/') return;
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(home, error);
    if (!error) setenv("HOME", absolute.c_str(), 1);
}

} // namespace

void ResetInheritedState() noexcept {
    // Ignored, SIGCHLD makes the kernel reap children at once, and their exit
    // codes and process descriptors with them.
    struct sigaction initial = {};
    initial.sa_handler = SIG_DFL;
    sigemptyset(&initial.sa_mask);
    sigaction(SIGCHLD, &initial, nullptr);

    if (close_range(FirstNonStandard, ~0u, CLOSE_RANGE_CLOEXEC) != 0) MarkEachCloseOnExec();
    AnchorRelativeHome();
}
