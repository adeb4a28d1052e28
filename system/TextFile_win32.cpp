/*
 * Implements the plain file class over Win32 handles. A constructor opens a file or takes over a
 * given handle, reads and writes go through that one handle, and closing clears it so that the
 * destructor has nothing left to do. A failed open, read, write or explicit close throws
 * EInOutError with the system's text for the error code, which must be taken before another API
 * call replaces it.
 */
#include "system/TextFile.h"

#include <windows.h>

#include "system/Exception.h"

namespace {

[[noreturn]] void RaiseLastError() {
    const DWORD code = GetLastError();
    char* text = nullptr;
    // With the allocating flag the system creates the buffer and stores its address in text;
    // ignoring inserts leaves sequences such as %1 as they are.
    const DWORD length =
        FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                       nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = length ? std::string(text, length) : "Win32 error code: " + std::to_string(code);
    // The text is already copied, and LocalFree accepts the null pointer left when no message was
    // found.
    LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    throw EInOutError(message);
}

HANDLE AsHandle(THandle handle) { return reinterpret_cast<HANDLE>(handle); }

} // namespace

// Each mode shares the file for reading only, so opening fails while another handle has it open
// for writing.
TPlainFile::TPlainFile(const std::string& fileName, TMode mode) {
    DWORD access = GENERIC_READ;
    DWORD disposition = OPEN_EXISTING;
    // Writing data, not only appending it, so that a failed write can be cut back.
    if (mode == TMode::Append) access = GENERIC_WRITE;
    if (mode == TMode::Create) {
        access = GENERIC_WRITE;
        disposition = CREATE_ALWAYS;
    }
    // No security attributes: the handle is not inherited by child processes.
    const HANDLE handle =
        CreateFileA(fileName.c_str(), access, FILE_SHARE_READ, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) RaiseLastError();
    FHandle = reinterpret_cast<THandle>(handle);
    // No other writer shares the file, so writing from its end appends.
    const LARGE_INTEGER none = {};
    if (mode == TMode::Append && !SetFilePointerEx(handle, none, nullptr, FILE_END)) RaiseLastError();
}

// Reopened through the handle with other writers denied, which fails while
// any writer holds the file; the reopened handle then reads in its place.
TPlainFile::TPlainFile(THandle reading) {
    const HANDLE given = AsHandle(reading);
    const HANDLE reopened = ReOpenFile(given, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, 0);
    // Taken at once, since CloseHandle may replace it; the given handle is used up whether or not
    // the reopening worked.
    const DWORD code = GetLastError();
    CloseHandle(given);
    if (reopened == INVALID_HANDLE_VALUE) {
        SetLastError(code);
        RaiseLastError();
    }
    FHandle = reinterpret_cast<THandle>(reopened);
}

TPlainFile::~TPlainFile() {
    if (FHandle != NullHandle) CloseHandle(AsHandle(FHandle));
}

void TPlainFile::Write(const std::string& bytes) {
    const HANDLE handle = AsHandle(FHandle);
    LARGE_INTEGER before = {};
    const BOOL sized = GetFileSizeEx(handle, &before);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // WriteFile counts in 32 bits, so one call takes at most 1 GiB: 2.5 GiB goes out as 1, 1
        // and 0.5.
        const DWORD chunk = left > 0x40000000u ? 0x40000000u : static_cast<DWORD>(left);
        DWORD written = 0;
        if (!WriteFile(handle, data, chunk, &written, nullptr)) {
            const DWORD code = GetLastError();
            if (sized && SetFilePointerEx(handle, before, nullptr, FILE_BEGIN)) SetEndOfFile(handle);
            SetLastError(code);
            RaiseLastError();
        }
        data += written;
        left -= written;
    }
}

std::size_t TPlainFile::Read(char* buffer, std::size_t size) {
    const DWORD chunk = size > 0x40000000u ? 0x40000000u : static_cast<DWORD>(size);
    DWORD got = 0;
    if (!ReadFile(AsHandle(FHandle), buffer, chunk, &got, nullptr)) RaiseLastError();
    return got;
}

void TPlainFile::Close() {
    const HANDLE handle = AsHandle(FHandle);
    // Cleared first, so the destructor does not close the handle again when this throws.
    FHandle = NullHandle;
    if (!CloseHandle(handle)) RaiseLastError();
}

void DeletePlainFile(const std::string& fileName) noexcept { DeleteFileA(fileName.c_str()); }
