#pragma once

#include <string>

// `text` (the program's own bytes) as a JSON string, quotes included: valid
// UTF-8 whatever the bytes were, with the characters JSON reserves escaped.
std::string JsonString(const std::string& text);

// `text` with every byte sequence that is not UTF-8 replaced by U+FFFD.
std::string ValidUtf8(const std::string& text);

// The program's text (Linux: UTF-8; Windows: the ANSI code page) as UTF-8.
std::string ProgramTextToUtf8(const std::string& text);
