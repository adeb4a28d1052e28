#include "engine/GameTool.h"

#include "engine/Platform.h"

namespace {

std::string InGame(const std::string& gameFolder, const char* folder, const char* file) {
    return gameFolder + PathDelim + folder + PathDelim + file;
}

} // namespace

std::string GameToolName(const std::string& gameFolder) { return InGame(gameFolder, "System", "ucc"); }

TProgramRule GameToolRule(const std::string& gameFolder, TMachine machine) {
    TProgramRule rule{GameToolName(gameFolder), {GameToolName(gameFolder)}};
    if (machine == TMachine::X86_64) rule.Files.push_back(InGame(gameFolder, "System64", "ucc-bin-amd64"));
    if (machine == TMachine::Arm64) rule.Files.push_back(InGame(gameFolder, "SystemARM64", "ucc-bin-arm64"));
    rule.Files.push_back(InGame(gameFolder, "System", "ucc-bin"));
    return rule;
}
