/*
 * Opens the real folder chooser modally on a temporary tree and checks what it shows, returns and
 * leaves behind. ShowAt sets the initial folder, arms a handler that acts as the user, and blocks
 * in ShowModal until that handler has closed the window, so results are copied out of the handler
 * and compared afterwards. The folder list, path field, label, drive box and the program's current
 * folder have to move together, which is why many tests check several of them after one action.
 * The last tests call the path helpers directly, without a window.
 */
#include "ui/OpenFolder.h"

#include "tests/support/CurrentFolder.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempDir.h"
#include "ui/DirectoryListBox.h"
#include "ui/DriveComboBox.h"
#include "ui/QtText.h"

#include <QDir>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The chooser shows paths with the platform's separators, while paths joined with "/" in the tests
// may mix them. Expected values pass through here first so that the comparison holds on each
// platform.
QString Native(const fs::path& path) { return QDir::toNativeSeparators(QtText(path.string())); }
std::string NativeStd(const fs::path& path) { return StdText(Native(path)); }

QStringList Lines(const QListWidget* list) {
    QStringList lines;
    for (int i = 0; i < list->count(); ++i) lines << list->item(i)->text();
    return lines;
}

// Gives null when no line has exactly this text. If a folder of the chain and a subfolder share a
// name, the upper line is found, which is the one in the chain.
QListWidgetItem* Line(QListWidget* list, const QString& text) {
    const auto found = list->findItems(text, Qt::MatchExactly);
    return found.isEmpty() ? nullptr : found.first();
}

void DoubleClick(QListWidget* list, const QString& text) {
    QListWidgetItem* item = Line(list, text);
    // Needed before the item is used below. It ends this helper only; the calling handler goes on
    // and can still close the window.
    ASSERT_NE(item, nullptr) << text.toStdString();
    // As the window system delivers it: a click, then the second press as a double click.
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// The first half of DoubleClick on its own, to tell highlighting from entering.
void Click(QListWidget* list, const QString& text) {
    QListWidgetItem* item = Line(list, text);
    ASSERT_NE(item, nullptr) << text.toStdString();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

// A game folder with subfolders made out of order, a file among them, and a
// folder deep and long enough not to fit the label. The program's current
// folder is put back afterwards, as the chooser moves it.
class OpenFolderTest : public ::testing::Test {
protected:
    void SetUp() override {
        FGame = FTemp.Path() / "Game";
        // Made out of order and with mixed case, so that the order in the list has to come from
        // the chooser's sorting.
        for (const char* name : {"textures", "Maps", "System"}) fs::create_directories(FGame / name);
        // Serves twice: it must not appear among the subfolders, and it is a path that exists but
        // cannot be entered.
        WriteFileBytes((FGame / "ReadMe.txt").string(), "not a folder");
        FDeep = FGame / "a_rather_long_folder_name_to_widen_the_path" / "another_long_folder_name_here" /
                "the_folder_at_the_bottom";
        fs::create_directories(FDeep);
    }
    // Runs before the members are destroyed, so the process has left the temporary folder by the
    // time FTemp goes.
    void TearDown() override { QDir::setCurrent(FStartFolder); }

    // Shows the chooser at initial and runs act while it is open; returns ShowModal's result.
    int ShowAt(const fs::path& initial, std::function<void(TfrmOpenFolder*)> act) {
        FForm.FInitialFolder = initial.string();
        // Armed before ShowModal, which blocks. act must close the window in some way, or
        // ShowModal does not return. The result is 1 for OK and 2 for any other way out.
        WhenModalShown<TfrmOpenFolder>(std::move(act));
        return FForm.ShowModal();
    }

    QString FStartFolder = QDir::currentPath();
    TTempDir FTemp;
    fs::path FGame, FDeep;
    TfrmOpenFolder FForm;
};

TEST_F(OpenFolderTest, OpensAtTheInitialFolderWithItsChainAndSortedSubfolders) {
    QStringList lines;
    QString label;
    const int result = ShowAt(FGame, [&](TfrmOpenFolder* form) {
        lines = Lines(form->dlbOpenFolder);
        label = form->lblDir->text();
        // The highlighted line is the opened folder itself, the last one of the chain and just
        // above its subfolders.
        EXPECT_EQ(form->dlbOpenFolder->currentItem()->text(), "Game");
        EXPECT_TRUE(QTest::qWaitForWindowActive(form));
        EXPECT_EQ(form->focusWidget(), form->dlbOpenFolder);
        form->btnOK->click();
    });

    EXPECT_EQ(result, 1);
    // The list starts with the root, then has one line for each folder down to the one opened:
    // /tmp/x/Game would give "/", "tmp", "x" and "Game".
    QStringList expected{QDir::toNativeSeparators(QDir::rootPath())};
    for (const fs::path& part : FGame.relative_path()) expected << QtText(part.string());
    // The subfolders are sorted without regard to case: by character code, Maps and System would
    // come before the name starting with a small a. ReadMe.txt is absent, being a file.
    expected << "a_rather_long_folder_name_to_widen_the_path"
             << "Maps"
             << "System"
             << "textures";
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(label, Native(FGame));
    EXPECT_EQ(FForm.FChosenFolder, NativeStd(FGame));
    EXPECT_EQ(CurrentFolder(), QtText(FGame.string()));
}

TEST_F(OpenFolderTest, DoubleClickEntersAFolderAndOkGivesItsFullPathThoughTheLabelIsShortened) {
    QString label;
    int labelWidth = 0;
    const int result = ShowAt(FDeep.parent_path(), [&](TfrmOpenFolder* form) {
        DoubleClick(form->dlbOpenFolder, "the_folder_at_the_bottom");
        label = form->lblDir->text();
        // Measured with the label's own font, as the limit checked below is in pixels and not in
        // letters.
        labelWidth = QFontMetrics(form->lblDir->font()).horizontalAdvance(label);
        EXPECT_EQ(CurrentFolder(), QtText(FDeep.string())) << "each move makes the folder current";
        QTest::keyClick(form->dlbOpenFolder, Qt::Key_Return); // Enter presses the default button
    });

    EXPECT_EQ(result, 1);
    EXPECT_TRUE(label.contains("...")) << label.toStdString();
    EXPECT_TRUE(label.endsWith("the_folder_at_the_bottom")) << label.toStdString();
    // 286 is the label's width at the window's opening size, the same number the layout test below
    // expects.
    EXPECT_LE(labelWidth, 286);
    // The choice comes from the folder itself and not from the label's text, which has lost its
    // middle part.
    EXPECT_EQ(FForm.FChosenFolder, NativeStd(FDeep));
}

// The window opens at its layout's size and may grow: the folder list and the
// label widen, the list grows taller, the buttons keep their distance to the
// right and bottom edges, and the label shows more of a long path.
TEST_F(OpenFolderTest, EnlargedTheFolderListGrowsAndTheButtonsStayAnchored) {
    // Different amounts across and down, so that a mix-up of width and height would show in the
    // numbers below.
    const QSize gain(240, 160);
    QRect list, ok, cancel, label;
    QString shortLabel, longLabel;
    const int result = ShowAt(FDeep, [&](TfrmOpenFolder* form) {
        EXPECT_EQ(form->size(), QSize(304, 329));
        shortLabel = form->lblDir->text();
        form->resize(form->size() + gain);
        list = form->dlbOpenFolder->geometry();
        ok = form->btnOK->geometry();
        cancel = form->btnCancel->geometry();
        label = form->lblDir->geometry();
        longLabel = form->lblDir->text();
        // Asks for less than the layout needs; the window must stop at 304 by 329, which is its
        // smallest size as well as its opening size.
        form->resize(100, 100);
        EXPECT_EQ(form->size(), QSize(304, 329)) << "made smaller than its layout";
        form->btnCancel->click();
    });
    EXPECT_EQ(result, 2);
    // The list takes up the whole gain: 289 + 240 = 529 wide and 201 + 160 = 361 high, with its
    // top left corner unmoved.
    EXPECT_EQ(list, QRect(8, 56, 289 + gain.width(), 201 + gain.height()));
    // The buttons move but keep their size of 73 by 25. OK goes from (143, 296) to (383, 456), so
    // its distance to the right and bottom edges is unchanged.
    EXPECT_EQ(ok, QRect(143 + gain.width(), 296 + gain.height(), 73, 25));
    EXPECT_EQ(cancel, QRect(224 + gain.width(), 296 + gain.height(), 73, 25));
    // The label gains width only, from 286 to 526. Its text must be shortened afresh for that
    // width, which the longer text below shows.
    EXPECT_EQ(label, QRect(11, 8, 286 + gain.width(), 13));
    EXPECT_GT(longLabel.size(), shortLabel.size()) << longLabel.toStdString();
}

TEST_F(OpenFolderTest, DoubleClickOnAFolderOfTheChainGoesBackUpToIt) {
    ShowAt(FGame / "Maps", [&](TfrmOpenFolder* form) {
        // "Game" is a line of the chain above Maps. Entering it goes up one level, and the lines
        // below it are replaced by Game's own subfolders, System among them.
        DoubleClick(form->dlbOpenFolder, "Game");
        EXPECT_EQ(form->lblDir->text(), Native(FGame));
        EXPECT_NE(Line(form->dlbOpenFolder, "System"), nullptr) << "the subfolders of the folder gone up to";
        form->btnOK->click();
    });
    EXPECT_EQ(FForm.FChosenFolder, NativeStd(FGame));
}

TEST_F(OpenFolderTest, SingleClickOnlyHighlights) {
    ShowAt(FGame, [&](TfrmOpenFolder* form) {
        Click(form->dlbOpenFolder, "Maps");
        EXPECT_EQ(form->dlbOpenFolder->currentItem()->text(), "Maps");
        EXPECT_EQ(form->lblDir->text(), Native(FGame));
        form->btnOK->click();
    });
    // OK gives the folder shown, not the highlighted line, so the answer is Game although Maps is
    // highlighted.
    EXPECT_EQ(FForm.FChosenFolder, NativeStd(FGame));
    EXPECT_EQ(CurrentFolder(), QtText(FGame.string()));
}

// Every way out other than OK gives 2, leaves FChosenFolder alone and the
// program's current folder at the folder last shown.
TEST_F(OpenFolderTest, CancelEscAndTheCloseBoxGiveCancelAndKeepTheFolderLastShownCurrent) {
    // Esc is sent to the widget that has the focus, as a real key press would be, so it has to
    // find its way from there to the window.
    const std::vector<std::pair<const char*, std::function<void(TfrmOpenFolder*)>>> ways{
        {"Cancel", [](TfrmOpenFolder* form) { QTest::mouseClick(form->btnCancel, Qt::LeftButton); }},
        {"Esc", [](TfrmOpenFolder* form) { QTest::keyClick(form->focusWidget(), Qt::Key_Escape); }},
        {"close box", [](TfrmOpenFolder* form) { form->close(); }},
    };
    for (const auto& [way, leave] : ways) {
        SCOPED_TRACE(way);
        FForm.FChosenFolder = "earlier choice";
        bool closed = false;
        // C++17 does not let a lambda capture a structured binding by name, so leave is copied
        // into a capture of its own.
        const int result = ShowAt(FGame, [&, leave = leave](TfrmOpenFolder* form) {
            // Moves away from the initial folder first. Otherwise the current folder could not
            // show whether the last folder or the initial one was kept.
            DoubleClick(form->dlbOpenFolder, "System");
            leave(form);
            closed = !form->isVisible();
            // If the way under test did not close the window, Cancel does, so that ShowModal
            // returns and the test fails on closed where it would otherwise hang.
            if (!closed) form->btnCancel->click();
        });
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(closed);
        EXPECT_EQ(FForm.FChosenFolder, "earlier choice");
        EXPECT_EQ(CurrentFolder(), QtText((FGame / "System").string()));
    }
}

// The failure is shown as the window system shows an escaped failure, and the
// window opens anyway where it was.
TEST_F(OpenFolderTest, AnInitialFolderThatCannotBeEnteredIsReportedAndTheWindowOpensWhereItWas) {
    const std::vector<fs::path> unusable{FGame / "Missing", FGame / "ReadMe.txt"};
    for (const fs::path& initial : unusable) {
        SCOPED_TRACE(initial.string());
        // Puts the lists at a known folder other than the game's, so that "where it was" can be
        // recognised afterwards.
        FForm.dlbOpenFolder->SetDirectory((FGame / "Maps").string());
        QString caption, message, shownDirectory;
        bool opened = false;
        WhenModalShown<QMessageBox>([&](QMessageBox* box) {
            caption = box->windowTitle();
            message = box->text();
            // The two windows come one after the other: the message box first, then the chooser.
            // The second handler is armed while the box is still open, since the chooser appears
            // after the box is closed and ShowModal gives no chance in between.
            WhenModalShown<TfrmOpenFolder>([&](TfrmOpenFolder* form) {
                opened = true;
                shownDirectory = QtText(form->dlbOpenFolder->Directory());
                form->btnCancel->click();
            });
            box->button(QMessageBox::Ok)->click();
        });
        // ShowAt cannot be used, as it would wait for the chooser first, and here the message box
        // comes first.
        FForm.FInitialFolder = initial.string();
        EXPECT_EQ(FForm.ShowModal(), 2);
        EXPECT_EQ(caption, "Trovask");
        EXPECT_TRUE(message.contains(Native(initial))) << message.toStdString();
        EXPECT_TRUE(opened);
        EXPECT_EQ(shownDirectory, Native(FGame / "Maps"));
    }
}

// Replaces the path field's text as a user's typing or pasting would.
void TypePath(TfrmOpenFolder* form, const QString& path) {
    // With everything selected, the first key typed replaces the old path; without this the new
    // path would be added to it.
    form->edtPath->selectAll();
    QTest::keyClicks(form->edtPath, path);
}

// What a failing command showed, the window system's way: the message box's text.
QString FailureShownBy(const std::function<void()>& command) {
    QString message;
    // Armed before the command runs, because the command blocks while the box is open. An empty
    // result means that no box was shown.
    WhenModalShown<QMessageBox>([&](QMessageBox* box) {
        message = box->text();
        box->button(QMessageBox::Ok)->click();
    });
    command();
    return message;
}

// The path field shows the folder the lists show; Enter in it goes to the
// folder typed (without closing the window), and OK takes a folder typed but
// not yet entered.
TEST_F(OpenFolderTest, APathTypedOrPastedIsEnteredAndOkTakesIt) {
    bool stillOpen = false;
    QString followed;
    const int result = ShowAt(FGame, [&](TfrmOpenFolder* form) {
        EXPECT_EQ(form->edtPath->text(), Native(FGame));
        DoubleClick(form->dlbOpenFolder, QStringLiteral("System"));
        followed = form->edtPath->text();
        TypePath(form, Native(FGame / "Maps"));
        // Return in the path field goes to the typed folder and must not reach the default button.
        // In the folder list the same key presses OK, as the double-click test above uses.
        QTest::keyClick(form->edtPath, Qt::Key_Return);
        EXPECT_EQ(form->dlbOpenFolder->Directory(), NativeStd(FGame / "Maps"));
        EXPECT_EQ(form->lblDir->text(), Native(FGame / "Maps"));
        stillOpen = form->isVisible();
        // Typed but not confirmed with Return. OK has to enter the folder first and then return
        // it, or the result would still be Maps.
        TypePath(form, Native(FGame / "textures"));
        QTest::mouseClick(form->btnOK, Qt::LeftButton);
    });
    EXPECT_EQ(followed, Native(FGame / "System"));
    EXPECT_TRUE(stillOpen) << "Enter in the path field pressed OK";
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FForm.FChosenFolder, NativeStd(FGame / "textures"));
    EXPECT_EQ(CurrentFolder(), QtText((FGame / "textures").string()));
}

TEST_F(OpenFolderTest, APathThatIsNoFolderIsReportedAndOkKeepsTheWindowOpen) {
    for (const fs::path& typed : {FGame / "Missing", FGame / "ReadMe.txt"}) {
        SCOPED_TRACE(typed.string());
        QString message;
        bool stillOpen = false;
        std::string shown;
        const int result = ShowAt(FGame, [&](TfrmOpenFolder* form) {
            TypePath(form, Native(typed));
            // The click blocks on the message box, and FailureShownBy closes it. After that the
            // chooser must still be open, with the folder list where it was, so that the user can
            // correct the path.
            message = FailureShownBy([&] { QTest::mouseClick(form->btnOK, Qt::LeftButton); });
            stillOpen = form->isVisible();
            shown = form->dlbOpenFolder->Directory();
            // OK was refused, so the window is left by Cancel, which gives the result 2 expected
            // below.
            form->btnCancel->click();
        });
        EXPECT_EQ(result, 2);
        EXPECT_TRUE(message.contains(Native(typed))) << message.toStdString();
        EXPECT_TRUE(stillOpen);
        EXPECT_EQ(shown, NativeStd(FGame));
    }
}

// "New Folder" asks for a name, makes that folder in the one shown and enters
// it; a name that cannot be one, or a folder that is there, is refused and
// nothing is made.
TEST_F(OpenFolderTest, NewFolderMakesANamedFolderInTheShownOneAndEntersIt) {
    const auto newFolder = [](TfrmOpenFolder* form, const QString& name) {
        // The click below opens the name dialog and waits for it, so the answer is arranged first.
        WhenModalShown<QInputDialog>([name](QInputDialog* ask) {
            ask->setTextValue(name);
            ask->accept();
        });
        QTest::mouseClick(form->btnNewFolder, Qt::LeftButton);
    };
    std::vector<QString> refusals;
    const int result = ShowAt(FGame, [&](TfrmOpenFolder* form) {
        newFolder(form, QStringLiteral("Mod Exports"));
        EXPECT_EQ(form->dlbOpenFolder->Directory(), NativeStd(FGame / "Mod Exports"));
        // Goes back up to Game through its line in the chain, because the new folder was entered
        // as soon as it was made.
        DoubleClick(form->dlbOpenFolder, Native(FGame.filename()));
        // An empty name, the parent folder, a name with a separator in it and a folder that
        // exists. For each of them two handlers are waiting at once, one for the name dialog and
        // one for the message box that follows it.
        for (const char* name : {"", "..", "a/b", "Maps"})
            refusals.push_back(FailureShownBy([&] { newFolder(form, QString::fromUtf8(name)); }));
        EXPECT_EQ(form->dlbOpenFolder->Directory(), NativeStd(FGame));
        DoubleClick(form->dlbOpenFolder, QStringLiteral("Mod Exports"));
        form->btnOK->click();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FForm.FChosenFolder, NativeStd(FGame / "Mod Exports"));
    for (const QString& refusal : refusals) EXPECT_FALSE(refusal.isEmpty());
    // Index 3 is "Maps", the one name refused because the folder exists.
    EXPECT_TRUE(refusals[3].contains(QStringLiteral("is there already"))) << refusals[3].toStdString();
    EXPECT_FALSE(fs::exists(FGame / "a")) << "a/b made a folder";
    std::vector<std::string> folders;
    for (const auto& entry : fs::directory_iterator(FGame))
        if (entry.is_directory()) folders.push_back(entry.path().filename().string());
    std::sort(folders.begin(), folders.end());
    // The four folders of the set-up and the one new folder. std::sort goes by character code, so
    // capitals come before small letters here, unlike in the chooser's list.
    EXPECT_EQ(folders, (std::vector<std::string>{"Maps", "Mod Exports", "System",
                                                 "a_rather_long_folder_name_to_widen_the_path", "textures"}));
}

TEST_F(OpenFolderTest, EmptyInitialFolderLeavesTheListsWhereTheyAre) {
    FForm.dlbOpenFolder->SetDirectory((FGame / "textures").string());
    // An empty path gives an empty initial folder, which means "stay", so OK returns the folder
    // set beforehand.
    const int result = ShowAt("", [](TfrmOpenFolder* form) { form->btnOK->click(); });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(FForm.FChosenFolder, NativeStd(FGame / "textures"));
}

TEST_F(OpenFolderTest, TheDriveFollowsTheListAndChoosingADriveMovesTheList) {
    const QString root = QDir::toNativeSeparators(QDir::rootPath());
    const QString game = Native(FGame);
    // The game folder stands in for a second drive, one with a volume name:
    // the box's drives are its items.
    FForm.dcbOpenDrive->clear();
    // An item carries the caption as its text and the drive's path as its data. The caption adds
    // the volume name in brackets after two spaces, as the check below spells out.
    FForm.dcbOpenDrive->addItem(DriveCaption(root, ""), root);
    FForm.dcbOpenDrive->addItem(DriveCaption(game, QStringLiteral("Mods")), game);
    EXPECT_EQ(FForm.dcbOpenDrive->itemText(1), game + QStringLiteral("  (Mods)"));

    // Maps lies below both drives. The longer root, the game's folder, has to win.
    FForm.dlbOpenFolder->SetDirectory((FGame / "Maps").string());
    EXPECT_EQ(QtText(FForm.dcbOpenDrive->Drive()), game);
    EXPECT_EQ(FForm.dcbOpenDrive->currentText(), game + QStringLiteral("  (Mods)"));

    // The parent of the game's folder is outside the second drive, so the box goes back to the
    // root.
    FForm.dlbOpenFolder->SetDirectory(FTemp.Path().string());
    EXPECT_EQ(QtText(FForm.dcbOpenDrive->Drive()), root);

    // SetDrive takes any path and uses it to find the drive. System selects the game drive, but
    // the list goes to Maps, the folder last shown there, and not to System.
    FForm.dcbOpenDrive->SetDrive((FGame / "System").string()); // back to the folder last shown on that drive
    EXPECT_EQ(QtText(FForm.dlbOpenFolder->Directory()), Native(FGame / "Maps"));
    EXPECT_EQ(CurrentFolder(), QtText((FGame / "Maps").string()));

    // The root's last folder is the temporary one set above, so a folder is remembered for each
    // drive separately.
    FForm.dcbOpenDrive->SetDrive(root.toStdString()); // and to the other drive's last folder
    EXPECT_EQ(QtText(FForm.dlbOpenFolder->Directory()), Native(FTemp.Path()));
}

TEST(FileSystemRoots, HoldTheRootFolder) {
    const QStringList roots = FileSystemRoots();
    EXPECT_TRUE(roots.contains(QDir::toNativeSeparators(QDir::rootPath()))) << roots.join(", ").toStdString();
}

TEST(RootOf, IsTheLongestRootThatHoldsThePathAsWholeFolders) {
    const auto n = [](const char* path) { return QDir::toNativeSeparators(path); };
    const QStringList roots{n("/"), n("/home"), n("/home/user/mnt")};
    // "/homework" begins with the letters of "/home" but is another folder, so its root is "/".
    // "/home/user/mnt/x" fits three roots and takes the longest.
    const std::vector<std::pair<const char*, const char*>> cases{
        {"/home/user", "/home"},
        {"/home", "/home"},
        {"/homework", "/"},
        {"/home/user/mnt/x", "/home/user/mnt"},
        {"/", "/"},
    };
    for (const auto& [path, root] : cases) EXPECT_EQ(RootOf(n(path), roots), n(root)) << path;
    // When no root holds the path, the result is an empty string.
    EXPECT_EQ(RootOf(n("/x"), {n("/home")}), QString());
}

TEST(ShortenPath, DropsWholeFoldersAfterTheRootFirstThenLettersFromTheMiddle) {
    const auto n = [](const char* path) { return QDir::toNativeSeparators(path); };
    // Takes the place of the label's measuring: a text fits when it has at most length characters,
    // which makes the results independent of a font.
    const auto upTo = [](int length) { return [length](const QString& text) { return text.size() <= length; }; };
    // The whole path has 16 characters and is kept at 16. At 15 "games" goes, which leaves 14
    // characters; at 12 "ut" goes too, which leaves 11; at 10 the root goes. Below that, letters
    // are taken out of the last name: "Sys...em" fills 8 and "S..." fills 4. At 2 nothing fits,
    // and the three dots are given even so.
    const std::vector<std::tuple<const char*, int, const char*>> cases{
        {"/games/ut/System", 16, "/games/ut/System"},
        {"/games/ut/System", 15, "/.../ut/System"},
        {"/games/ut/System", 12, "/.../System"},
        {"/games/ut/System", 10, ".../System"},
        {"/games/ut/System", 8, "Sys...em"},
        {"/games/ut/System", 4, "S..."},
        {"/games/ut/System", 2, "..."},
    };
    for (const auto& [path, length, shortened] : cases) {
        EXPECT_EQ(ShortenPath(n(path), upTo(length)), n(shortened)) << path << " in " << length;
    }
}

} // namespace
