#include "engine/GameTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstring>

TMachine ThisMachine() {
    utsname name;
    if (uname(&name) != 0) return TMachine::Other;
    if (std::strcmp(name.machine, "x86_64") == 0) return TMachine::X86_64;
    if (std::strcmp(name.machine, "aarch64") == 0) return TMachine::Arm64;
    return TMachine::Other;
}

const std::vector<TToolLayout>& GameToolLayouts() {
    static const std::vector<TToolLayout> layouts = {
        {"System", "ucc", std::nullopt},
        {"System64", "ucc-bin-amd64", TMachine::X86_64},
        {"SystemARM64", "ucc-bin-arm64", TMachine::Arm64},
        {"System", "ucc-bin", std::nullopt},
    };
    return layouts;
}

bool IsRunnableFile(const std::string& name) {
    struct stat status;
    return stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           faccessat(AT_FDCWD, name.c_str(), X_OK, AT_EACCESS) == 0;
}
