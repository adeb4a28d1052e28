#include "system/Guid.h"

#include <objbase.h>

std::string CreateGuidString() {
    GUID guid;
    if (CoCreateGuid(&guid) != S_OK) return std::string();
    wchar_t buffer[128] = {};
    StringFromGUID2(guid, buffer, 128);
    // The registry form holds only braces, hyphens and hexadecimal digits.
    std::string text;
    for (const wchar_t* c = buffer; *c != L'\0'; ++c) text += static_cast<char>(*c);
    return text;
}
