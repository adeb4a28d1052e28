/*
 * Lists what this process's open descriptors point to by reading the links under /proc/self/fd,
 * and counts the targets that contain a given text, from a fresh listing per call.
 */
#include "tests/support/OpenFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::vector<std::string> OpenFileTargets() {
    std::vector<std::string> targets;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(it->path(), linkError);
        // A link that can't be read is left out and does not end the listing.
        if (!linkError) targets.push_back(target.string());
    }
    return targets;
}

int CountOpenFiles(const std::string& part) {
    const auto targets = OpenFileTargets();
    return static_cast<int>(std::count_if(targets.begin(), targets.end(), [&](const std::string& target) {
        return target.find(part) != std::string::npos;
    }));
}
