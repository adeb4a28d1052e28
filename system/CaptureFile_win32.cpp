#include "system/CaptureFile.h"

#include <windows.h>

#include <atomic>
#include <string>

#include "system/Exception.h"

TCaptureFile::~TCaptureFile() {
    CloseHandle();
    if (FReader != NullHandle) ::CloseHandle(reinterpret_cast<HANDLE>(FReader));
    if (!FFileName.empty()) DeleteFileA(FFileName.c_str());
}

namespace {

// Where the search for a free name starts: another one for each capture,
// and apart from other processes' searches.
unsigned NextUnique() {
    static std::atomic<unsigned> next{GetTickCount() ^ (GetCurrentProcessId() << 8)};
    return next++;
}

} // namespace

bool TCaptureFile::Make(const std::string& folder) {
    // GetTempFileNameA puts the folder, a delimiter and a name of 12
    // characters into MAX_PATH characters; a longer folder overruns them.
    constexpr std::size_t LongestFolder = MAX_PATH - 14;
    if (folder.size() > LongestFolder)
        throw EInOutError("Cannot make a temporary file in " + folder + ": the folder's name is longer than " +
                          std::to_string(LongestFolder) + " characters");
    // The name is only composed here, and the file created new through the
    // handle the child gets: no file put under that name by anyone else is
    // ever opened, and the file takes one open instead of a create, a close
    // and an open. The handle is inheritable, and shared for deleting, so
    // that the file goes even while a writer the tool left behind still holds it.
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, ~BOOL(0)};
    constexpr unsigned Names = 0xFFFF;
    const unsigned start = NextUnique();
    for (unsigned tried = 0; tried < Names; ++tried) {
        // 1 to 0xFFFF: GetTempFileNameA makes a file itself for the number 0.
        const UINT unique = (start + tried) % Names + 1;
        char name[MAX_PATH + 1] = {};
        if (GetTempFileNameA(folder.empty() ? nullptr : folder.c_str(), "IB", unique, name) == 0) return false;
        const HANDLE handle = CreateFileA(name, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, &inheritable,
                                          CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle != INVALID_HANDLE_VALUE) {
            FHandle = reinterpret_cast<THandle>(handle);
            FFileName = name;
            return true;
        }
        if (GetLastError() != ERROR_FILE_EXISTS) return false;
    }
    return false;
}

bool TCaptureFile::Open() {
    if (FHandle == NullHandle) return false;
    // Reopened through the handle, not by name; not inherited.
    const HANDLE reader = ReOpenFile(reinterpret_cast<HANDLE>(FHandle), GENERIC_READ,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (reader == INVALID_HANDLE_VALUE) return false;
    FReader = reinterpret_cast<THandle>(reader);
    return true;
}

void TCaptureFile::CloseHandle() noexcept {
    if (FHandle == NullHandle) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(FHandle));
    FHandle = NullHandle;
}
