/*
 * Converts in two steps, each calling Windows once for the length and once to fill a buffer of
 * that length. If a length cannot be had, ValidUtf8 works on the original bytes instead.
 */
#include "cli/JsonText.h"

#include <windows.h>

#include <string>

// The program's text is in the ANSI code page: through UTF-16 into UTF-8.
std::string ProgramTextToUtf8(const std::string& text) {
    if (text.empty()) return text;
    // With the size passed in, the count includes no closing null.
    const int wideLength = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (wideLength <= 0) return ValidUtf8(text);
    std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), wideLength);
    const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
    if (length <= 0) return ValidUtf8(text);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, utf8.data(), length, nullptr, nullptr);
    return utf8;
}
