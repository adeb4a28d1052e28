#pragma once

#include <string>
#include <utility>
#include <vector>

// Environment variables by name and value, in the order they are set.
using TEnvironmentVariables = std::vector<std::pair<std::string, std::string>>;

// The entries ("NAME=value" each) with every variable set: in place of the
// entry of its name, or added at the end. namesIgnoreCase compares names as
// Windows does, regardless of letter case.
std::vector<std::string> WithVariables(std::vector<std::string> entries, const TEnvironmentVariables& variables,
                                       bool namesIgnoreCase);

// This program's environment with the variables set, names compared as this platform does.
std::vector<std::string> EnvironmentWith(const TEnvironmentVariables& variables);
