#include "system/Environment.h"

#include <algorithm>
#include <cctype>

namespace {

// An entry's name ends at its first '=' after the first character: Windows
// keeps entries such as "=C:=C:\Games", whose name begins with '='.
bool NameIs(const std::string& entry, const std::string& name, bool ignoreCase) {
    const std::size_t end = entry.find('=', 1);
    if (end == std::string::npos || end != name.size()) return false;
    return std::equal(name.begin(), name.end(), entry.begin(), [ignoreCase](char a, char b) {
        return ignoreCase ? std::toupper(static_cast<unsigned char>(a)) == std::toupper(static_cast<unsigned char>(b))
                          : a == b;
    });
}

} // namespace

std::vector<std::string> WithVariables(std::vector<std::string> entries, const TEnvironmentVariables& variables,
                                       bool namesIgnoreCase) {
    for (const auto& [name, value] : variables) {
        const auto same = [&](const std::string& entry) { return NameIs(entry, name, namesIgnoreCase); };
        const auto found = std::find_if(entries.begin(), entries.end(), same);
        if (found == entries.end()) {
            entries.push_back(name + "=" + value);
            continue;
        }
        *found = name + "=" + value;
        entries.erase(std::remove_if(found + 1, entries.end(), same), entries.end());
    }
    return entries;
}
