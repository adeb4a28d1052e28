/*
 * Draws 16 random bytes from the kernel and formats them as a GUID, giving empty text on failure.
 */
#include "engine/StringFunctions.h"

#include <sys/random.h>

#include <cerrno>

std::string CreateGuidString() {
    std::array<std::uint8_t, 16> bytes{};
    ssize_t got;
    do got = getrandom(bytes.data(), bytes.size(), 0);
    while (got < 0 && errno == EINTR);
    if (got != static_cast<ssize_t>(bytes.size())) return std::string();
    return GuidStringFromRandomBytes(bytes);
}
