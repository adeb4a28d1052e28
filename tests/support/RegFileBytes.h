#pragma once

#include <string>

#include "settings/RegFile.h"

// The bytes a parsed file writes, in one piece.
inline std::string BytesOf(const TRegFile& file) {
    std::string bytes;
    file.WriteTo([&](const char* piece, std::size_t size) {
        bytes.append(piece, size);
        return ERROR_SUCCESS;
    });
    return bytes;
}
