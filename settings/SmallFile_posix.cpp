#include "settings/SmallFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "system/RetryInterrupted.h"

std::optional<std::string> ReadSmallRegularFile(const std::string& fileName, std::size_t maxBytes) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer.
    const int fd = open(fileName.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return std::nullopt;
    std::optional<std::string> bytes;
    struct stat status;
    if (fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && static_cast<std::size_t>(status.st_size) <= maxBytes) {
        // One byte of room over the limit tells a file that grew meanwhile.
        std::string read(maxBytes + 1, '\0');
        std::size_t length = 0;
        ssize_t count = 0;
        while (length < read.size() &&
               (count = RetryInterrupted([&] { return ::read(fd, &read[length], read.size() - length); })) > 0)
            length += static_cast<std::size_t>(count);
        if (count >= 0 && length <= maxBytes) {
            read.resize(length);
            bytes = std::move(read);
        }
    }
    close(fd);
    return bytes;
}
