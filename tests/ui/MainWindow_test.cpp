// The main window driven as a user drives it: rows added through the file
// dialog, the list's pop-up menu and the Del key on selected rows, the scope
// boxes, "Export To" through the real folder chooser, the About box, "E&xit"
// and the close box, and a failure escaping a command.
#include "ui/MainWindow.h"

#include <QDir>
#include <QHelpEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QUrl>
#include <QDropEvent>
#include <QTimer>
#include <QToolTip>

#include <filesystem>
#include <functional>
#include <stdexcept>

#include "system/Exception.h"
#include "system/Platform.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempDir.h"
#include "ui/About.h"
#include "ui/DirectoryListBox.h"
#include "ui/OpenFolder.h"

namespace fs = std::filesystem;

namespace {

// A game with its settings in place (PackageLocation empty, so it defaults to
// the game's System folder), and the three windows as the program makes them.
class MainWindowTest : public ::testing::Test {
protected:
    // The store has to be written before the window is made and shown. The case without a store,
    // MainWindowWithoutSettingsTest, finds btnOpenPackage disabled, and then none of the tests of
    // this fixture could add a row.
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        // The window gets references to dialogs owned by the fixture, so a test can compare the
        // address of the box that opens with its own member, as the About test does.
        FWindow->SetFolderChooser([this]() -> TfrmOpenFolder& { return FFolderChooser; });
        FWindow->SetAboutBox([this]() -> TfrmAbout& { return FAboutBox; });
        ShowAndActivate(*FWindow);
    }
    // "Export To" leaves the process in the folder the chooser showed last, which lies inside the
    // sandbox. GoogleTest runs TearDown before the fixture's members are destroyed, so the process
    // has moved out by the time FSandbox goes, and the next test starts from the same folder.
    void TearDown() override { QDir::setCurrent(FStartFolder); }

    // The path returned is the string handed to the window, and the tooltip tests later compare it
    // with what the row shows.
    std::string Package(const char* name) { return FSandbox.AddPackage(name); }
    std::vector<std::string> Packages(std::initializer_list<const char*> names) {
        std::vector<std::string> paths;
        for (const char* name : names) paths.push_back(Package(name));
        return paths;
    }
    // Four rows, A.u to D.u, none selected.
    void ListFourRows() { AddPackages(*FWindow, Packages({"A.u", "B.u", "C.u", "D.u"})); }
    // A null menu means the right click opened nothing. An open menu is closed again at once, so
    // that it does not take the clicks and keys of the steps that follow.
    bool PopupOpens() {
        QMenu* menu = RightClickList(*FWindow);
        if (menu) menu->close();
        return menu != nullptr;
    }

    QString FStartFolder = QDir::currentPath();
    // Members are destroyed in reverse order, so the sandbox has to be declared before the window:
    // the window writes its package location when it is destroyed, and the store must still be
    // there then.
    TGameSandbox FSandbox;
    // Held by pointer because it is made in SetUp after the store is written, and because the exit
    // test destroys it early to see what it stores.
    std::unique_ptr<TfrmTrovask> FWindow;
    TfrmOpenFolder FFolderChooser;
    TfrmAbout FAboutBox;
};

TEST_F(MainWindowTest, ChosenFilesBecomeClassRowsAfterTheRowsListedBefore) {
    std::vector<std::string> startedIn;
    std::vector<std::string> choice = {Package("Botpack.u")};
    bool confirm = true;
    // Takes the place of the file dialog. It records the folder the window asks it to start in,
    // fills the list of files only when confirm is set, and returns confirm as the user's OK or
    // Cancel. It captures by reference, so changing choice or confirm between clicks changes the
    // next answer.
    FWindow->SetOpenPackageDialog([&](const std::string& initialDir, std::vector<std::string>& files) {
        startedIn.push_back(initialDir);
        if (confirm) files = choice;
        return confirm;
    });
    QTest::mouseClick(FWindow->btnOpenPackage, Qt::LeftButton);
    // Botpack.u is chosen a second time on purpose: the row from the first click stays and another
    // one is added, so one file followed by three gives four rows.
    choice = Packages({"UnrealShare.u", "Botpack.u", "Editor.u"});
    QTest::mouseClick(FWindow->btnOpenPackage, Qt::LeftButton);

    // A row reads package name, type, chosen export folder, and whether it is selected. New rows
    // arrive unselected.
    const std::vector<TShownRow> listed = {{"Botpack.u", "Class", "", false},
                                           {"UnrealShare.u", "Class", "", false},
                                           {"Botpack.u", "Class", "", false},
                                           {"Editor.u", "Class", "", false}};
    EXPECT_EQ(ShownRows(*FWindow), listed);
    const std::string system = FSandbox.GameFolder() + PathDelim + "System";
    EXPECT_EQ(startedIn, std::vector<std::string>({system, system}));
    EXPECT_TRUE(FWindow->btnExport->isEnabled());
    EXPECT_TRUE(PopupOpens());

    // choice still holds three names here, but the callback now leaves files alone and returns
    // false. The row list must stay at four, while the call itself is still counted as the third.
    confirm = false;
    QTest::mouseClick(FWindow->btnOpenPackage, Qt::LeftButton);
    EXPECT_EQ(ShownRows(*FWindow), listed) << "a cancelled dialog changes nothing";
    EXPECT_EQ(startedIn.size(), 3u);
}

// Each step selects rows by mouse, then follows a path through the pop-up menu.
struct TPopupStep {
    // Row indexes counted from 0; an empty list leaves nothing selected.
    std::vector<int> Select;
    std::initializer_list<const char*> MenuPath;
    // The whole list expected after the command, selection included, so a change to a row that was
    // not selected shows up as well.
    std::vector<TShownRow> Rows;
};

TEST_F(MainWindowTest, PopupCommandsActOnExactlyTheSelectedRows) {
    ListFourRows();
    // The steps build on each other and cannot be reordered. D.u becomes Sound in the first step
    // and is still Sound after the second, which changes only rows 0 and 1 to Texture. Deleting
    // rows 0 and 2 then leaves B.u and D.u. The two steps with nothing selected expect the types
    // and the rows to stay as they were.
    const TPopupStep steps[] = {
        {{1, 3},
         {"Export Types", "Sound"},
         {{"A.u", "Class", "", false},
          {"B.u", "Sound", "", true},
          {"C.u", "Class", "", false},
          {"D.u", "Sound", "", true}}},
        {{0, 1},
         {"Export Types", "Texture"},
         {{"A.u", "Texture", "", true},
          {"B.u", "Texture", "", true},
          {"C.u", "Class", "", false},
          {"D.u", "Sound", "", false}}},
        {{},
         {"Export Types", "Class"},
         {{"A.u", "Texture", "", false},
          {"B.u", "Texture", "", false},
          {"C.u", "Class", "", false},
          {"D.u", "Sound", "", false}}},
        {{0, 2}, {"Delete"}, {{"B.u", "Texture", "", false}, {"D.u", "Sound", "", false}}},
        {{}, {"Delete"}, {{"B.u", "Texture", "", false}, {"D.u", "Sound", "", false}}},
    };
    for (const TPopupStep& step : steps) {
        SCOPED_TRACE(*step.MenuPath.begin());
        SelectRows(*FWindow, step.Select);
        ChoosePopupItem(*FWindow, step.MenuPath);
        EXPECT_EQ(ShownRows(*FWindow), step.Rows);
    }
    EXPECT_TRUE(FWindow->btnExport->isEnabled());
    EXPECT_TRUE(PopupOpens());

    // The two rows left are B.u and D.u, now at indexes 0 and 1, so this selects the entire list.
    SelectRows(*FWindow, {0, 1});
    ChoosePopupItem(*FWindow, {"Delete"});
    EXPECT_TRUE(ShownRows(*FWindow).empty());
    EXPECT_FALSE(FWindow->btnExport->isEnabled()) << "deleting the last rows disables Export";
    EXPECT_FALSE(PopupOpens()) << "and switches the pop-up off";
}

TEST_F(MainWindowTest, DelDeletesTheSelectedRowsWhileTheListHasTheFocus) {
    ListFourRows();
    SelectRows(*FWindow, {0, 2});

    // The rows stay selected while the focus is on a check box. If Del were handled for the whole
    // window, rows A.u and C.u would vanish here and the count would drop from 4 to 2.
    FWindow->cbExportSelected->setFocus();
    QTest::keyClick(FWindow->cbExportSelected, Qt::Key_Delete);
    EXPECT_EQ(FWindow->lvPackages->model()->rowCount(), 4) << "Del belongs to the list alone";

    FWindow->lvPackages->setFocus();
    QTest::keyClick(FWindow->lvPackages, Qt::Key_Delete);
    EXPECT_EQ(ShownRows(*FWindow), std::vector<TShownRow>({{"B.u", "Class", "", false}, {"D.u", "Class", "", false}}));

    // Ctrl+A selects the two remaining rows, so one Del empties the list and the button and the
    // pop-up have to switch off, just as they do after the menu's Delete.
    QTest::keyClick(FWindow->lvPackages, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FWindow->lvPackages, Qt::Key_Delete);
    EXPECT_TRUE(ShownRows(*FWindow).empty());
    EXPECT_FALSE(FWindow->btnExport->isEnabled());
    EXPECT_FALSE(PopupOpens());

    // With the pop-up off, Del still runs the command: on an empty list it
    // changes nothing and reports nothing.
    QTest::keyClick(FWindow->lvPackages, Qt::Key_Delete);
    EXPECT_TRUE(ShownRows(*FWindow).empty());
    EXPECT_FALSE(FWindow->btnExport->isEnabled());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The Package column shows the file's name, its tooltip the file's full path;
// the other cells' tooltips hold their whole text.
TEST_F(MainWindowTest, ACellCutOffAtItsColumnShowsItsWholeTextAsATooltip) {
    // 17 letters, 50 times x and the two of the ending make a name of 69 characters, meant to be
    // wider than the column whatever the font. The assertion below checks that before anything
    // else is concluded.
    const std::string name = "UnrealTournament_" + std::string(50, 'x') + ".u";
    const std::string file = Package(name.c_str());
    AddPackages(*FWindow, {file});
    QWidget* viewport = FWindow->lvPackages->viewport();
    const QRect cell = FWindow->lvPackages->visualRect(FWindow->lvPackages->model()->index(0, 0));
    ASSERT_LT(cell.width(), FWindow->lvPackages->fontMetrics().horizontalAdvance(QString::fromStdString(name)))
        << "the name fits its column; the case shows nothing";
    // The row's text itself stays whole; being cut off is a matter of how the cell is drawn.
    EXPECT_EQ(ShownRows(*FWindow)[0].Package, name);

    // The help event is sent straight to the viewport, where an item view receives its mouse and
    // tooltip events, so the test need not wait for the hover delay. It carries the same point
    // twice, in viewport and in screen coordinates.
    QHelpEvent hover(QEvent::ToolTip, cell.center(), viewport->mapToGlobal(cell.center()));
    QApplication::sendEvent(viewport, &hover);
    EXPECT_EQ(QToolTip::text(), QString::fromStdString(file));
    // The tooltip is a window of its own and would otherwise stay up after the check.
    QToolTip::hideText();

    // For the type column the tooltip is read from the model's role, without a second hover.
    const QModelIndex type = FWindow->lvPackages->model()->index(0, 1);
    EXPECT_EQ(type.data(Qt::ToolTipRole).toString(), QStringLiteral("Class"));
}

// Files and folders dropped on the list, as a file manager drops them.
void Drop(TfrmTrovask& window, const std::vector<std::string>& paths, bool* accepted = nullptr) {
    // The mime data lives on the stack. That is enough because sendEvent returns after the event
    // has been handled, so both events are done before data goes.
    QMimeData data;
    QList<QUrl> urls;
    for (const std::string& path : paths) urls << QUrl::fromLocalFile(QtText(path));
    data.setUrls(urls);
    QWidget* viewport = window.lvPackages->viewport();
    const QPoint at = viewport->rect().center();
    // The enter event is where the list says whether it will take the files, and accepted receives
    // that answer. The drop below is sent whatever the answer was, so a caller can also see what a
    // drop does after a refusal.
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &enter);
    if (accepted) *accepted = enter.isAccepted();
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &drop);
}

// Packages named on the command line or dropped on the list become rows as
// the dialog's do: the file's name and full path, its kind's type, and the
// default destination that type's class gives.
TEST_F(MainWindowTest, PackagesNamedOrDroppedBecomeRowsOfTheirKindAndOthersAreReported) {
    const std::string maps = FSandbox.PackageFolder() + PathDelim + "Maps";
    // Creating the nested folder creates Maps on the way. One map lies in Maps and one in Old, so
    // the drop of Maps has to go down into subfolders to find both.
    fs::create_directories(fs::path(maps) / "Old");
    WriteFileBytes(maps + PathDelim + "DM-Deck16.unr", "map");
    WriteFileBytes(maps + PathDelim + "Old" + PathDelim + "DM-Tutorial.unr", "map");
    const std::string music = Package("Foregone.umx"), readme = Package("ReadMe.txt");

    // One call with a package and a text file: the first becomes a row, the second a line in the
    // memo, and neither stops the other.
    FWindow->AddPackagePaths({music, readme});
    bool accepted = false;
    Drop(*FWindow, {maps}, &accepted);
    EXPECT_TRUE(accepted);

    // The rows come in the order they were added, the named package first, then the dropped
    // folder's own file before the one in its subfolder.
    EXPECT_EQ(ShownRows(*FWindow), std::vector<TShownRow>({{"Foregone.umx", "Music", "", false},
                                                           {"DM-Deck16.unr", "Map", "", false},
                                                           {"DM-Tutorial.unr", "Map", "", false}}));
    const QAbstractItemModel* model = FWindow->lvPackages->model();
    EXPECT_EQ(StdText(model->index(0, 0).data(Qt::ToolTipRole).toString()), music);
    EXPECT_EQ(StdText(model->index(2, 0).data(Qt::ToolTipRole).toString()),
              maps + PathDelim + "Old" + PathDelim + "DM-Tutorial.unr");
    // The third column shows the default destination, the game's folder, then the package's name
    // without its ending, then Level for a map. ShownRows gives "" for the same row above, since
    // no folder has been chosen for it.
    EXPECT_EQ(StdText(model->index(1, 2).data().toString()),
              FSandbox.GameFolder() + PathDelim + "DM-Deck16" + PathDelim + "Level");
    EXPECT_TRUE(FWindow->btnExport->isEnabled());
    EXPECT_TRUE(PopupOpens());
    const std::vector<std::string> memo = MemoLines(*FWindow);
    ASSERT_EQ(memo.size(), 1u);
    // rfind with start position 0 finds the text only at the very beginning of the line, so this
    // is a "starts with" check. The rest of the line is left open.
    EXPECT_EQ(memo[0].rfind("Not added: " + readme + " is not a package", 0), 0u) << memo[0];
}

TEST_F(MainWindowTest, AddFolderListsThePackagesOfTheChosenFolderAndItsSubfoldersWhenAsked) {
    const std::string textures = FSandbox.PackageFolder() + PathDelim + "Textures";
    fs::create_directories(fs::path(textures) / "Old");
    // Two packages, one of them in a subfolder, and one file that is no package.
    for (const char* name : {"Ancient.utx", "Old/Egypt.utx", "ReadMe.txt"})
        WriteFileBytes((fs::path(textures) / name).string(), name);
    std::vector<std::string> startedIn;
    bool withSubfolders = false;
    // Answers as if the user had picked Textures and pressed OK. The subfolder choice comes from
    // withSubfolders, which changes between the two clicks.
    FWindow->SetAddFolderDialog([&](const std::string& initialDir, std::string& folder, bool& subfolders) {
        startedIn.push_back(initialDir);
        folder = textures;
        subfolders = withSubfolders;
        return true;
    });
    QTest::mouseClick(FWindow->btnAddFolder, Qt::LeftButton);
    // The first click adds Ancient.utx alone. The second adds Ancient.utx again and Egypt.utx from
    // Old, which makes the three rows expected below.
    withSubfolders = true;
    QTest::mouseClick(FWindow->btnAddFolder, Qt::LeftButton);

    EXPECT_EQ(ShownRows(*FWindow), std::vector<TShownRow>({{"Ancient.utx", "Texture", "", false},
                                                           {"Ancient.utx", "Texture", "", false},
                                                           {"Egypt.utx", "Texture", "", false}}));
    const std::string system = FSandbox.GameFolder() + PathDelim + "System";
    EXPECT_EQ(startedIn, std::vector<std::string>({system, system}));
    EXPECT_TRUE(MemoLines(*FWindow).empty()) << "files that are no packages are passed over quietly in a folder";
}

TEST(MainWindowWithoutSettingsTest, RefusesPackagesNamedOrDroppedWithALineEach) {
    // No WriteStore here, unlike in the fixture, so the window opens without its settings. The
    // assertion on btnOpenPackage makes sure of that state before anything is added.
    TGameSandbox sandbox;
    TfrmTrovask window;
    ShowAndActivate(window);
    ASSERT_FALSE(window.btnOpenPackage->isEnabled());
    const std::string package = sandbox.AddPackage("Botpack.u");
    // The memo may already hold lines from opening without settings, so only the lines after this
    // count are compared.
    const std::size_t linesBefore = MemoLines(window).size();

    window.AddPackagePaths({package});
    bool accepted = true;
    Drop(window, {package}, &accepted);

    EXPECT_FALSE(accepted) << "a drop is taken before the settings have loaded";
    EXPECT_EQ(window.lvPackages->model()->rowCount(), 0);
    const std::vector<std::string> memo = MemoLines(window);
    // One line is expected in total, for the path given to AddPackagePaths. The drop was already
    // turned down at the enter event and must add no line of its own.
    EXPECT_EQ(
        std::vector<std::string>(memo.begin() + static_cast<std::ptrdiff_t>(linesBefore), memo.end()),
        std::vector<std::string>({"Not added: " + package + ": packages can be added once the settings have loaded."}));
}

TEST_F(MainWindowTest, AClickOnEitherScopeBoxMovesTheCheckToTheOther) {
    struct TClicks {
        const char* Name;
        std::vector<QCheckBox*> Clicks;
        // Whether "All" is checked at the end; "Selected" must then be the opposite.
        bool All;
    };
    QCheckBox* all = FWindow->cbExportAll;
    QCheckBox* selected = FWindow->cbExportSelected;
    // Each click swaps the two checks, whichever box it lands on. One click therefore ends at
    // Selected, two clicks end back at All, and there is no way to have both or neither checked.
    const TClicks cases[] = {
        {"checked All", {all}, false},
        {"unchecked Selected", {selected}, false},
        {"All twice", {all, all}, true},
        {"Selected, then the checked Selected", {selected, selected}, true},
        {"Selected, then the unchecked All", {selected, all}, true},
    };
    for (const TClicks& c : cases) {
        SCOPED_TRACE(c.Name);
        // Brings a window left at Selected by the case before back to All with one click, which
        // relies on the same swap. The assertion stops the test if that did not work, since the
        // expected results count from All.
        if (!all->isChecked()) QTest::mouseClick(all, Qt::LeftButton);
        ASSERT_TRUE(all->isChecked() && !selected->isChecked());
        for (QCheckBox* box : c.Clicks) QTest::mouseClick(box, Qt::LeftButton);
        EXPECT_EQ(all->isChecked(), c.All);
        EXPECT_EQ(selected->isChecked(), !c.All);
    }
}

// Double-clicks a folder of the chooser's directory list: the press and
// release of the first click, then the second.
void EnterFolder(TfrmOpenFolder* chooser, const char* name) {
    QListWidget* list = chooser->dlbOpenFolder;
    // A failed ASSERT leaves only this helper, not the test. The caller still goes on to press a
    // button of the chooser, so the modal window closes and the test can report the failure.
    const auto found = list->findItems(QString::fromUtf8(name), Qt::MatchExactly);
    ASSERT_FALSE(found.isEmpty()) << "no folder " << name;
    const QPoint at = list->visualItemRect(found.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
}

// "Export To" through the folder chooser: what the user does in it, and the
// rows' Export To afterwards.
struct TExportToCase {
    // Also used as the name of the test instance, so it may hold letters, digits and underscores
    // but no spaces.
    const char* Name;
    std::vector<int> Select;
    const char* Enter; // a subfolder of the game's folder to double-click, or none
    bool Ok;
    // One entry for each of the four rows. "." stands for the game's folder itself.
    std::vector<const char*> ExportTo; // relative to the game's folder; "" stays empty
};

class MainWindowExportToTest : public MainWindowTest, public ::testing::WithParamInterface<TExportToCase> {
protected:
    // Runs "Export To" from the pop-up; returns the folder the chooser opened at.
    std::string ExportTo(const TExportToCase& c) {
        std::string openedAt;
        // The handler has to be in place before the menu item is chosen, because that call does
        // not return until the chooser has closed. If the chooser does not appear, openedAt stays
        // empty and the caller's comparison fails.
        WhenModalShown<TfrmOpenFolder>([&](TfrmOpenFolder* chooser) {
            // Read before EnterFolder, which moves the list on to another folder.
            openedAt = chooser->dlbOpenFolder->Directory();
            if (c.Enter) EnterFolder(chooser, c.Enter);
            QTest::mouseClick(c.Ok ? chooser->btnOK : chooser->btnCancel, Qt::LeftButton);
        });
        ChoosePopupItem(*FWindow, {"Export To"});
        return openedAt;
    }
};

TEST_P(MainWindowExportToTest, GivesTheChosenFolderToTheSelectedRowsOnlyAfterOk) {
    const TExportToCase& c = GetParam();
    // The folder must exist before the chooser opens, or there would be no line to double-click.
    fs::create_directories(fs::path(FSandbox.GameFolder()) / "Exports");
    ListFourRows();
    SelectRows(*FWindow, c.Select);

    // The expected start is the same in every case: no row has a chosen folder yet and the default
    // destinations have not been made, so the chooser falls back to the game's folder.
    EXPECT_EQ(ExportTo(c), FSandbox.GameFolder());

    std::vector<std::string> expected;
    for (const char* to : c.ExportTo) {
        // Turns the short forms into full paths: "" stays "", "." gives the game's folder, and
        // "Exports" gives the game's folder, the delimiter and Exports.
        expected.push_back(*to ? FSandbox.GameFolder() + (std::string(to) == "." ? "" : PathDelim + std::string(to))
                               : "");
    }
    std::vector<std::string> shown;
    for (const TShownRow& row : ShownRows(*FWindow)) shown.push_back(row.ExportTo);
    EXPECT_EQ(shown, expected);
    // The Ok flag plays no part here. After Cancel the rows keep their empty destination, yet the
    // current folder has still moved to Exports.
    const std::string lastShown = FSandbox.GameFolder() + (c.Enter ? PathDelim + std::string(c.Enter) : "");
    EXPECT_EQ(StdText(CurrentFolder()), lastShown) << "the program's current folder is the one last shown";
}

INSTANTIATE_TEST_SUITE_P(
    Choices, MainWindowExportToTest,
    ::testing::Values(TExportToCase{"Rows1And3EnterAFolder", {0, 2}, "Exports", true, {"Exports", "", "Exports", ""}},
                      TExportToCase{"OkAtOnceGivesTheGameFolder", {1}, nullptr, true, {"", ".", "", ""}},
                      TExportToCase{"Cancel", {0, 2}, "Exports", false, {"", "", "", ""}},
                      TExportToCase{"NoRowSelected", {}, "Exports", true, {"", "", "", ""}}),
    [](const ::testing::TestParamInfo<TExportToCase>& info) { return std::string(info.param.Name); });

// The chooser opens at the first selected row's destination when that folder
// exists (a chosen one, or the default once a run made it), else at the game
// folder; each choice overwrites the one before.
TEST_F(MainWindowTest, ExportToOverwritesAndTheChooserStartsAtTheRowsDestinationWhenItExists) {
    const std::string game = FSandbox.GameFolder();
    fs::create_directories(fs::path(game) / "Exports" / "Mod");
    fs::create_directories(fs::path(game) / "Maps");
    ListFourRows();
    SelectRows(*FWindow, {1, 2});
    struct TStep {
        const char* Enter;
        std::string OpensAt, Chosen;
    };
    // The second step depends on the first: the chooser opens at Exports because the rows were
    // given that folder, and its subfolder Mod then replaces it in both rows.
    const TStep steps[] = {
        {"Exports", game, game + PathDelim + "Exports"}, // B's default destination is not there yet
        {"Mod", game + PathDelim + "Exports", game + PathDelim + "Exports" + PathDelim + "Mod"},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.Enter);
        std::string openedAt, title;
        WhenModalShown<TfrmOpenFolder>([&](TfrmOpenFolder* chooser) {
            openedAt = chooser->dlbOpenFolder->Directory();
            title = StdText(chooser->windowTitle());
            EnterFolder(chooser, step.Enter);
            QTest::mouseClick(chooser->btnOK, Qt::LeftButton);
        });
        ChoosePopupItem(*FWindow, {"Export To"});
        EXPECT_EQ(openedAt, step.OpensAt);
        EXPECT_EQ(title, "Export To");
        // Rows 1 and 2 were both selected, so both must receive the folder, although only row 1
        // decides where the chooser opens.
        EXPECT_EQ(ShownRows(*FWindow)[1].ExportTo, step.Chosen);
        EXPECT_EQ(ShownRows(*FWindow)[2].ExportTo, step.Chosen);
    }
    // The first selected row's own destination counts, not another's.
    SelectRows(*FWindow, {0, 1});
    std::string openedAt;
    WhenModalShown<TfrmOpenFolder>([&](TfrmOpenFolder* chooser) {
        openedAt = chooser->dlbOpenFolder->Directory();
        chooser->btnCancel->click();
    });
    ChoosePopupItem(*FWindow, {"Export To"});
    // Row 0 has no chosen folder and its default does not exist, so the game's folder is right
    // although row 1 points at Mod. The lists were last at Mod too, so the chooser has really been
    // moved back.
    EXPECT_EQ(openedAt, game);
}

TEST_F(MainWindowTest, AboutShowsTheAboutBoxModallyAndLeavesTheWindowAsItWas) {
    ListFourRows();
    bool shown = false;
    WhenModalShown<TfrmAbout>([&](TfrmAbout* about) {
        // Compares addresses, so the test also shows that the window uses the box given through
        // SetAboutBox and not one of its own.
        shown = about == &FAboutBox;
        QTest::mouseClick(about->btnOK, Qt::LeftButton);
    });
    ChooseMainMenuItem(*FWindow, "&Help", "&About...");
    EXPECT_TRUE(shown);
    EXPECT_FALSE(FAboutBox.isVisible());
    EXPECT_EQ(ShownRows(*FWindow).size(), 4u);
}

TEST_F(MainWindowTest, AFailureEscapingACommandIsShownAndTheProgramGoesOn) {
    // The exception leaves the callback in the middle of the button's command. It has to be caught
    // before it reaches the test, which would otherwise end at the mouse click.
    FWindow->SetOpenPackageDialog([](const std::string&, std::vector<std::string>&) -> bool {
        throw Exception("The dialog could not be opened.");
    });
    QString title, text;
    // Starts at a value other than the one expected, so Critical can only have come from the box.
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    WhenModalShown<QMessageBox>([&](QMessageBox* box) {
        title = box->windowTitle();
        text = box->text();
        icon = box->icon();
        box->accept();
    });
    QTest::mouseClick(FWindow->btnOpenPackage, Qt::LeftButton);
    EXPECT_EQ(title, "Trovask");
    EXPECT_EQ(text, "The dialog could not be opened.");
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_TRUE(ShownRows(*FWindow).empty());

    ListFourRows();
    EXPECT_EQ(ShownRows(*FWindow).size(), 4u) << "the program goes on";
}

// Either way out ends the event loop; destroying the window then stores the
// package location, here the default one made at start-up.
class MainWindowExitTest : public MainWindowTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MainWindowExitTest, EndsTheEventLoopAndStoresThePackageLocation) {
    const bool viaMenu = std::string(GetParam()) == "Exit";
    bool timedOut = false;
    // A zero timer fires once the event loop runs, so the window is closed from inside exec().
    // Closing it beforehand would leave no running loop to end.
    QTimer::singleShot(0, FWindow.get(), [this, viaMenu] {
        if (viaMenu) {
            ChooseMainMenuItem(*FWindow, "&File", "E&xit");
        } else {
            FWindow->close();
        }
    });
    // If the loop does not end by itself, it is stopped after ten seconds, and the assertion below
    // reports a failure where the test run would otherwise hang.
    QTimer::singleShot(10000, qApp, [&timedOut] {
        timedOut = true;
        QApplication::quit();
    });
    QApplication::exec();
    ASSERT_FALSE(timedOut) << "the event loop did not end";
    EXPECT_EQ(FSandbox.StoredValue("PackageLocation"), "") << "nothing is written before the window goes";

    // The window writes the location when it is destroyed, not when it closes, which is why the
    // store is read once before this line and once after it.
    FWindow.reset();
    EXPECT_EQ(FSandbox.StoredValue("PackageLocation"), FSandbox.GameFolder() + PathDelim + "System");
}

INSTANTIATE_TEST_SUITE_P(Ways, MainWindowExitTest, ::testing::Values("Exit", "CloseBox"));

} // namespace
