/*
 * Tells the rest of the program, on a POSIX system, the processor it runs on, the places where the
 * game's tool may lie, and where Wine is. The functions keep no changing state, so they may be
 * called in any order. FindWine puts each candidate from PATH through IsRunnableFile and returns
 * the first that passes.
 */
#include "engine/GameTool.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

TMachine ThisMachine() {
    utsname name;
    if (uname(&name) != 0) return TMachine::Other;
    if (std::strcmp(name.machine, "x86_64") == 0) return TMachine::X86_64;
    if (std::strcmp(name.machine, "aarch64") == 0) return TMachine::Arm64;
    for (const char* x86 : {"i386", "i486", "i586", "i686"})
        if (std::strcmp(name.machine, x86) == 0) return TMachine::X86;
    return TMachine::Other;
}

const std::vector<TToolLayout>& GameToolLayouts() {
    static const std::vector<TToolLayout> layouts = {
        {"System", "ucc", {}},
        {"System64", "ucc-bin-amd64", {TMachine::X86_64}},
        {"SystemARM64", "ucc-bin-arm64", {TMachine::Arm64}},
        {"System", "ucc-bin-x86", {TMachine::X86, TMachine::X86_64}},
        {"System64", "ucc-bin", {TMachine::X86_64}},
        {"System", "ucc-bin", {}},
    };
    return layouts;
}

bool IsRunnableFile(const std::string& name) {
    struct stat status;
    // X_OK on a folder means it may be searched, so the regular file test is needed too;
    // AT_EACCESS asks for the effective user, not the real one.
    return stat(name.c_str(), &status) == 0 && S_ISREG(status.st_mode) &&
           faccessat(AT_FDCWD, name.c_str(), X_OK, AT_EACCESS) == 0;
}

std::optional<std::string> FindWine() {
    const char* path = std::getenv("PATH");
    if (!path) return std::nullopt;
    const std::string folders = path;
    // With "/a:/b", start goes 0, 3, 6 and the loop ends.
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        // Empty and relative entries follow the current folder, which moves: only absolute ones count.
        if (end > start && folders[start] == '/') {
            const std::string wine = folders.substr(start, end - start) + "/wine";
            if (IsRunnableFile(wine)) return wine;
        }
        start = end + 1;
    }
    return std::nullopt;
}
