#include "engine/CaptureFile.h"

#include <windows.h>

#include <string>

#include "engine/Exception.h"

TCaptureFile::~TCaptureFile() {
    CloseHandle();
    if (FReader != NullHandle) ::CloseHandle(reinterpret_cast<HANDLE>(FReader));
    if (!FFileName.empty()) DeleteFileA(FFileName.c_str());
}

bool TCaptureFile::Make(const std::string& folder) {
    // GetTempFileNameA puts the folder, a delimiter and a name of 12
    // characters into MAX_PATH characters; a longer folder overruns them.
    constexpr std::size_t LongestFolder = MAX_PATH - 14;
    if (folder.size() > LongestFolder)
        throw EInOutError("Cannot make a temporary file in " + folder + ": the folder's name is longer than " +
                          std::to_string(LongestFolder) + " characters");
    char name[MAX_PATH + 1] = {};
    // With the unique number 0 the system picks a name no file has and creates the file.
    if (GetTempFileNameA(folder.empty() ? nullptr : folder.c_str(), "IB", 0, name) == 0) return false;
    FFileName = name;
    return true;
}

bool TCaptureFile::Open() {
    // Shared for deleting, so that the file goes even while a writer the tool
    // left behind still holds it.
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, ~BOOL(0)};
    const HANDLE handle = CreateFileA(FFileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                                      &inheritable, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FHandle = reinterpret_cast<THandle>(handle);
    // Reopened through the handle, not by name; not inherited.
    const HANDLE reader = ReOpenFile(handle, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, 0);
    if (reader == INVALID_HANDLE_VALUE) return false;
    FReader = reinterpret_cast<THandle>(reader);
    return true;
}

void TCaptureFile::CloseHandle() noexcept {
    if (FHandle == NullHandle) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(FHandle));
    FHandle = NullHandle;
}

THandle TCaptureFile::TakeReader() {
    const THandle reader = FReader;
    FReader = NullHandle;
    return reader;
}
