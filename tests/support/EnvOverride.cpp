/*
 * Keeps the old value as an optional, so that the destructor can tell an unset variable from an
 * empty one.
 */
#include "tests/support/EnvOverride.h"

#include <cstdlib>

#include "tests/support/TestPlatform.h"

TEnvOverride::TEnvOverride(std::string name, const std::optional<std::string>& value) : FName(std::move(name)) {
    // Copied first, as changing the environment may invalidate this pointer.
    if (const char* saved = std::getenv(FName.c_str())) FSaved = saved;
    if (value)
        SetEnvironmentValue(FName, *value);
    else
        UnsetEnvironmentValue(FName);
}

TEnvOverride::~TEnvOverride() {
    if (FSaved)
        SetEnvironmentValue(FName, *FSaved);
    else
        UnsetEnvironmentValue(FName);
}
