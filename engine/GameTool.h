#pragma once

#include <optional>
#include <string>
#include <vector>

// The processor family of a machine, as far as the game's native tools differ by it.
enum class TMachine { Other, X86_64, Arm64 };

// The processor family of the machine this program runs on.
TMachine ThisMachine();

// The game's tool as the export command line names it: the game folder's System/ucc.
std::string GameToolName(const std::string& gameFolder);

// One place where a layout of the game keeps its tool.
struct TToolLayout {
    const char* Folder; // in the game folder
    const char* File;
    std::optional<TMachine> Machine; // only on this machine; none: on every one
};

// This platform's places, first found first. Linux: System/ucc (the user's
// own wrapper or a copy), then the native tool of the machine's processor as
// the game's current Linux patch installs it (System64/ucc-bin-amd64 on
// x86-64, SystemARM64/ucc-bin-arm64 on ARM64), then System/ucc-bin (32-bit
// x86 and the older Linux ports). Windows: System/ucc.exe.
const std::vector<TToolLayout>& GameToolLayouts();

// The files that may be the tool on this machine, in the order they are tried.
std::vector<std::string> GameToolFiles(const std::string& gameFolder, TMachine machine);

// The file that runs for the tool: the first of GameToolFiles that this
// program may run; else the first that exists, or else the first of all, so
// that starting it fails with what stands in the way (not allowed, missing).
std::string GameToolProgram(const std::string& gameFolder, TMachine machine);

// Whether name is a regular file that this program may run.
bool IsRunnableFile(const std::string& name);
