/*
 * Reads a whole disk file through one handle, so the type and size checks and the bytes all
 * concern the same file, even if its name is replaced meanwhile.
 */
#include "settings/SmallFile.h"

#include <windows.h>

#include <algorithm>

std::optional<std::string> ReadSmallRegularFile(const std::string& fileName, std::size_t maxBytes) {
    const HANDLE file = CreateFileA(fileName.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                    nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::optional<std::string> bytes;
    LARGE_INTEGER size;
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileSizeEx(file, &size) &&
        static_cast<unsigned long long>(size.QuadPart) <= maxBytes) {
        // One byte of room over the limit tells a file that grew meanwhile.
        std::string read(maxBytes + 1, '\0');
        std::size_t length = 0;
        DWORD count = 0;
        bool failed = false;
        while (length < read.size()) {
            // Pieces of at most 1 MiB keep the request within a DWORD; a 5-byte file gives a count
            // of 5, then 0, which ends the loop.
            const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(read.size() - length, 1 << 20));
            if (!ReadFile(file, &read[length], piece, &count, nullptr)) failed = true;
            if (failed || count == 0) break;
            length += count;
        }
        // With maxBytes 10 the buffer holds 11 bytes, so a length of 11 yields none instead of
        // cut-off text.
        if (!failed && length <= maxBytes) {
            read.resize(length);
            bytes = std::move(read);
        }
    }
    CloseHandle(file);
    return bytes;
}
