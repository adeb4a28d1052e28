#include "system/CurrentFolder.h"

#include <windows.h>

#include <vector>

// In the ANSI code page, as every other path of this program.
std::string CurrentFolder() {
    const DWORD size = GetCurrentDirectoryA(0, nullptr);
    if (size == 0) return "";
    std::vector<char> folder(size);
    const DWORD length = GetCurrentDirectoryA(size, folder.data());
    return length == 0 || length >= size ? "" : std::string(folder.data(), length);
}
