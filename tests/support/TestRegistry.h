#pragma once

#include <memory>
#include <string>
#include <vector>

#include "settings/RegistryConstants.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"

// A registry value as a .reg file writes its data: "\"text\"" or "dword:0000000a".
struct TTestValue {
    std::string Name;
    std::string Data;
};
struct TTestKey {
    TRegKey Root;
    std::string Path; // beneath the root, single backslashes
    std::vector<TTestValue> Values;
};

// Called first by every test main. Linux: a test that names no store of its
// own finds none, never the user's (TROVASK_REGISTRY names a missing file
// unless the test's environment names one).
void KeepOffTheUsersStore();

// Windows: the view of the registry that a test fills. The program reads and
// writes the 32-bit one.
enum class TRegistryView { Bits32, Bits64 };

// The registry that the settings code sees, filled by a test: on Linux a store
// file made the program's store (TROVASK_REGISTRY) for the object's lifetime;
// on Windows the real registry, whose keys the object removes again.
class TTestRegistry {
public:
    TTestRegistry();
    ~TTestRegistry();
    TTestRegistry(const TTestRegistry&) = delete;
    TTestRegistry& operator=(const TTestRegistry&) = delete;

    // Replaces what an earlier Write wrote with these keys and values. On
    // Windows every value of these keys goes with the object, also those the
    // program added: a key written empty takes what the program stores there.
    void Write(const std::vector<TTestKey>& keys, TRegistryView view = TRegistryView::Bits32);
    // What the registry holds now of the keys last written, in the form that
    // Expected gives for keys; on Linux the store file's bytes.
    std::string Contents(TRegistryView view = TRegistryView::Bits32) const;
    // What Contents gives when the registry holds these keys.
    std::string Expected(const std::vector<TTestKey>& keys) const;

    // Linux: the store file, for tests of the file itself.
    std::string StoreFile() const { return FDir.File("registry.reg"); }

private:
    TTempDir FDir;
    std::vector<TTestKey> FWritten;
    TRegistryView FView = TRegistryView::Bits32;
    std::unique_ptr<TEnvOverride> FStoreOverride; // Linux: the store file made the program's
};
