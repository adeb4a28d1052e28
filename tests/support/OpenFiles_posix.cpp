/*
 * Maps this process's descriptor numbers to their targets, read from the links under
 * /proc/self/fd, and counts matches over a fresh map.
 */
#include "tests/support/OpenFiles.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

std::map<int, std::string> OpenDescriptors() {
    std::map<int, std::string> descriptors;
    std::error_code error;
    for (std::filesystem::directory_iterator it("/proc/self/fd", error), end; !error && it != end;
         it.increment(error)) {
        std::error_code linkError;
        const auto target = std::filesystem::read_symlink(it->path(), linkError);
        // The entry's file name is the descriptor number: /proc/self/fd/3 is stored under key 3.
        if (!linkError) descriptors[std::stoi(it->path().filename().string())] = target.string();
    }
    return descriptors;
}

int CountOpenFiles(const std::string& part) {
    const auto descriptors = OpenDescriptors();
    // Counts descriptors, not files: a file open twice counts as two.
    return static_cast<int>(std::count_if(descriptors.begin(), descriptors.end(), [&](const auto& entry) {
        return entry.second.find(part) != std::string::npos;
    }));
}
