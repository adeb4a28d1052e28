#include "system/TextFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>

#include "system/Exception.h"
#include "system/RetryInterrupted.h"

namespace {

[[noreturn]] void RaiseError(int error) { throw EInOutError(std::strerror(error)); }
[[noreturn]] void RaiseLastError() { RaiseError(errno); }

int OpenFlags(TPlainFile::TMode mode) {
    switch (mode) {
        case TPlainFile::TMode::Append:
            return O_WRONLY | O_APPEND;
        case TPlainFile::TMode::Create:
            return O_WRONLY | O_CREAT | O_TRUNC;
        case TPlainFile::TMode::Read:
            break;
    }
    return O_RDONLY;
}

// A read lease cannot be had while any descriptor holds the file open for
// writing: EAGAIN then means that a writer is still there. Where no lease is
// to be had for other reasons (another user's file, a file system or kernel
// without leases), reading goes on without the check. The lease is let go at
// once, so that no later writer has to break it. A writer gets a short grace
// to close: a process started in the background holds its parent's
// descriptors between its fork and its own redirections.
int WriterStillOpen(int fd) {
    constexpr int GraceSteps = 25;
    constexpr auto GraceStep = std::chrono::milliseconds(10);
    for (int step = 0;; ++step) {
        if (fcntl(fd, F_SETLEASE, F_RDLCK) == 0) {
            fcntl(fd, F_SETLEASE, F_UNLCK);
            return 0;
        }
        if (errno != EAGAIN) return 0;
        if (step == GraceSteps) return EAGAIN;
        std::this_thread::sleep_for(GraceStep);
    }
}

// The descriptor, or closed and thrown when a writer still holds its file.
int WithoutWriters(int fd) {
    if (const int busy = WriterStillOpen(fd)) {
        ::close(fd);
        RaiseError(busy);
    }
    return fd;
}

} // namespace

TPlainFile::TPlainFile(const std::string& fileName, TMode mode) {
    const int fd = RetryInterrupted([&] { return ::open(fileName.c_str(), OpenFlags(mode) | O_CLOEXEC, 0666); });
    if (fd < 0) RaiseLastError();
    FHandle = mode == TMode::Read ? WithoutWriters(fd) : fd;
}

TPlainFile::TPlainFile(THandle reading) : FHandle(WithoutWriters(static_cast<int>(reading))) {}

TPlainFile::~TPlainFile() {
    if (FHandle != NullHandle) ::close(static_cast<int>(FHandle));
}

void TPlainFile::Write(const std::string& bytes) {
    const int fd = static_cast<int>(FHandle);
    const off_t before = ::lseek(fd, 0, SEEK_END);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = RetryInterrupted([&] { return ::write(fd, data, left); });
        if (written < 0) {
            const int error = errno;
            if (before >= 0) RetryInterrupted([&] { return ::ftruncate(fd, before); });
            RaiseError(error);
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
}

std::size_t TPlainFile::Read(char* buffer, std::size_t size) {
    const ssize_t got = RetryInterrupted([&] { return ::read(static_cast<int>(FHandle), buffer, size); });
    if (got < 0) RaiseLastError();
    return static_cast<std::size_t>(got);
}

void TPlainFile::Close() {
    const int fd = static_cast<int>(FHandle);
    FHandle = NullHandle;
    // Linux releases the descriptor even when close reports an error, so it is never retried.
    if (::close(fd) != 0 && errno != EINTR) RaiseLastError();
}

void DeletePlainFile(const std::string& fileName) noexcept { ::unlink(fileName.c_str()); }
