#include "engine/GameTool.h"

#include <sys/utsname.h>

#include <cstring>

TMachine ThisMachine() {
    utsname name;
    if (uname(&name) != 0) return TMachine::Other;
    if (std::strcmp(name.machine, "x86_64") == 0) return TMachine::X86_64;
    if (std::strcmp(name.machine, "aarch64") == 0) return TMachine::Arm64;
    return TMachine::Other;
}
