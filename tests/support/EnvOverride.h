#pragma once

#include <list>
#include <map>
#include <optional>
#include <string>

// Sets an environment variable (or unsets it, given nullopt) for one scope,
// and puts back what it held before.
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

// Several variables set for one scope.
class TEnvOverrides {
public:
    explicit TEnvOverrides(const std::map<std::string, std::string>& values) {
        for (const auto& [name, value] : values) FOverrides.emplace_back(name, value);
    }

private:
    std::list<TEnvOverride> FOverrides;
};
