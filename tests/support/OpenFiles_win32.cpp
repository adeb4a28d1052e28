/*
 * Finds held files by trying to open each candidate; the descriptor listing is empty here.
 */
#include "tests/support/OpenFiles.h"

#include <windows.h>

#include <filesystem>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

std::map<int, std::string> OpenDescriptors() { return {}; }

namespace {

bool HeldOpen(const fs::path& file) {
    // Share mode 0 asks for sole use, so a handle already open on the file causes a sharing
    // violation. Other failures, such as a missing file, count as not held.
    const HANDLE handle =
        CreateFileA(file.string().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return GetLastError() == ERROR_SHARING_VIOLATION;
    CloseHandle(handle);
    return false;
}

} // namespace

int CountOpenFiles(const std::string& part) {
    std::error_code error;
    std::vector<fs::path> files;
    // Subfolders are searched too; a path that does not exist gives 0.
    if (fs::is_directory(part, error)) {
        for (fs::recursive_directory_iterator it(part, error), end; !error && it != end; it.increment(error))
            if (it->is_regular_file(error)) files.push_back(it->path());
    } else if (fs::exists(part, error)) {
        files.push_back(part);
    }
    int held = 0;
    for (const fs::path& file : files) held += HeldOpen(file) ? 1 : 0;
    return held;
}
