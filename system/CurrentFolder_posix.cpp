#include "system/CurrentFolder.h"

#include <filesystem>
#include <system_error>

std::string CurrentFolder() {
    std::error_code error;
    return std::filesystem::current_path(error).string();
}
