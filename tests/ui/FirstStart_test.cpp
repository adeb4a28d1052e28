/*
 * Runs the program's first start against a fake home and checks what it writes to the settings
 * file, when it asks for the game's folder and which folders it refuses. Each test lays out its
 * copies of the game, or none, then sets up either a guard against windows or a callback that
 * answers the window, and only then calls RunFirstStart. That order matters, because the answers
 * are given while RunFirstStart is still waiting on its window. Afterwards the test compares the
 * settings file byte for byte, or checks that it is absent, and some tests open the main window to
 * see what it makes of the result.
 */
#include "ui/FirstStart.h"

#include <QApplication>
#include <QFontDatabase>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameTool.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempDir.h"
#include "ui/MainWindow.h"
#include "ui/QtText.h"
#include "ui/WindowFont.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// The game's current Linux patch for x86-64 and 32-bit x86.
void MakeGame(const std::string& folder) {
    // Both tools are made, so the copy is usable whichever of the two machines runs the test;
    // NativeTool names the one to expect.
    for (const char* tool : {"System64/ucc-bin-amd64", "System/ucc-bin-x86"}) {
        const fs::path file = fs::path(folder) / tool;
        fs::create_directories(file.parent_path());
        WriteFileBytes(file.string(), "#!/bin/sh\n");
        // A script needs its execute bit to run as a program, and writing the bytes does not ask
        // for it.
        fs::permissions(file, fs::perms::owner_all);
    }
}

// The file of the game's Linux patch that runs on this machine.
std::string NativeTool() { return ThisMachine() == TMachine::X86_64 ? "System64/ucc-bin-amd64" : "System/ucc-bin-x86"; }

// Fails the test, and closes the window, should any modal window open.
class TNoModalWindow {
public:
    // A modal window runs its own event loop, which still delivers this timer, so the check works
    // while RunFirstStart is blocked. Closing the window lets that call return instead of hanging
    // the test. The object must be made before the call and outlive it, as the timer stops with
    // it.
    TNoModalWindow() {
        QObject::connect(&FTimer, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                ADD_FAILURE() << "a window asked: " << modal->windowTitle().toStdString();
                modal->close();
            }
        });
        FTimer.start(5);
    }

private:
    QTimer FTimer;
};

// A fake home whose places the first start searches, and a settings file
// (the sandbox's) that does not exist yet.
class FirstStartTest : public ::testing::Test {
protected:
    // The places lie in the temporary folder, so the search finds there only what a test has put
    // there. The settings file is removed because its mere existence ends the first start;
    // fs::remove does not mind if there is none.
    FirstStartTest() {
        FPlaces.Home = FDir.File("home");
        FPlaces.DataHome = FDir.File("home/.local/share");
        FPlaces.SharedGame = FDir.File("usr-local-games-ut");
        fs::remove(FSandbox.StoreFile());
    }
    std::string OldUnrealGame() const { return FPlaces.DataHome + "/OldUnreal/UnrealTournament"; }
    // The whole settings file expected for a chosen game, so a comparison also covers key order,
    // blank lines and line ends. InstalledPath ends in a slash but Folder does not, so pass the
    // game without one.
    std::string Written(const std::string& game) const {
        return "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\n"
               "\"InstalledPath\"=\"" +
               FPlaces.DataHome +
               "/trovask/\"\n"
               "\"PackageLocation\"=\"\"\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]\n"
               "\"Folder\"=\"" +
               game + "\"\n";
    }
    // Types a folder and presses OK, as a user would. A refused folder leaves the window open, so
    // this can be called again on the same form.
    static void SetFolder(TfrmFirstStart* form, const std::string& folder) {
        form->edtFolder->setText(QtText(folder));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    }

    TGameSandbox FSandbox;
    TTempDir FDir;
    TSearchPlaces FPlaces;
};

TEST_F(FirstStartTest, OneGameFoundIsWrittenWithoutAsking) {
    MakeGame(OldUnrealGame());
    TNoModalWindow noQuestion;
    RunFirstStart(FPlaces);
    EXPECT_EQ(ReadFileBytes(FSandbox.StoreFile()), Written(OldUnrealGame()));
    EXPECT_TRUE(fs::is_directory(FPlaces.DataHome + "/trovask"));

    // Made after the first start, so that it meets the file just written: packages can be opened
    // and the log has no complaint.
    TfrmTrovask window;
    EXPECT_TRUE(window.btnOpenPackage->isEnabled());
    EXPECT_EQ(MemoLines(window), TLines{});
}

TEST_F(FirstStartTest, NoGameFoundAsksAndRefusesAFolderThatWillNotDo) {
    // The folder exists but is empty, so it is refused for lacking the game rather than for being
    // missing.
    const std::string empty = FDir.File("not the game");
    fs::create_directories(empty);
    // The window comes before the main window, as at the program's start: the
    // desktop's font is still the program's, and the window must set its own.
    QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont));
    WhenModalShown<TfrmFirstStart>([&](TfrmFirstStart* form) {
        for (QWidget* control : {static_cast<QWidget*>(form->lblFolder), static_cast<QWidget*>(form->btnOK)}) {
            EXPECT_EQ(control->font().pixelSize(), WindowFont().pixelSize());
            EXPECT_EQ(control->font().families(), WindowFont().families());
        }
        EXPECT_FALSE(form->lbFolders->isVisible());
        EXPECT_NE(form->lblFirstStart->text().indexOf(QStringLiteral("found no copy")), -1);
        // The literal system path is expected here, not the temporary SharedGame folder this test
        // searches.
        EXPECT_NE(form->memoRefused->toPlainText().indexOf(QStringLiteral("/usr/local/games/ut")), -1);
        SetFolder(form, empty);
        EXPECT_TRUE(form->isVisible());
        // The expected text comes from the same check, given the same machine and Wine, so the
        // test holds with or without Wine installed.
        EXPECT_EQ(form->lblProblem->text(), QtText(GameFolderProblem(empty, ThisMachine(), FindWine())));
        EXPECT_FALSE(fs::exists(FSandbox.StoreFile()));
        // The slash at the end must be dropped: "/x/game/" typed is "/x/game" written.
        SetFolder(form, FSandbox.GameFolder() + "/");
    });
    RunFirstStart(FPlaces);
    EXPECT_EQ(ReadFileBytes(FSandbox.StoreFile()), Written(FSandbox.GameFolder()));
}

TEST_F(FirstStartTest, TwoGamesFoundAreListedAndThePickedOneIsWritten) {
    MakeGame(OldUnrealGame());
    MakeGame(FPlaces.SharedGame);
    const std::string windowsOnly = FPlaces.Home + "/.local/share/Steam/steamapps/common/Unreal Tournament";
    fs::create_directories(windowsOnly + "/System");
    WriteFileBytes(windowsOnly + "/System/UCC.exe", "MZ");
    // PATH names a folder that was never made, so no Wine is found there and the copy with only
    // UCC.exe is refused. That leaves two of the three copies for the list.
    TEnvOverride noWine("PATH", FDir.File("no-wine"));
    WhenModalShown<TfrmFirstStart>([&](TfrmFirstStart* form) {
        // Checked first because item() returns null for a row that does not exist.
        ASSERT_EQ(form->lbFolders->count(), 2);
        // Each copy says how its tool runs: here the game's Linux patch, natively.
        EXPECT_EQ(form->lbFolders->item(0)->text(),
                  QtText(OldUnrealGame() + "  - its tool runs natively (" + NativeTool() + ")"));
        EXPECT_EQ(form->lbFolders->item(1)->text(),
                  QtText(FPlaces.SharedGame + "  - its tool runs natively (" + NativeTool() + ")"));
        EXPECT_NE(form->lblFirstStart->text().indexOf(QStringLiteral("several")), -1);
        EXPECT_EQ(form->memoRefused->toPlainText(),
                  QtText("Not used:\n" + GameFolderProblem(windowsOnly, ThisMachine(), std::nullopt)));
        QTest::mouseClick(form->btnOK, Qt::LeftButton); // nothing picked yet
        EXPECT_EQ(form->lblProblem->text(), QStringLiteral("Choose the game's folder."));
        // Picks the second row, so a window that simply took the first copy would fail. The pick
        // must fill in the folder and clear the message left by the press of OK.
        form->lbFolders->setCurrentRow(1);
        EXPECT_EQ(form->edtFolder->text(), QtText(FPlaces.SharedGame));
        EXPECT_EQ(form->lblProblem->text(), QString()) << "the message outlived the pick";
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    RunFirstStart(FPlaces);
    EXPECT_EQ(ReadFileBytes(FSandbox.StoreFile()), Written(FPlaces.SharedGame));
}

// A Windows-only copy runs through Wine where Wine is installed, and says so.
TEST_F(FirstStartTest, ACopyWhoseToolRunsThroughWineSaysSo) {
    // With this native copy beside the Windows one there are two usable copies, so the window
    // opens and lists both.
    MakeGame(OldUnrealGame());
    const std::string steam = FPlaces.Home + "/.local/share/Steam/steamapps/common/Unreal Tournament";
    fs::create_directories(steam + "/System");
    WriteFileBytes(steam + "/System/UCC.exe", "MZ");
    const std::string wine = FDir.File("wine-bin/wine");
    fs::create_directories(fs::path(wine).parent_path());
    WriteFileBytes(wine, "#!/bin/sh\n");
    fs::permissions(wine, fs::perms::owner_all);
    TEnvOverride path("PATH", fs::path(wine).parent_path().string());
    // Gathered while the window is open and compared after it has been cancelled, when the form
    // may be gone.
    QStringList lines;
    WhenModalShown<TfrmFirstStart>([&](TfrmFirstStart* form) {
        for (int row = 0; row < form->lbFolders->count(); ++row) lines << form->lbFolders->item(row)->text();
        form->btnCancel->click();
    });
    RunFirstStart(FPlaces);
    EXPECT_EQ(lines, QStringList({QtText(OldUnrealGame() + "  - its tool runs natively (" + NativeTool() + ")"),
                                  QtText(steam + "  - its Windows tool runs through Wine")}));
}

TEST_F(FirstStartTest, CancelWritesNothingAndTheWindowSaysHowToCreateTheFile) {
    // Two copies make the window ask; a single one would be written without a question, leaving
    // nothing to cancel.
    MakeGame(OldUnrealGame());
    MakeGame(FPlaces.SharedGame);
    WhenModalShown<TfrmFirstStart>([](TfrmFirstStart* form) { QTest::mouseClick(form->btnCancel, Qt::LeftButton); });
    RunFirstStart(FPlaces);
    EXPECT_FALSE(fs::exists(FSandbox.StoreFile()));
    EXPECT_FALSE(fs::exists(FPlaces.DataHome + "/trovask"));

    TfrmTrovask window;
    EXPECT_FALSE(window.btnOpenPackage->isEnabled());
    EXPECT_EQ(MemoLines(window), TLines({"OnCreate: No Software\\Ostrelund\\Trovask\\ available in registry.",
                                         "The settings file " + FSandbox.StoreFile() +
                                             " does not exist: start Trovask again to choose the game's folder, or run "
                                             "trovask-install-registry --game DIR in a terminal."}));
}

TEST_F(FirstStartTest, ExistingSettingsFileIsNeverRewritten) {
    MakeGame(OldUnrealGame());
    // Neither content names a game: one file is empty, the other has only a header and a remark. A
    // usable copy is at hand, so a rewrite would show, and the CRLF line ends would reveal even a
    // file that was merely read and saved again.
    for (const std::string& bytes : {std::string(), std::string("REGEDIT4\r\n; mine\r\n")}) {
        WriteFileBytes(FSandbox.StoreFile(), bytes);
        TNoModalWindow noQuestion;
        RunFirstStart(FPlaces);
        EXPECT_EQ(ReadFileBytes(FSandbox.StoreFile()), bytes);
        EXPECT_FALSE(fs::exists(FPlaces.DataHome + "/trovask"));
    }
}

} // namespace
