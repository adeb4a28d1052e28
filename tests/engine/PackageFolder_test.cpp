// Packages brought in by folder: the walk over a folder (and its subfolders)
// and the list commands that add what it finds, or the files and folders named.
#include "engine/PackageFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "engine/Activity.h"
#include "engine/Installation.h"
#include "engine/PackageList.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/PackageRowText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// A game folder as it is laid out: packages of each kind in their folders,
// with files that are no packages beside them, and a folder deeper down.
struct PackageFolderTest : ::testing::Test {
    // The temporary folder must stay declared before Game, because members are initialised in that
    // order and Game is a path inside it.
    TTempDir FDir;
    std::string Game = FDir.File("Game");

    // Each file's bytes are just its own relative path, so what counts as a package in these tests
    // is settled by the file name and not by the content.
    PackageFolderTest() {
        for (const char* file : {"b.u", "Core.int", "A.U", "Botpack.u", "System.ini", "Old.uz", "Skins/x.utx",
                                 "Textures/Ancient.utx", "Sounds/Announcer.uax", "Music/Foregone.umx",
                                 "Maps/DM-Deck16][.unr", "Maps/Old/DM-Tutorial.unr", "Maps/Old/Readme.txt"}) {
            const fs::path path = At(file);
            // A file cannot be written into a folder that does not exist yet. The call is harmless
            // for a folder already made, as when the second file under Maps comes up.
            fs::create_directories(path.parent_path());
            WriteFileBytes(path.string(), file);
        }
    }
    // A path in the game folder, written with "/", as the platform writes it.
    std::string At(std::string relative) const {
        for (char& c : relative)
            if (c == '/') c = PathDelim;
        return Game + PathDelim + relative;
    }
};

TEST_F(PackageFolderTest, FindsAFoldersOwnPackagesByNameAndLeavesEverythingElse) {
    // The order ignores case: b.u comes before Botpack.u because "." sorts before "o". By plain
    // character codes the capital B would put Botpack.u ahead of b.u.
    EXPECT_EQ(PackagesInFolder(Game, false), TLines({At("A.U"), At("b.u"), At("Botpack.u")}));
}

TEST_F(PackageFolderTest, WithSubfoldersTakesEachSubfolderInTurnAfterTheFoldersOwnFiles) {
    // Maps gives its own DM-Deck16][.unr before the walk goes down into Maps/Old, and only then
    // does Music follow. The subfolders come by name, although the fixture creates Skins first and
    // Maps last.
    EXPECT_EQ(
        PackagesInFolder(Game, true),
        TLines({At("A.U"), At("b.u"), At("Botpack.u"), At("Maps/DM-Deck16][.unr"), At("Maps/Old/DM-Tutorial.unr"),
                At("Music/Foregone.umx"), At("Skins/x.utx"), At("Sounds/Announcer.uax"), At("Textures/Ancient.utx")}));
}

TEST_F(PackageFolderTest, AMissingFolderOrAFileGivesNone) {
    EXPECT_TRUE(PackagesInFolder(FDir.File("Missing"), true).empty());
    // This path exists but is a file, even a package, and still gives an empty result rather than
    // itself.
    EXPECT_TRUE(PackagesInFolder(At("b.u"), true).empty());
}

TEST_F(PackageFolderTest, ALinkedFolderIsNotFollowed) {
    TROVASK_LINUX_ONLY("making a link needs a privilege on Windows");
    fs::create_directory_symlink(Game, fs::path(Game) / "Maps" / "Loop");
    const TLines found = PackagesInFolder(Game, true);
    // The link in Maps leads back to the game folder, so following it would find the same packages
    // again. Nine is the count without it: three in the folder itself, two maps, and one each for
    // music, skins, sounds and textures.
    EXPECT_EQ(found.size(), 9u);
}

// --- The list commands ------------------------------------------------------

struct AddFromFolders : PackageFolderTest {
    TPackageRows list;
    TFakeCommandsView view;
    TFakeRunWindow window;
    TActivity activity{window};
    TInstallation installation{"", "", "Start"};
    // Last of the members, since it is built from the four others it works with.
    TPackageListCommands commands{list, view, activity, installation};

    // Each row's file path and export type, with an empty Export To.
    TLines Rows() {
        TLines rows;
        for (int index = 0; index < list.Count(); ++index) {
            IPackageRow& row = list.Item(index);
            // These checks run on each call of Rows, so a test that compares rows also proves that
            // the Package cell shows the bare file name while the row keeps the full path.
            EXPECT_EQ(row.Text(TPackageColumn::Package), fs::path(row.FilePath()).filename().string());
            EXPECT_EQ(row.Text(TPackageColumn::ExportTo), "");
            rows.push_back(row.FilePath() + "|" + row.Text(TPackageColumn::ExportType));
        }
        return rows;
    }
};

TEST_F(AddFromFolders, AddFolderAddsThePackagesFoundEachWithItsKindsType) {
    // The choice is the folder and whether to include its subfolders. With false, the tutorial map
    // in Maps/Old stays out and one row results.
    view.FFolderChoice = {{At("Maps"), false}};
    commands.AddFolder();
    EXPECT_EQ(Rows(), TLines({At("Maps/DM-Deck16][.unr") + "|Map"}));
    EXPECT_EQ(view.FDialogStartFolders, TLines({"Start"}));

    view.FFolderChoice = {{Game, true}};
    commands.AddFolder();
    const TLines rows = Rows();
    // One row from the first call plus nine from the second. DM-Deck16][.unr is listed twice, as
    // adding a folder does not skip a file already in the list.
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(TLines(rows.begin() + 1, rows.begin() + 4),
              TLines({At("A.U") + "|Class", At("b.u") + "|Class", At("Botpack.u") + "|Class"}));
    EXPECT_EQ(TLines(rows.begin() + 6, rows.end()),
              TLines({At("Music/Foregone.umx") + "|Music", At("Skins/x.utx") + "|Texture",
                      At("Sounds/Announcer.uax") + "|Sound", At("Textures/Ancient.utx") + "|Texture"}));
    EXPECT_TRUE(view.FPopupEnabled && view.FExportEnabled);
    EXPECT_TRUE(view.FListMessages.empty());
}

TEST_F(AddFromFolders, AFolderWithoutPackagesSaysSoAndACancelAddsNothing) {
    // No folder has been chosen in the fake view yet, so this call is the cancelled dialog. The
    // single message expected below shows that a cancel reports nothing.
    commands.AddFolder();
    view.FFolderChoice = {{At("Maps/Old"), false}};
    // Readme.txt remains, so the folder is not empty; it merely holds no package.
    fs::remove(fs::path(At("Maps/Old/DM-Tutorial.unr")));
    commands.AddFolder();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(view.FListMessages, TLines({"No packages in " + At("Maps/Old") + "."}));
    EXPECT_FALSE(view.FPopupEnabled || view.FExportEnabled);
}

TEST_F(AddFromFolders, PathsNamedAddFilesAndWholeFoldersInTheirOrder) {
    // Maps is taken with its subfolders, without a dialog asking for it. The two bad paths come
    // last and do not undo the rows added before them.
    commands.AddPaths({At("Music/Foregone.umx"), At("Maps"), At("Core.int"), FDir.File("Missing.u")});
    EXPECT_EQ(Rows(), TLines({At("Music/Foregone.umx") + "|Music", At("Maps/DM-Deck16][.unr") + "|Map",
                              At("Maps/Old/DM-Tutorial.unr") + "|Map"}));
    ASSERT_EQ(view.FListMessages.size(), 2u);
    // Finding the text at position 0 means the message starts with it; the reason that follows the
    // path is left open here.
    EXPECT_EQ(view.FListMessages[0].rfind("Not added: " + At("Core.int"), 0), 0u) << view.FListMessages[0];
    EXPECT_EQ(view.FListMessages[1], "Not added: " + FDir.File("Missing.u") + ": no such file or folder.");
}

TEST_F(AddFromFolders, PathsNamedBeforeTheSettingsLoadedAreRefusedEachWithALine) {
    view.FOpenPackageEnabled = false;
    // Both paths exist and would be accepted otherwise. The folder gets one line for itself, not
    // one for each package inside.
    commands.AddPaths({At("b.u"), At("Maps")});
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(view.FListMessages,
              TLines({"Not added: " + At("b.u") + ": packages can be added once the settings have loaded.",
                      "Not added: " + At("Maps") + ": packages can be added once the settings have loaded."}));
}

} // namespace
