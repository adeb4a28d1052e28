#pragma once

#include <optional>
#include <string>
#include <vector>

#include "system/Environment.h"
#include "system/Exception.h"

// The processor family of a machine, as far as the game's native tools differ by it.
enum class TMachine { Other, X86, X86_64, Arm64 };

// The processor family of the machine this program runs on.
TMachine ThisMachine();

// The game's tool as the export command line names it: the game folder's System/ucc.
std::string GameToolName(const std::string& gameFolder);

// One place where a layout of the game keeps its tool.
struct TToolLayout {
    const char* Folder; // in the game folder
    const char* File;
    std::vector<TMachine> Machines; // only on these; empty: on every one
};

// This platform's places, first found first. Linux: System/ucc (the user's
// own wrapper or a copy), then the native tool of the machine's processor as
// the game's current Linux patch installs it (System64/ucc-bin-amd64 on
// x86-64, SystemARM64/ucc-bin-arm64 on ARM64, System/ucc-bin-x86 on 32-bit
// x86 and, after the 64-bit one, on x86-64), then on x86-64 System64/ucc-bin
// (Nix's package names it so), then System/ucc-bin (the older Linux ports).
// Windows: System/ucc.exe.
const std::vector<TToolLayout>& GameToolLayouts();

// The files that may be the tool on this machine, in the order they are tried.
std::vector<std::string> GameToolFiles(const std::string& gameFolder, TMachine machine);

// The game's Windows tool, System/UCC.exe in any letter case, when the folder has it.
std::optional<std::string> WindowsGameTool(const std::string& gameFolder);

// Wine's program as found through PATH, when Wine is installed; never on Windows.
std::optional<std::string> FindWine();

// The game's tool cannot run here: only its Windows build is there and Wine is not.
class EGameToolNeedsWine : public Exception {
public:
    explicit EGameToolNeedsWine(const std::string& windowsTool);
};

// What starts for the game's tool: a program, and the arguments that go before the tool's own.
struct TToolStart {
    std::string Program;
    std::vector<std::string> Arguments;
    bool ThroughWine = false; // Program is Wine, running the game's Windows tool
    // Set for the program on top of this program's environment. Through Wine:
    // the Wine prefix of a Steam copy (see GameToolStart).
    TEnvironmentVariables Environment;
};

// What starts Wine's session for the WINEPREFIX of this program's environment
// with the tool's variables set (its server and background services) unless
// it runs: a command that does nothing. Those processes live on after the
// tool; had the tool started them, they would hold its output file.
TToolStart WineSessionStart(const TToolStart& tool);

// The rule for what runs for <game>/System/ucc: the first of GameToolFiles
// that this program may run; else, when the folder holds the game's Windows
// tool, that tool through Wine (raising EGameToolNeedsWine when wine is none);
// else the first of GameToolFiles that exists, or else the first of all, so
// that starting it fails with what stands in the way (not allowed, missing).
// Wine runs a Steam copy, <library>/steamapps/common/<folder>, in the prefix
// that Steam's Proton made for it, <library>/steamapps/compatdata/13240/pfx,
// when that is a folder and WINEPREFIX is unset or empty; else in the prefix
// WINEPREFIX names, or Wine's default.
TToolStart GameToolStart(const std::string& gameFolder, TMachine machine, const std::optional<std::string>& wine);

// Why the game's tool cannot run from gameFolder by the rule above; empty when it can.
std::string GameFolderProblem(const std::string& gameFolder, TMachine machine, const std::optional<std::string>& wine);

// Whether name is a regular file that this program may run.
bool IsRunnableFile(const std::string& name);
