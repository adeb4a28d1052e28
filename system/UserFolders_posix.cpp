/*
 * Checks a folder with stat and faccessat, and builds the export folder from the first environment
 * variable that holds an absolute path, without creating or checking that folder.
 */
#include "system/UserFolders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

namespace {

// An environment variable's value when it is an absolute path; empty otherwise.
std::string AbsoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? value : "";
}

} // namespace

bool CanCreateFoldersIn(const std::string& folder) {
    struct stat status {};
    // AT_EACCESS asks for the effective user, and X_OK stands beside W_OK because creating an
    // entry also takes search permission.
    return !folder.empty() && stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) &&
           (status.st_mode & 0222) != 0 && faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

std::string UserExportFolder() {
    if (const std::string documents = AbsoluteVariable("XDG_DOCUMENTS_DIR"); !documents.empty())
        return documents + "/Trovask";
    if (const std::string data = AbsoluteVariable("XDG_DATA_HOME"); !data.empty()) return data + "/trovask/Exports";
    const std::string home = AbsoluteVariable("HOME");
    return home.empty() ? "" : home + "/.local/share/trovask/Exports";
}
