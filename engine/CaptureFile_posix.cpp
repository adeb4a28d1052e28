#include "engine/CaptureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

TCaptureFile::~TCaptureFile() {
    CloseHandle();
    if (!FFileName.empty()) ::unlink(FFileName.c_str());
}

bool TCaptureFile::Make(const std::string& folder) {
    std::string pattern = folder;
    if (!pattern.empty() && pattern.back() != PathDelim) pattern += PathDelim;
    pattern += "IBXXXXXX.tmp";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // Created exclusively, mode 0600. This descriptor is the one the child
    // gets: the name is never opened again, so nothing swapped in under it
    // in the meantime (a symbolic link, say) is ever written.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) return false;
    FHandle = fd;
    FFileName = name.data();
    return true;
}

bool TCaptureFile::Open() {
    // Inheritable from now on, so that the child gets it.
    const int fd = static_cast<int>(FHandle);
    return ::fcntl(fd, F_SETFD, ::fcntl(fd, F_GETFD) & ~FD_CLOEXEC) == 0;
}

void TCaptureFile::CloseHandle() noexcept {
    if (FHandle == NullHandle) return;
    ::close(static_cast<int>(FHandle));
    FHandle = NullHandle;
}
