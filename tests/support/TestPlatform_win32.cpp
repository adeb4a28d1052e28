#include "tests/support/TestPlatform.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

const bool RunsOnLinux = false;
const char PathListSeparator = ';';
const char* const UnsetStandardHandle = "none";
const std::uint32_t StoppedExitCode = 0xC000013Au;

void UseBinaryStandardOutput() { _setmode(_fileno(stdout), _O_BINARY); }

void MakeFifo(const std::string& name) { ADD_FAILURE() << "Windows makes no FIFO " << name; }

std::optional<std::string> InChildWithin(int, const std::function<std::string()>& work) { return work(); }

void SetEnvironmentValue(const std::string& name, const std::string& value) { _putenv_s(name.c_str(), value.c_str()); }

// An empty value removes the variable, from the C library's copy and the process's.
void UnsetEnvironmentValue(const std::string& name) { _putenv_s(name.c_str(), ""); }

std::filesystem::path InstallStandin(const std::filesystem::path& program) {
    std::filesystem::path copy = program;
    // Appends to the whole name and does not replace an extension: "ucc.bin" becomes
    // "ucc.bin.exe".
    copy += ".exe";
    // Throws when the copy already exists, so a program path can be installed just once in a
    // folder.
    std::filesystem::copy_file(TROVASK_STANDIN, copy);
    return copy;
}

namespace {

// Windows tells a missing file, a missing folder on the way and a missing start folder apart,
// where Linux has ENOENT for all three.
DWORD ErrorCode(TFailure failure) {
    switch (failure) {
        case TFailure::MissingFile:
        case TFailure::MissingProgram:
            return ERROR_FILE_NOT_FOUND;
        case TFailure::MissingFolderInPath:
            return ERROR_PATH_NOT_FOUND;
        case TFailure::FolderReadAsFile:
            return ERROR_ACCESS_DENIED;
        case TFailure::MissingStartFolder:
            return ERROR_DIRECTORY;
        case TFailure::NotAProgram:
            return ERROR_BAD_EXE_FORMAT;
        case TFailure::HeldByWriter:
            return ERROR_SHARING_VIOLATION;
    }
    return 0;
}

} // namespace

std::string FailureMessage(TFailure failure) {
    char* text = nullptr;
    // With ALLOCATE_BUFFER the call allocates the text and stores its address through the cast
    // pointer, so LocalFree must release it. If the call fails, the pointer stays null and the
    // message is empty.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, ErrorCode(failure), 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message(text ? text : "", length);
    LocalFree(text);
    // System messages end in a line break, which is cut off here.
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

std::uint32_t FailureCode(TFailure failure) { return ErrorCode(failure); }

THandle OpenForChild(const std::string& name, bool inheritable) {
    SECURITY_ATTRIBUTES attributes = {sizeof attributes, nullptr, inheritable ? ~BOOL(0) : BOOL(0)};
    // Sharing for reading and writing lets others open the file while a child still holds it as
    // its output.
    const HANDLE handle = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, &attributes,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    return handle == INVALID_HANDLE_VALUE ? NullHandle : reinterpret_cast<THandle>(handle);
}

void CloseForChild(THandle handle) { CloseHandle(reinterpret_cast<HANDLE>(handle)); }

TChildState ChildState(std::uint32_t pid) {
    // An ended process can still be opened while some handle keeps its object, which is how Ended
    // differs from Gone.
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (!process) return TChildState::Gone;
    DWORD code = 0;
    const bool running = GetExitCodeProcess(process, &code) && code == STILL_ACTIVE;
    CloseHandle(process);
    return running ? TChildState::Running : TChildState::Ended;
}

std::vector<TOutsideEnd> OutsideEnds() {
    // The listed exit code and the one given to TerminateProcess must stay the same number.
    return {{"TerminateProcess from another handle", 77, [](std::uint32_t pid) {
                 const HANDLE process = OpenProcess(PROCESS_TERMINATE, FALSE, pid);
                 if (!process) return;
                 TerminateProcess(process, 77);
                 CloseHandle(process);
             }}};
}

// Wine starts its desktop process, explorer.exe, as a child of the first
// process that needs the desktop while none runs: that child is Wine's, not ours.
bool ChildProcessLeft() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return true;
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    bool found = false;
    for (BOOL more = Process32First(snapshot, &entry); more && !found; more = Process32Next(snapshot, &entry)) {
        if (entry.th32ParentProcessID != GetCurrentProcessId() || _stricmp(entry.szExeFile, "explorer.exe") == 0)
            continue;
        // A child whose job was just terminated may still be listed while it
        // ends (Wine ends a job's processes after the call returns): it counts
        // only while it still runs a moment later.
        const HANDLE child = OpenProcess(SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (!child) continue; // gone already
        found = WaitForSingleObject(child, 1000) != WAIT_OBJECT_0;
        CloseHandle(child);
    }
    CloseHandle(snapshot);
    return found;
}

// A Windows program with windows is sent no such requests (see ui/QuitSignals_win32.cpp).
std::vector<TQuitRequest> QuitRequests() { return {}; }
