#include "system/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "system/Exception.h"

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
