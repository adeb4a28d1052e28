/*
 * Turns UTF-8 text into UTF-16LE bytes behind a byte-order mark, low byte first.
 */
#include "tests/support/RegTestFiles.h"

#include <stdexcept>

std::string Utf16File(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (std::size_t at = 0; at < text.size(); ++at) {
        unsigned code = static_cast<unsigned char>(text[at]);
        if (code >= 0x80) {
            if ((code & 0xE0) != 0xC0 || at + 1 == text.size())
                throw std::invalid_argument("Utf16File takes Latin-1 text only");
            // The bytes C3 A9 give (3 << 6) | 0x29 = 0xE9, which is written as E9 00.
            code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(text[++at]) & 0x3F);
        }
        bytes += static_cast<char>(code & 0xFF);
        bytes += static_cast<char>(code >> 8);
    }
    return bytes;
}
