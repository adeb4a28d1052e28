#include "engine/CaptureFile.h"

#include <windows.h>

TCaptureFile::~TCaptureFile() {
    CloseHandle();
    if (!FFileName.empty()) DeleteFileA(FFileName.c_str());
}

bool TCaptureFile::Make(const std::string& folder) {
    char name[MAX_PATH + 1] = {};
    // With the unique number 0 the system picks a name no file has and creates the file.
    if (GetTempFileNameA(folder.empty() ? nullptr : folder.c_str(), "IB", 0, name) == 0) return false;
    FFileName = name;
    return true;
}

bool TCaptureFile::Open() {
    SECURITY_ATTRIBUTES inheritable = {sizeof(SECURITY_ATTRIBUTES), nullptr, ~BOOL(0)};
    const HANDLE handle = CreateFileA(FFileName.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inheritable,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    FHandle = reinterpret_cast<THandle>(handle);
    return true;
}

void TCaptureFile::CloseHandle() noexcept {
    if (FHandle == NullHandle) return;
    ::CloseHandle(reinterpret_cast<HANDLE>(FHandle));
    FHandle = NullHandle;
}
