#include "system/Guid.h"

#include <sys/random.h>

#include "system/RetryInterrupted.h"

std::string CreateGuidString() {
    std::array<std::uint8_t, 16> bytes{};
    const ssize_t got = RetryInterrupted([&] { return getrandom(bytes.data(), bytes.size(), 0); });
    if (got != static_cast<ssize_t>(bytes.size())) return std::string();
    return GuidStringFromRandomBytes(bytes);
}
