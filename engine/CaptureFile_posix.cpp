#include "engine/CaptureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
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
    // Created exclusively, mode 0600; this descriptor only makes the file.
    const int fd = ::mkostemps(name.data(), 4, O_CLOEXEC);
    if (fd < 0) return false;
    ::close(fd);
    FFileName = name.data();
    return true;
}

bool TCaptureFile::Open() {
    // Deliberately without O_CLOEXEC: the child inherits this descriptor.
    int fd;
    do fd = ::open(FFileName.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) return false;
    FHandle = fd;
    return true;
}

void TCaptureFile::CloseHandle() noexcept {
    if (FHandle == NullHandle) return;
    ::close(static_cast<int>(FHandle));
    FHandle = NullHandle;
}
