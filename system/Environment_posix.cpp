#include "system/Environment.h"

extern char** environ;

std::vector<std::string> EnvironmentWith(const TEnvironmentVariables& variables) {
    std::vector<std::string> entries;
    for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
    return WithVariables(std::move(entries), variables, false);
}
