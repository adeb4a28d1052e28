#include "settings/UserSettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "settings/RegistryEx.h"
#include "settings/TrovaskConstants.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/TestRegistry.h"

namespace {

const std::string ProductKey = "Software\\Ostrelund\\Trovask";

// The product's machine key as the installer writes it, and the user's key
// holding the given value's data, if any.
std::vector<TTestKey> Keys(const std::string& userData) {
    std::vector<TTestKey> keys = {
        {HKEY_LOCAL_MACHINE, ProductKey, {{"InstalledPath", "\"/opt/trovask/\""}, {"PackageLocation", "\"\""}}}};
    if (!userData.empty()) keys.push_back({HKEY_CURRENT_USER, ProductKey, {{"ExportsAtOnce", userData}}});
    return keys;
}

TEST(UserSettings, ExportsAtOnceReadsWhatTheUserStoredWithinTheProcessors) {
    struct TCase {
        std::string Data; // as the .reg file writes it; empty: no user key
        int Expected;
    };
    const int processors = ProcessorCount();
    const TCase cases[] = {
        {"", 1},
        {"\"1\"", 1},
        {"\"2\"", std::min(2, processors)},
        {"\"" + std::to_string(processors) + "\"", processors},
        {"\"" + std::to_string(processors + 1) + "\"", processors},
        {"\"0\"", 1},
        {"\"-3\"", 1},
        {"\"4 cores\"", 1},
        {"\"\"", 1},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE("stored: " + c.Data);
        TTestRegistry registry;
        registry.Write(Keys(c.Data));
        EXPECT_EQ(TUserSettings().ExportsAtOnce(), c.Expected);
    }
}

// The value is made in the user's key where there was none, kept within the
// processors, read back by the next session; the machine's key stays as it was.
TEST(UserSettings, StoringCreatesTheUsersValueAndLeavesTheMachinesKey) {
    TTestRegistry registry;
    registry.Write(Keys(""));
    const int processors = ProcessorCount();
    const int chosen = std::min(2, processors);
    ASSERT_TRUE(TUserSettings().StoreExportsAtOnce(chosen));
    EXPECT_EQ(TUserSettings().ExportsAtOnce(), chosen);
    ASSERT_TRUE(TUserSettings().StoreExportsAtOnce(processors + 5));
    EXPECT_EQ(TUserSettings().ExportsAtOnce(), processors);

    TRegistryEx user;
    user.SetRootKey(HKEY_CURRENT_USER);
    ASSERT_TRUE(user.OpenKeyWithAccess(ProductKey, false));
    EXPECT_EQ(user.ReadString(ExportsAtOnceValue), std::to_string(processors));
    TRegistryEx machine;
    machine.SetRootKey(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKeyWithAccess(ProductKey, false));
    EXPECT_FALSE(machine.ValueExists(ExportsAtOnceValue));
    EXPECT_EQ(machine.ReadString(InstalledPathValue), "/opt/trovask/");
    // Named among the test's keys, the value made goes with them (Windows: the real registry).
    registry.Write(Keys("\"1\""));
}

// Before the program is set up nothing is stored: on Linux a settings file
// made now would keep the next start from setting the program up.
TEST(UserSettings, WithoutTheProgramsKeyNothingIsStored) {
    TTestRegistry registry; // Linux: names a store file that is never written
    EXPECT_EQ(TUserSettings().ExportsAtOnce(), 1);
    EXPECT_FALSE(TUserSettings().StoreExportsAtOnce(2));
    EXPECT_EQ(TUserSettings().ExportsAtOnce(), 1);
    if (RunsOnLinux) {
        EXPECT_FALSE(std::filesystem::exists(registry.StoreFile()));
    }
}

} // namespace
