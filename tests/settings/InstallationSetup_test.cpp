/*
 * Runs WriteSetup, which writes a new registry file and makes the installed folder, and
 * SetupInstalledPath, which derives that folder from the data home. The fixture keeps the paths in
 * a temporary folder, where neither "config" nor "data" exists at first, and Written spells out
 * the file expected for two given paths. WriteSetup reports the values in file order: installed
 * path, package location, game folder.
 */
#include "settings/InstallationSetup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "system/Exception.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

class InstallationSetupTest : public testing::Test {
protected:
    std::string Store() const { return FDir.File("config/trovask/registry.reg"); }
    std::string Installed() const { return FDir.File("data/trovask/"); }
    std::string Game() const { return FDir.File("Unreal Tournament"); }
    std::string Written(const std::string& installed, const std::string& game) const {
        return "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\n"
               "\"InstalledPath\"=\"" +
               installed +
               "\"\n"
               "\"PackageLocation\"=\"\"\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]\n"
               "\"Folder\"=\"" +
               game + "\"\n";
    }

    TTempDir FDir;
};

TEST_F(InstallationSetupTest, NewFileGetsEveryValueAndTheFolder) {
    const std::vector<TSetupValue> values = WriteSetup(Store(), Installed(), Game(), TSetupMode::NewFileOnly);
    EXPECT_EQ(ReadFileBytes(Store()), Written(Installed(), Game()));
    EXPECT_TRUE(fs::is_directory(Installed()));
    ASSERT_EQ(values.size(), 3u);
    for (const TSetupValue& value : values) EXPECT_TRUE(value.Set) << value.Name;
    EXPECT_EQ(values[2].Text, Game());
}

TEST_F(InstallationSetupTest, ValuesThatExistAreKeptAndAnExistingFileCanBeLeftAlone) {
    WriteSetup(Store(), Installed(), Game(), TSetupMode::NewFileOnly);
    const std::string before = ReadFileBytes(Store());
    // With NewFileOnly an existing file ends the call, and the list comes back empty. KeepValues
    // still lists three values, with the texts found in the file and not the ones passed in.
    EXPECT_TRUE(WriteSetup(Store(), FDir.File("other/"), FDir.File("other game"), TSetupMode::NewFileOnly).empty());
    const std::vector<TSetupValue> kept =
        WriteSetup(Store(), FDir.File("other/"), FDir.File("other game"), TSetupMode::KeepValues);
    EXPECT_EQ(ReadFileBytes(Store()), before);
    // The installed path kept in the file wins, so no folder is made for the new one.
    EXPECT_FALSE(fs::exists(FDir.File("other")));
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_FALSE(kept[0].Set);
    EXPECT_EQ(kept[0].Text, Installed());
    EXPECT_EQ(kept[2].Text, Game());
}

// Nothing is written unless everything can be.
TEST_F(InstallationSetupTest, FailureWritesNothing) {
    // A plain file named "data" makes it impossible to create "data/trovask/".
    WriteFileBytes(FDir.File("data"), "a file where the data folder should be");
    EXPECT_THROW(WriteSetup(Store(), Installed(), Game(), TSetupMode::NewFileOnly), Exception);
    EXPECT_FALSE(fs::exists(Store()));

    // Here the folder could be made, but the game is empty: the call must throw before it creates
    // "logs".
    EXPECT_THROW(WriteSetup(Store(), FDir.File("logs/"), "", TSetupMode::KeepValues), Exception);
    EXPECT_FALSE(fs::exists(Store()));
    EXPECT_FALSE(fs::exists(FDir.File("logs")));
}

TEST(SetupInstalledPathTest, IsTheDataFoldersTrovaskFolderAndNeedsOne) {
    TSearchPlaces places;
    EXPECT_THROW(SetupInstalledPath(places), Exception);
    places.DataHome = "/home/me/.local/share";
    EXPECT_EQ(SetupInstalledPath(places), "/home/me/.local/share/trovask/");
}

} // namespace
