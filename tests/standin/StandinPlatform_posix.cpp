#include "StandinPlatform.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>

namespace {

std::string LinkTarget(const std::string& link) {
    char target[4096] = {};
    return readlink(link.c_str(), target, sizeof target - 1) > 0 ? target : "?";
}

} // namespace

void UseBinaryStreams() {}

std::vector<std::pair<long long, std::string>> OpenHandles() {
    std::vector<std::pair<long long, std::string>> handles;
    DIR* dir = opendir("/proc/self/fd");
    if (!dir) return handles;
    const int own = dirfd(dir);
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
        handles.emplace_back(std::atoll(entry->d_name), LinkTarget(std::string("/proc/self/fd/") + entry->d_name));
    }
    closedir(dir);
    return handles;
}

long long StartLingering(const std::string& self, long ms) {
    if (const pid_t child = fork(); child != 0) return child;
    // Out of the tool's process group and session, as a daemon goes.
    if (const char* own = std::getenv("UCC_STANDIN_LINGER_SETSID"); own && std::string(own) == "1") setsid();
    const std::string duration = std::to_string(ms);
    execl(self.c_str(), self.c_str(), "linger", duration.c_str(), static_cast<char*>(nullptr));
    _exit(127);
}

void RemoveOwnOutput() {
    const std::string target = LinkTarget("/proc/self/fd/1");
    if (target != "?") unlink(target.c_str());
}

void AppendLocked(const std::string& file, const std::string& text, bool truncate) {
    const int fd = open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (flock(fd, LOCK_EX) == 0) {
        if (truncate) (void)ftruncate(fd, 0);
        (void)!write(fd, text.data(), text.size());
    }
    close(fd);
}

long ProcessorTimeMs() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<long>(now.tv_sec * 1000L + now.tv_nsec / 1000000L);
}
