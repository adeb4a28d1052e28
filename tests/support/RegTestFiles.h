#pragma once

#include <optional>
#include <string>

// UTF-16LE bytes, with a byte-order mark, of a text of Latin-1 characters given
// as UTF-8, as the Windows and Wine registry editors export.
std::string Utf16File(const std::string& text);

// Sets an environment variable (or unsets it, given nullopt) for one scope.
class TEnvOverride {
public:
    TEnvOverride(std::string name, const std::optional<std::string>& value);
    ~TEnvOverride();
    TEnvOverride(const TEnvOverride&) = delete;
    TEnvOverride& operator=(const TEnvOverride&) = delete;

private:
    std::string FName;
    std::optional<std::string> FSaved;
};
