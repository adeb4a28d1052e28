#include "StandinPlatform.h"

#include <dirent.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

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

void StartOutputHolder(const std::string&, long ms) {
    if (fork() != 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    _exit(0);
}

void RemoveOwnOutput() {
    const std::string target = LinkTarget("/proc/self/fd/1");
    if (target != "?") unlink(target.c_str());
}
