#pragma once

#include <string>

// UTF-16LE bytes, with a byte-order mark, of a text of Latin-1 characters given
// as UTF-8, as the Windows and Wine registry editors export.
std::string Utf16File(const std::string& text);
