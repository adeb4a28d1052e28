// The root of default destinations: the game's folder when this user can make
// folders there, else the user's own export folder, or the root the user chose.
#include "engine/Installation.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "engine/PackageList.h"
#include "system/Platform.h"
#include "system/UserFolders.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

// The delimiter as a string, so that it can be joined with + on either side.
const std::string D(1, PathDelim);

// The members are built in the order they stand here: dir comes first because the folders and the
// data variable are made from its path.
struct ExportRoot : ::testing::Test {
    TTempDir dir;
    const std::string game = dir.File("Game");
    const std::string chosen = dir.File("Chosen");
    // Both variables are set here so that the user's own environment cannot decide the result.
    // Documents would win over data, so it is taken away and the fallback lands inside the
    // temporary folder.
    TEnvOverride data{"XDG_DATA_HOME", dir.File("data")};
    TEnvOverride documents{"XDG_DOCUMENTS_DIR", std::nullopt};

    ExportRoot() {
        fs::create_directories(game);
        fs::create_directories(chosen);
    }
    // This body runs before dir is destroyed, so a game folder closed by a test is open again when
    // the temporary folder goes.
    ~ExportRoot() override { fs::permissions(game, fs::perms::owner_all); }
    // Nobody may write there: no write bit, which the superuser honours here too.
    void CloseGameFolder() {
        fs::permissions(game,
                        fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::others_read);
    }
    std::string SettledRoot(const std::string& gameFolder, const std::string& exportFolder) const {
        // The values are the installed path, the game folder, one not used here and the folder the
        // user chose; FExportRoot is left empty for SettleExportRoot to fill.
        TInstallation installation{"", gameFolder, "", exportFolder};
        SettleExportRoot(installation);
        return installation.FExportRoot;
    }
};

TEST_F(ExportRoot, IsTheGameFolderWhereTheUserCanMakeFoldersAndTheChosenRootAlways) {
    EXPECT_EQ(SettledRoot(game, ""), game);
    EXPECT_EQ(SettledRoot(game, chosen), chosen);
    // "gone" is not created by the fixture, so no folder can be made in it and the user's own
    // folder takes over. With a chosen root the game folder does not matter.
    EXPECT_EQ(SettledRoot(dir.File("gone"), ""), UserExportFolder()) << "a game folder that is not there";
    EXPECT_EQ(SettledRoot(dir.File("gone"), chosen), chosen);
}

TEST_F(ExportRoot, IsTheUsersOwnFolderWhenTheGameFolderIsReadOnly) {
    TROVASK_LINUX_ONLY("a folder closed by its mode; Windows closes folders by access lists that Wine does not keep");
    CloseGameFolder();
    EXPECT_FALSE(CanCreateFoldersIn(game));
    EXPECT_EQ(SettledRoot(game, ""), dir.File("data") + D + "trovask" + D + "Exports");
    EXPECT_EQ(SettledRoot(game, chosen), chosen);

    TInstallation installation{"", game, ""};
    // Has to come before DefaultDestination, which builds on the settled root and adds the package
    // and the type.
    SettleExportRoot(installation);
    EXPECT_EQ(DefaultDestination(installation, "Botpack", "Sound"),
              dir.File("data") + D + "trovask" + D + "Exports" + D + "Botpack" + D + "Sound");
}

// An optional without a value takes the variable out of the environment, which differs from
// setting it to an empty text.
struct TUserFolderCase {
    const char* Name;
    std::optional<std::string> Documents, Data, Home;
    std::string Expected;
};

TEST(UserExportFolder, FollowsTheXdgVariablesWhenTheyAreAbsolute) {
    TROVASK_LINUX_ONLY("Windows takes the user's Documents folder from the system");
    // The two variables lead to different folders: documents gives /docs/Trovask, data gives
    // /data/trovask/Exports. A relative value counts as not set, and without a home the result is
    // empty.
    const TUserFolderCase cases[] = {
        {"documents first", "/docs", "/data", "/home/me", "/docs/Trovask"},
        {"data without documents", std::nullopt, "/data", "/home/me", "/data/trovask/Exports"},
        {"relative values are ignored", "docs", "data", "/home/me", "/home/me/.local/share/trovask/Exports"},
        {"no home at all", std::nullopt, std::nullopt, std::nullopt, ""},
    };
    for (const TUserFolderCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // The overrides last for one pass, so no case sees the values of the one before.
        TEnvOverride documents("XDG_DOCUMENTS_DIR", c.Documents), data("XDG_DATA_HOME", c.Data), home("HOME", c.Home);
        EXPECT_EQ(UserExportFolder(), c.Expected);
    }
}

TEST(UserExportFolder, IsUnderTheUsersDocumentsOnWindows) {
    TROVASK_WINDOWS_ONLY("the Documents folder is Windows'");
    const std::string folder = UserExportFolder();
    // Makes sure there are more than the 8 characters cut off below; with fewer, the subtraction
    // would wrap around.
    ASSERT_GT(folder.size(), std::string("\\Trovask").size());
    EXPECT_EQ(folder.substr(folder.size() - 8), "\\Trovask");
    // Only the Documents folder above has to exist; the export folder itself need not have been
    // made yet.
    EXPECT_TRUE(fs::is_directory(fs::path(folder).parent_path())) << folder;
}

} // namespace
