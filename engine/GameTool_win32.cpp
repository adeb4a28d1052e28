#include "engine/GameTool.h"

#include <windows.h>

TMachine ThisMachine() {
    SYSTEM_INFO info;
    GetNativeSystemInfo(&info);
    switch (info.wProcessorArchitecture) {
    case PROCESSOR_ARCHITECTURE_AMD64: return TMachine::X86_64;
    case PROCESSOR_ARCHITECTURE_ARM64: return TMachine::Arm64;
    default: return TMachine::Other;
    }
}
