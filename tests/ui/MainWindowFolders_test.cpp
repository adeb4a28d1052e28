// Where exports land and which game runs: the root of default destinations
// (the game folder where the user may make folders, else the user's own
// export folder, or the root the user chose) and the game in use, shown on
// the General page and changed from the File menu, each stored for this user.
#include "ui/MainWindow.h"

#include <QDir>

#include <filesystem>
#include <memory>
#include <optional>

#include "engine/PackageColumns.h"
#include "system/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPlatform.h"
#include "ui/FirstStart.h"
#include "ui/OpenFolder.h"

namespace fs = std::filesystem;

namespace {

const std::string D(1, PathDelim);

// A game whose tool is the stand-in, writing a file per object; this user's
// folders in a home of the test's own.
class MainWindowFoldersTest : public ::testing::Test {
protected:
    void SetUp() override { FSandbox.WriteStore(""); }
    void TearDown() override {
        FWindow.reset();
        fs::permissions(FSandbox.GameFolder(), fs::perms::owner_all);
        QDir::setCurrent(FStartFolder);
    }
    void OpenWindow() {
        OpenEmptyWindow();
        AddPackages(*FWindow, {FSandbox.AddPackage("Alpha.u")});
    }
    void OpenEmptyWindow() {
        FWindow = std::make_unique<TfrmTrovask>();
        FWindow->SetFolderChooser([this]() -> TfrmOpenFolder& { return FFolderChooser; });
        ShowAndActivate(*FWindow);
    }
    // "Game Folder..." with this folder typed into the chooser.
    void ChooseGame(const std::string& folder) {
        WhenModalShown<TfrmFirstStart>([folder](TfrmFirstStart* chooser) {
            chooser->edtFolder->setText(QtText(folder));
            QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
        });
        ChooseMainMenuItem(*FWindow, "&File", "&Game Folder...");
    }
    std::string ShownDestination() const {
        return StdText(FWindow->lvPackages->model()->index(0, ColumnIndex(TPackageColumn::ExportTo)).data().toString());
    }
    std::string Shown(const QLabel* label) const { return StdText(label->toolTip()); }
    std::string UsersOwnExports() const { return FHome.File("data") + D + "trovask" + D + "Exports"; }

    QString FStartFolder = QDir::currentPath();
    TGameSandbox FSandbox;
    TTempDir FHome;
    TEnvOverrides FUser{{{"HOME", FHome.Path().string()}, {"XDG_DATA_HOME", FHome.File("data")}}};
    TEnvOverride FNoDocuments{"XDG_DOCUMENTS_DIR", std::nullopt};
    TEnvOverride FWriteFiles{"UCC_STANDIN_WRITE_FILES", std::string("1")};
    TfrmOpenFolder FFolderChooser;
    std::unique_ptr<TfrmTrovask> FWindow;
};

// Nobody may make folders in the game's folder (no write bit, which the
// superuser honours here too): exports go to the user's own folder and succeed.
TEST_F(MainWindowFoldersTest, AReadOnlyGameFolderExportsIntoTheUsersOwnFolder) {
    TROVASK_LINUX_ONLY("a folder closed by its mode; Wine keeps no access lists on folders");
    fs::permissions(FSandbox.GameFolder(), fs::perms::owner_read | fs::perms::owner_exec);
    OpenWindow();
    const std::string destination = UsersOwnExports() + D + "Alpha" + D + "Class";
    EXPECT_EQ(Shown(FWindow->lblExportRoot), "Exports to: " + UsersOwnExports());
    EXPECT_EQ(ShownDestination(), destination);

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), "1 package: 1 exported");
    EXPECT_EQ(ShownRows(*FWindow)[0].ExportTo, destination);
    EXPECT_TRUE(fs::exists(destination + D + "Object0.uc"));
    EXPECT_FALSE(fs::exists(FSandbox.GameFolder() + D + "Alpha"));
}

// "Default Export Folder..." makes the folder chosen the root of every default
// destination, at once and at the next start.
TEST_F(MainWindowFoldersTest, TheChosenDefaultExportFolderIsTheRootOfEveryDefaultDestination) {
    const std::string chosen = FHome.File("Exports");
    fs::create_directories(chosen);
    OpenWindow();
    EXPECT_EQ(Shown(FWindow->lblExportRoot), "Exports to: " + FSandbox.GameFolder());
    EXPECT_EQ(ShownDestination(), FSandbox.GameFolder() + D + "Alpha" + D + "Class");
    std::string title;
    WhenModalShown<TfrmOpenFolder>([&](TfrmOpenFolder* chooser) {
        title = StdText(chooser->windowTitle());
        chooser->edtPath->setText(QtText(chosen));
        QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
    });
    ChooseMainMenuItem(*FWindow, "&File", "Default &Export Folder...");
    EXPECT_EQ(title, "Default Export Folder");
    EXPECT_EQ(Shown(FWindow->lblExportRoot), "Exports to: " + chosen);
    EXPECT_EQ(ShownDestination(), chosen + D + "Alpha" + D + "Class");
    EXPECT_EQ(FSandbox.UsersValue("ExportFolder"), chosen);

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    EXPECT_TRUE(fs::exists(chosen + D + "Alpha" + D + "Class" + D + "Object0.uc"));

    FWindow.reset();
    OpenWindow();
    EXPECT_EQ(Shown(FWindow->lblExportRoot), "Exports to: " + chosen);
}

// The window names the game in use; "Game Folder..." asks as the first start
// does, starting at that game, refuses a folder that will not do, and stores
// the one chosen for this user.
TEST_F(MainWindowFoldersTest, TheGameInUseIsShownAndGameFolderChangesIt) {
    const std::string other = FHome.File("Other Game");
    fs::create_directories(other + D + "System");
    InstallStandin(other + D + "System" + D + "ucc");
    const std::string notAGame = FHome.File("Not a game");
    fs::create_directories(notAGame);
    OpenWindow();
    EXPECT_EQ(Shown(FWindow->lblGameFolder), "Game: " + FSandbox.GameFolder());

    std::string startedAt, refusal;
    WhenModalShown<TfrmFirstStart>([&](TfrmFirstStart* chooser) {
        startedAt = StdText(chooser->edtFolder->text());
        chooser->edtFolder->setText(QtText(notAGame));
        QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
        refusal = StdText(chooser->lblProblem->text());
        chooser->edtFolder->setText(QtText(other));
        QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
    });
    ChooseMainMenuItem(*FWindow, "&File", "&Game Folder...");
    EXPECT_EQ(startedAt, FSandbox.GameFolder());
    EXPECT_FALSE(refusal.empty());
    EXPECT_EQ(Shown(FWindow->lblGameFolder), "Game: " + other);
    EXPECT_EQ(FSandbox.UsersValue("Folder"), other);
    EXPECT_EQ(ShownDestination(), other + D + "Alpha" + D + "Class");

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    EXPECT_NE(FWindow->memoResults->Text().indexOf(QtText(other + D + "System" + D + "ucc batchexport")), -1)
        << "the other game's tool ran";

    FWindow.reset();
    OpenWindow();
    EXPECT_EQ(Shown(FWindow->lblGameFolder), "Game: " + other);
}

// Settings that did not load for want of the game's folder load once one is
// chosen; without a settings file at all (a cancelled first start) the file
// is written as the first start writes it.
TEST_F(MainWindowFoldersTest, AGameChosenAfterAFailedLoadLoadsTheSettings) {
    for (const bool withoutFile : {false, true}) {
        SCOPED_TRACE(withoutFile ? "no settings file" : "no Folder");
        if (withoutFile && !RunsOnLinux) continue; // Windows has no settings file
        FSandbox.WriteStore("", false);
        if (withoutFile) fs::remove(FSandbox.StoreFile());
        OpenEmptyWindow();
        ASSERT_FALSE(FWindow->btnOpenPackage->isEnabled());
        EXPECT_EQ(Shown(FWindow->lblGameFolder), "Game: (none)");

        ChooseGame(FSandbox.GameFolder());
        EXPECT_TRUE(FWindow->btnOpenPackage->isEnabled());
        EXPECT_EQ(Shown(FWindow->lblGameFolder), "Game: " + FSandbox.GameFolder());
        EXPECT_EQ(FSandbox.UsersValue("Folder"), FSandbox.GameFolder());
        if (withoutFile) {
            EXPECT_EQ(FSandbox.StoredValue("InstalledPath"), FHome.File("data") + D + "trovask" + D);
        }
        FWindow.reset();
    }
}

} // namespace
