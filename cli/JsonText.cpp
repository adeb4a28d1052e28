/*
 * Makes JSON strings out of any bytes. JsonString has ProgramTextToUtf8 turn the text into UTF-8,
 * then escapes it byte by byte; ValidUtf8 copies what SequenceLength accepts and replaces the
 * rest.
 */
#include "cli/JsonText.h"

#include <cstdio>

namespace {

const char* const Replacement = "\xEF\xBF\xBD";

// The length of the UTF-8 sequence at `at`, or 0 when none starts there
// (overlong forms, surrogates and values past U+10FFFF included).
std::size_t SequenceLength(const std::string& text, std::size_t at) {
    // Unsigned, since with a signed char the bytes from 0x80 up would be negative and pass for
    // ASCII.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    // 0xC0 and 0xC1 are left out: they could only begin overlong forms.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        // ED A0 80 would be U+D800, the first surrogate.
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        // F4 90 80 80 would be U+110000, one past the last code point.
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // Must come before the reads below, which would otherwise run past a sequence cut off at the
    // end.
    if (at + length > text.size()) return 0;
    if (byte(at + 1) < low || byte(at + 1) > high) return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(at + i) < 0x80 || byte(at + i) > 0xBF) return 0;
    return length;
}

} // namespace

std::string ValidUtf8(const std::string& text) {
    std::string valid;
    valid.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = SequenceLength(text, at);
        if (length == 0) {
            valid += Replacement;
            // Only one byte is skipped, so a good character after it is kept: C3 41 becomes U+FFFD
            // and "A".
            ++at;
        } else {
            valid.append(text, at, length);
            at += length;
        }
    }
    return valid;
}

std::string JsonString(const std::string& text) {
    std::string quoted = "\"";
    for (const char c : ProgramTextToUtf8(text)) {
        switch (c) {
            case '"':
                quoted += "\\\"";
                break;
            case '\\':
                quoted += "\\\\";
                break;
            case '\n':
                quoted += "\\n";
                break;
            case '\r':
                quoted += "\\r";
                break;
            case '\t':
                quoted += "\\t";
                break;
            default:
                // Without the cast, a signed char would send the bytes of longer UTF-8 sequences
                // in here as negative numbers.
                if (static_cast<unsigned char>(c) < 0x20) {
                    char escaped[8];
                    std::snprintf(escaped, sizeof escaped, "\\u%04X", static_cast<unsigned>(c));
                    quoted += escaped;
                } else {
                    quoted += c;
                }
        }
    }
    return quoted + "\"";
}
