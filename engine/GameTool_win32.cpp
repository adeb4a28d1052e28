/*
 * Gives the Windows answers to the same questions: the processor, the single place of the tool,
 * and whether a file is there to run.
 */
#include "engine/GameTool.h"

#include <windows.h>

TMachine ThisMachine() {
    SYSTEM_INFO info;
    // GetSystemInfo would report x86 to a 32-bit build on 64-bit x86 Windows.
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
        case PROCESSOR_ARCHITECTURE_AMD64:
            return TMachine::X86_64;
        case PROCESSOR_ARCHITECTURE_ARM64:
            return TMachine::Arm64;
        case PROCESSOR_ARCHITECTURE_INTEL:
            return TMachine::X86;
        default:
            return TMachine::Other;
    }
}

const std::vector<TToolLayout>& GameToolLayouts() {
    static const std::vector<TToolLayout> layouts = {{"System", "ucc.exe", {}}};
    return layouts;
}

bool IsRunnableFile(const std::string& name) {
    const DWORD attributes = GetFileAttributesA(name.c_str());
    // Neither the extension nor the right to execute is looked at.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The game's own Windows tool runs as it is.
std::optional<std::string> FindWine() { return std::nullopt; }
