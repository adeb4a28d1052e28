#include "StandinPlatform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

namespace {

// Handle values are multiples of four; a child's inherited handles keep the
// parent's values, which stay small in a test run.
constexpr ULONG_PTR HighestProbedHandle = 4096;

// The file a handle refers to, without the "\\?\" prefix of the final path.
std::string FileOf(HANDLE handle) {
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return "none";
    char path[MAX_PATH * 4] = {};
    const DWORD length = GetFinalPathNameByHandleA(handle, path, sizeof path, FILE_NAME_NORMALIZED);
    if (length == 0 || length >= sizeof path) return "?";
    const std::string text(path, length);
    return text.rfind("\\\\?\\", 0) == 0 ? text.substr(4) : text;
}

} // namespace

void UseBinaryStreams() {
    _setmode(_fileno(stdout), _O_BINARY);
    _setmode(_fileno(stderr), _O_BINARY);
}

std::vector<std::pair<long long, std::string>> OpenHandles() {
    std::vector<std::pair<long long, std::string>> handles = {
        {0, FileOf(GetStdHandle(STD_INPUT_HANDLE))},
        {1, FileOf(GetStdHandle(STD_OUTPUT_HANDLE))},
        {2, FileOf(GetStdHandle(STD_ERROR_HANDLE))},
    };
    // Every other handle on a file, found by asking each handle value. Folders
    // are left out: the system holds one on the working folder.
    for (ULONG_PTR value = 4; value <= HighestProbedHandle; value += 4) {
        const HANDLE handle = reinterpret_cast<HANDLE>(value);
        BY_HANDLE_FILE_INFORMATION information{};
        if (GetFileType(handle) != FILE_TYPE_DISK || !GetFileInformationByHandle(handle, &information) ||
            (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        handles.emplace_back(static_cast<long long>(value), FileOf(handle));
    }
    return handles;
}

long long StartLingering(const std::string& self, long ms) {
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
    std::string commandLine = "\"" + self + "\" linger " + std::to_string(ms);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &started))
        return -1;
    CloseHandle(started.hThread);
    CloseHandle(started.hProcess);
    return started.dwProcessId;
}

void RemoveOwnOutput() {
    const std::string target = FileOf(GetStdHandle(STD_OUTPUT_HANDLE));
    if (target != "none" && target != "?") DeleteFileA(target.c_str());
}

void AppendLocked(const std::string& file, const std::string& text, bool truncate) {
    // Opened without sharing: another instance's open fails until this one closes, so it tries again.
    HANDLE handle = INVALID_HANDLE_VALUE;
    for (int tries = 0; tries < 1000 && handle == INVALID_HANDLE_VALUE; ++tries) {
        handle = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle == INVALID_HANDLE_VALUE) Sleep(1);
    }
    if (handle == INVALID_HANDLE_VALUE) return;
    if (truncate) SetEndOfFile(handle);
    SetFilePointer(handle, 0, nullptr, FILE_END);
    DWORD written = 0;
    WriteFile(handle, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(handle);
}

long ProcessorTimeMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    const auto ticks = [](const FILETIME& time) {
        return (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    };
    return static_cast<long>((ticks(kernel) + ticks(user)) / 10000);
}
