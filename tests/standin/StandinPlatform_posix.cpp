/*
 * Answers questions about open descriptors by reading the links in /proc/self/fd, and starts the
 * lingering copy by fork and exec.
 */
#include "StandinPlatform.h"

#include <dirent.h>
#include <unistd.h>

#include <cstdlib>

namespace {

std::string LinkTarget(const std::string& link) {
    char target[4096] = {};
    // readlink adds no terminator; the zeroed buffer, filled to one byte less than its size,
    // supplies it.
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
        // Skips "." and "..", and the descriptor that this listing itself opened.
        if (entry->d_name[0] == '.' || std::atoi(entry->d_name) == own) continue;
        handles.emplace_back(std::atoll(entry->d_name), LinkTarget(std::string("/proc/self/fd/") + entry->d_name));
    }
    closedir(dir);
    return handles;
}

long long StartLingering(const std::string& self, long ms) {
    // The parent returns here with the child's identifier, or with fork's -1 on failure.
    if (const pid_t child = fork(); child != 0) return child;
    // Out of the tool's process group and session, as a daemon goes.
    if (const char* own = std::getenv("UCC_STANDIN_LINGER_SETSID"); own && std::string(own) == "1") setsid();
    const std::string duration = std::to_string(ms);
    execl(self.c_str(), self.c_str(), "linger", duration.c_str(), static_cast<char*>(nullptr));
    // Reached only when execl fails; _exit leaves stdio buffers copied from the parent unwritten.
    _exit(127);
}

void RemoveOwnOutput() {
    const std::string target = LinkTarget("/proc/self/fd/1");
    if (target != "?") unlink(target.c_str());
}
