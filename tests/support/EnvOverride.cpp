#include "tests/support/EnvOverride.h"

#include <cstdlib>

TEnvOverride::TEnvOverride(std::string name, const std::optional<std::string>& value)
    : FName(std::move(name)) {
    if (const char* saved = std::getenv(FName.c_str())) FSaved = saved;
    if (value)
        setenv(FName.c_str(), value->c_str(), 1);
    else
        unsetenv(FName.c_str());
}

TEnvOverride::~TEnvOverride() {
    if (FSaved)
        setenv(FName.c_str(), FSaved->c_str(), 1);
    else
        unsetenv(FName.c_str());
}
