#pragma once

#include <array>
#include <cstdint>
#include <string>

// A new GUID in its 38-character registry form, or the empty text when none can be made.
std::string CreateGuidString();

// A random (version 4) GUID made from 16 random bytes, in the registry form
// {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX} with uppercase hexadecimal digits.
std::string GuidStringFromRandomBytes(std::array<std::uint8_t, 16> bytes);
