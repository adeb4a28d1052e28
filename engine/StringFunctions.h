#pragma once

#include <string>

// A new GUID in its 38-character registry form, or the empty text when none can be made.
std::string CreateGuidString();
