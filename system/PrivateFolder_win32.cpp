#include "system/PrivateFolder.h"

#include <windows.h>

#include <atomic>

#include "system/Exception.h"

// A new folder under the user's temporary folder, which only the user and
// the system may reach; its name made from the process and a counter.
std::string MakePrivateTempFolder() {
    char temp[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathA(sizeof temp, temp);
    if (length == 0 || length > MAX_PATH) throw EInOutError("Unable to find the temporary folder");
    static std::atomic<unsigned> next{GetTickCount()};
    for (int tried = 0; tried < 1000; ++tried) {
        const std::string folder = std::string(temp) + "trovask-" + std::to_string(GetCurrentProcessId()) + "-" +
                                   std::to_string(next++);
        if (CreateDirectoryA(folder.c_str(), nullptr)) return folder;
        if (GetLastError() != ERROR_ALREADY_EXISTS)
            throw EInOutError("Unable to make a temporary folder in " + std::string(temp) + ": Win32 error code " +
                              std::to_string(GetLastError()));
    }
    throw EInOutError("Unable to make a temporary folder in " + std::string(temp));
}
