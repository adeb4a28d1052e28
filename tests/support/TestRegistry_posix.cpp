/*
 * Uses a store file in the object's temporary folder as the registry. The constructor points
 * TROVASK_REGISTRY at it, Write replaces it with the text that Expected makes, and Contents reads
 * it back byte for byte. The view makes no difference here.
 */
#include "tests/support/TestRegistry.h"

#include <cstdlib>
#include <filesystem>

#include "tests/support/TestPlatform.h"

namespace {

std::string RootName(TRegKey root) { return root == HKEY_CURRENT_USER ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE"; }

} // namespace

void KeepOffTheUsersStore() {
    if (!std::getenv("TROVASK_REGISTRY")) SetEnvironmentValue("TROVASK_REGISTRY", "/nonexistent/trovask-test.reg");
}

// StoreFile needs FDir, which is declared before FStoreOverride and therefore already built.
TTestRegistry::TTestRegistry() : FStoreOverride(std::make_unique<TEnvOverride>("TROVASK_REGISTRY", StoreFile())) {}

TTestRegistry::~TTestRegistry() = default;

void TTestRegistry::Write(const std::vector<TTestKey>& keys, TRegistryView) {
    FWritten = keys;
    WriteFileBytes(StoreFile(), Expected(keys));
}

std::string TTestRegistry::Contents(TRegistryView) const {
    // A store file that does not exist reads as empty text, not as an error.
    return std::filesystem::exists(StoreFile()) ? ReadFileBytes(StoreFile()) : std::string();
}

// A comment line too: what the program writes back must keep it.
std::string TTestRegistry::Expected(const std::vector<TTestKey>& keys) const {
    std::string text = "Windows Registry Editor Version 5.00\n\n; written by the test\n";
    for (const TTestKey& key : keys) {
        text += "[" + RootName(key.Root) + "\\" + key.Path + "]\n";
        for (const TTestValue& value : key.Values) text += "\"" + value.Name + "\"=" + value.Data + "\n";
        text += "\n";
    }
    return text;
}
