#pragma once

#include <string>

#include "engine/Process.h"

// The processor family of a machine, as far as the game's native tools differ by it.
enum class TMachine { Other, X86_64, Arm64 };

// The processor family of the machine this program runs on.
TMachine ThisMachine();

// The game's tool as the export command line names it: the game folder's System/ucc.
std::string GameToolName(const std::string& gameFolder);

// Where the tool named above really is, first found first: System/ucc (the
// user's own wrapper or a copy), then the native tool of the machine's
// processor as the game's current Linux patch installs it
// (System64/ucc-bin-amd64 on x86-64, SystemARM64/ucc-bin-arm64 on ARM64),
// then System/ucc-bin (32-bit x86 and the older Linux ports).
TProgramRule GameToolRule(const std::string& gameFolder, TMachine machine);
