/*
 * Gathers a folder's package files by a recursive walk that appends to one shared vector. At each
 * level the directory is read to its end first, then files and subfolders are sorted apart, since
 * a directory iterator gives its entries in no set order.
 */
#include "engine/PackageFolder.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "engine/ExportTypes.h"

namespace fs = std::filesystem;

namespace {

// By name without regard to letter case, then byte by byte, so that the order is the same everywhere.
bool NameBefore(const fs::path& a, const fs::path& b) {
    const std::string left = a.filename().string(), right = b.filename().string();
    const std::string lowerLeft = LowerCase(left), lowerRight = LowerCase(right);
    // The raw bytes decide only between names equal once lowered: b.u, a.u, A.u come out as A.u,
    // a.u, b.u.
    return lowerLeft != lowerRight ? lowerLeft < lowerRight : left < right;
}

void Walk(const fs::path& folder, bool withSubfolders, std::vector<std::string>& packages) {
    std::vector<fs::path> files, subfolders;
    std::error_code error;
    // The error_code forms end the loop on a failed open or step instead of throwing; what was
    // gathered by then is still used.
    for (fs::directory_iterator entry(folder, fs::directory_options::skip_permission_denied, error), end;
         !error && entry != end; entry.increment(error)) {
        std::error_code statusError;
        if (entry->is_directory(statusError)) {
            if (withSubfolders && !entry->is_symlink(statusError)) subfolders.push_back(entry->path());
        } else if (entry->is_regular_file(statusError) && PackageKindOf(entry->path().filename().string())) {
            files.push_back(entry->path());
        }
    }
    std::sort(files.begin(), files.end(), NameBefore);
    std::sort(subfolders.begin(), subfolders.end(), NameBefore);
    for (const fs::path& file : files) packages.push_back(file.string());
    for (const fs::path& subfolder : subfolders) Walk(subfolder, true, packages);
}

} // namespace

std::vector<std::string> PackagesInFolder(const std::string& folder, bool withSubfolders) {
    std::vector<std::string> packages;
    Walk(fs::path(folder), withSubfolders, packages);
    return packages;
}
