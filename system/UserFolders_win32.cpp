#include "system/UserFolders.h"

#include <windows.h>
#include <shlobj.h>

#include "system/Guid.h"

// Windows decides by the folder's access list, which no attribute shows: a
// folder made and removed at once is the plain test.
bool CanCreateFoldersIn(const std::string& folder) {
    const DWORD attributes = folder.empty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesA(folder.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0) return false;
    const std::string probe = folder + (folder.back() == '\\' ? "" : "\\") + "Trovask probe " + CreateGuidString();
    if (!CreateDirectoryA(probe.c_str(), nullptr)) return false;
    RemoveDirectoryA(probe.c_str());
    return true;
}

std::string UserExportFolder() {
    char documents[MAX_PATH] = {};
    if (SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, documents) != S_OK) return "";
    return std::string(documents) + "\\Trovask";
}
