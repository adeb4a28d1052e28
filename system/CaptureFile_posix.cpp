#include "system/CaptureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

TCaptureFile::~TCaptureFile() {
    CloseHandle();
    if (FReader != NullHandle) ::close(static_cast<int>(FReader));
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
    // The descriptor stays close-on-exec: the child gets the file only as its
    // standard output and error, so nothing the tool starts holds it unseen.
    // The reading descriptor is opened through the writing one's entry in
    // /proc, which reaches the file itself whatever its name leads to by now.
    if (FHandle == NullHandle) return false;
    const std::string self = "/proc/self/fd/" + std::to_string(FHandle);
    const int reader = ::open(self.c_str(), O_RDONLY | O_CLOEXEC);
    if (reader < 0) return false;
    FReader = reader;
    return true;
}

void TCaptureFile::CloseHandle() noexcept {
    if (FHandle == NullHandle) return;
    ::close(static_cast<int>(FHandle));
    FHandle = NullHandle;
}
