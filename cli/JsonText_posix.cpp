#include "cli/JsonText.h"

// File names and the tool's text are UTF-8 here, unless a byte says otherwise.
std::string ProgramTextToUtf8(const std::string& text) { return ValidUtf8(text); }
