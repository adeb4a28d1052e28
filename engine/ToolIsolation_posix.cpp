#include "engine/ToolIsolation.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "engine/Exception.h"

std::string GameIniSource(const std::string& gameFolder, const std::string& iniName) {
    if (const char* home = std::getenv("HOME"); home && *home == '/') {
        const std::string own = std::string(home) + "/.utpg/System/" + iniName;
        std::error_code error;
        if (std::filesystem::is_regular_file(own, error)) return own;
    }
    return gameFolder + "/System/" + iniName;
}

std::string MakePrivateTempFolder() {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = tmp && *tmp == '/' ? tmp : "/tmp";
    if (pattern.back() != '/') pattern += '/';
    pattern += "trovask-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes it with mode 0700.
    if (!::mkdtemp(name.data()))
        throw EInOutError("Unable to make a temporary folder in " + pattern.substr(0, pattern.rfind('/')) + ": " +
                          std::strerror(errno));
    return name.data();
}
