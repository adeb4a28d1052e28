#include "system/Environment.h"

#include <windows.h>

#include <cstring>

std::vector<std::string> EnvironmentWith(const TEnvironmentVariables& variables) {
    std::vector<std::string> entries;
    if (char* block = GetEnvironmentStringsA()) {
        for (const char* entry = block; *entry; entry += std::strlen(entry) + 1) entries.emplace_back(entry);
        FreeEnvironmentStringsA(block);
    }
    return WithVariables(std::move(entries), variables, true);
}
