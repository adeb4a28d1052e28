/*
 * Implements TPlainFile on POSIX descriptors, without buffering of its own. Calls interrupted by a
 * signal are repeated, except close, and other failures are thrown as EInOutError with the
 * system's text.
 */
#include "engine/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "engine/Exception.h"

namespace {

[[noreturn]] void RaiseLastError() { throw EInOutError(std::strerror(errno)); }

// Append does not create: opening a missing file that way fails.
int OpenFlags(TPlainFile::TMode mode) {
    switch (mode) {
    case TPlainFile::TMode::Append: return O_WRONLY | O_APPEND;
    case TPlainFile::TMode::Create: return O_WRONLY | O_CREAT | O_TRUNC;
    case TPlainFile::TMode::Read: break;
    }
    return O_RDONLY;
}

} // namespace

TPlainFile::TPlainFile(const std::string& fileName, TMode mode) {
    int fd;
    // O_CLOEXEC keeps the descriptor out of programs started later. The 0666 matters only when a
    // file is created, and the umask narrows it.
    do fd = ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) RaiseLastError();
    FHandle = fd;
}

TPlainFile::~TPlainFile() {
    // A close error is dropped here, so call Close to learn of one.
    if (FHandle != NullHandle) ::close(static_cast<int>(FHandle));
}

void TPlainFile::Write(const std::string& bytes) {
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(static_cast<int>(FHandle), data, left);
        if (written < 0) {
            if (errno == EINTR) continue;
            RaiseLastError();
        }
        // A write may take only part: of 10 bytes with 4 written, the next round offers the last
        // 6.
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

std::size_t TPlainFile::Read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(FHandle), buffer, size);
        // May be fewer bytes than asked for; 0 means the end of the file.
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) RaiseLastError();
    }
}

void TPlainFile::Close() {
    const int fd = static_cast<int>(FHandle);
    // Cleared before closing, so that the destructor does not close the descriptor again if this
    // throws.
    FHandle = NullHandle;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) RaiseLastError();
}
