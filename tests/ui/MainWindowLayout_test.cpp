// The main window as it stands at start-up: every control's place, caption and
// state, the menus, the focus order, and what a failed or successful load of
// the installation settings leaves on it.
#include "ui/MainWindow.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QStyle>
#include <QTabBar>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <optional>

#include "engine/PackageColumns.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GroupBoxOption.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/TestPlatform.h"
#include "ui/About.h"
#include "ui/OpenFolder.h"
#include "ui/Resources.h"

namespace {

struct TControlCase {
    const char* Name;
    const char* Parent;
    QRect Geometry;
    std::optional<QString> Caption; // none: a control without a caption
    bool Enabled;
};

// The layout at creation: left, top, width and height relative to the parent.
const TControlCase Controls[] = {
    {"tsTrovask", "clientArea", {8, 8, 721, 305}, std::nullopt, true},
    {"gbPackage", "tshtTrovask", {8, 8, 697, 185}, "Package(s)", true},
    {"lvPackages", "gbPackage", {8, 16, 681, 129}, std::nullopt, true},
    {"Label1", "gbPackage", {16, 160, 87, 13}, "Export Packages: ", true},
    // One pixel narrower than 41, so that it ends where "Selected" begins.
    {"cbExportAll", "gbPackage", {104, 160, 40, 17}, "All", true},
    {"cbExportSelected", "gbPackage", {144, 160, 73, 17}, "Selected", true},
    {"btnOpenPackage", "gbPackage", {584, 152, 105, 25}, "Select Package(s)", false},
    {"btnAddFolder", "gbPackage", {472, 152, 105, 25}, "Add Folder...", false},
    {"gbSACommands", "tshtTrovask", {584, 200, 121, 49}, "Actions", true},
    {"btnExport", "gbSACommands", {16, 16, 89, 25}, "Export", false},
    {"gbActivity", "tshtTrovask", {8, 200, 569, 49}, "Current Activity", true},
    {"lblCurrentActivity", "gbActivity", {11, 16, 502, 17}, "", true},
    {"pbarLoadImages", "tshtTrovask", {8, 256, 697, 17}, std::nullopt, true},
    {"Label8", "tshtLog", {8, 8, 71, 13}, "Log File Name:", true},
    {"lblLogFileName", "tshtLog", {91, 8, 3, 13}, "", true},
    {"memoResults", "tshtLog", {8, 32, 697, 233}, std::nullopt, true},
};

QString CaptionOf(const QWidget* widget) {
    if (auto* box = qobject_cast<const QGroupBox*>(widget)) return box->title();
    if (auto* label = qobject_cast<const QLabel*>(widget)) return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget)) return button->text();
    return QStringLiteral("<no caption>");
}

QStringList Captions(const QMenu* menu) {
    QStringList captions;
    for (const QAction* action : menu->actions()) {
        QString caption = action->isSeparator() ? QStringLiteral("-") : action->text();
        if (!action->shortcut().isEmpty()) caption += QLatin1Char('\t') + action->shortcut().toString();
        captions << caption;
    }
    return captions;
}

// The settings are missing (the tests' default store does not exist), which
// leaves every control as the window creates it.
class MainWindowLayoutTest : public ::testing::Test {
protected:
    TfrmTrovask FWindow;
};

TEST_F(MainWindowLayoutTest, ControlsStandWhereTheLayoutPutsThem) {
    for (const TControlCase& c : Controls) {
        SCOPED_TRACE(c.Name);
        auto* widget = FWindow.findChild<QWidget*>(QString::fromLatin1(c.Name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(c.Parent));
        const bool sizedToText = c.Name == std::string("Label1") || c.Name == std::string("Label8");
        if (sizedToText) {
            // Its place and height are fixed; it may grow to fit its caption (checked by TextFits_test).
            EXPECT_EQ(widget->pos(), c.Geometry.topLeft());
            EXPECT_EQ(widget->height(), c.Geometry.height());
            EXPECT_GE(widget->width(), c.Geometry.width());
        } else {
            EXPECT_EQ(widget->geometry(), c.Geometry);
        }
        if (c.Caption) {
            EXPECT_EQ(CaptionOf(widget), *c.Caption);
        }
        EXPECT_EQ(widget->isEnabled(), c.Enabled);
    }
}

// The style draws each group box so that its controls stand inside its frame,
// clear of its caption, where the layout puts them.
TEST_F(MainWindowLayoutTest, GroupBoxFramesHoldTheirControls) {
    ShowAndActivate(FWindow);
    const auto boxes = FWindow.findChildren<QGroupBox*>();
    ASSERT_EQ(boxes.size(), 3);
    for (const QGroupBox* box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        const QStyleOptionGroupBox option = GroupBoxOption(box);
        const QStyle* style = box->style();
        const QRect contents = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxContents, box);
        const QRect caption = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        EXPECT_FALSE(caption.isEmpty());
        for (const QWidget* child : box->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            EXPECT_TRUE(contents.contains(child->geometry()))
                << child->objectName().toStdString() << " outside the frame's contents";
            EXPECT_FALSE(caption.intersects(child->geometry())) << child->objectName().toStdString();
        }
    }
}

// Labels show their text as it is, markup and all.
TEST_F(MainWindowLayoutTest, LabelsShowPlainText) {
    TfrmOpenFolder folderChooser;
    TfrmAbout aboutBox;
    for (const QWidget* window :
         {static_cast<QWidget*>(&FWindow), static_cast<QWidget*>(&folderChooser), static_cast<QWidget*>(&aboutBox)}) {
        for (const QLabel* label : window->findChildren<QLabel*>()) {
            if (!label->pixmap().isNull()) continue;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->objectName().toStdString();
        }
    }
    // Drawn as a plain-text label of the same font draws it, not as markup.
    const QString markup = QStringLiteral("a < b > c <b>W</b>");
    FWindow.SetCurrentActivity(StdText(markup));
    QLabel plain;
    plain.setFont(FWindow.lblCurrentActivity->font());
    plain.setTextFormat(Qt::PlainText);
    plain.setText(markup);
    EXPECT_EQ(FWindow.lblCurrentActivity->sizeHint(), plain.sizeHint());
}

TEST_F(MainWindowLayoutTest, WindowOpensAtItsLayoutSizeAndCannotBeMadeSmaller) {
    ShowAndActivate(FWindow);
    EXPECT_EQ(FWindow.windowTitle(), QStringLiteral("Trovask"));
    EXPECT_EQ(FWindow.centralWidget()->size(), QSize(736, 316));
    EXPECT_EQ(FWindow.centralWidget()->mapTo(&FWindow, QPoint(0, 0)).y(), FWindow.menuBar()->height());
    EXPECT_TRUE(FWindow.windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(FWindow.windowFlags() & Qt::WindowMinimizeButtonHint);

    FWindow.resize(300, 200);
    EXPECT_EQ(FWindow.centralWidget()->size(), QSize(736, 316));
}

// Enlarged, the window gives the room it gains to the list, its destination
// column, the memo, the activity label and the progress bar; the buttons keep
// their size and their distance to the right and bottom edges.
TEST_F(MainWindowLayoutTest, EnlargedTheListAndMemoGrowAndTheButtonsStayAnchored) {
    ShowAndActivate(FWindow);
    const int exportTo = ColumnIndex(TPackageColumn::ExportTo);
    const int exportToWidth = FWindow.lvPackages->header()->sectionSize(exportTo);
    const QSize gain(300, 200);
    FWindow.resize(FWindow.size() + gain);
    ASSERT_EQ(FWindow.centralWidget()->size(), QSize(736, 316) + gain);

    // How each control follows: moves right, moves down, grows wider, grows taller.
    struct TFollow {
        const char* Name;
        bool Right, Down, Wider, Taller;
    };
    const TFollow follows[] = {
        // clang-format off
        {"tsTrovask", false, false, true, true},
        {"gbPackage", false, false, true, true},
        {"lvPackages", false, false, true, true},
        {"Label1", false, true, false, false},
        {"cbExportAll", false, true, false, false},
        {"cbExportSelected", false, true, false, false},
        {"btnOpenPackage", true, true, false, false},
        {"btnAddFolder", true, true, false, false},
        {"gbSACommands", true, true, false, false},
        {"btnExport", false, false, false, false},
        {"gbActivity", false, true, true, false},
        {"lblCurrentActivity", false, false, true, false},
        {"pbarLoadImages", false, true, true, false},
        {"Label8", false, false, false, false},
        {"memoResults", false, false, true, true},
        // clang-format on
    };
    for (const TFollow& f : follows) {
        SCOPED_TRACE(f.Name);
        const auto match = std::find_if(std::begin(Controls), std::end(Controls),
                                        [&f](const TControlCase& c) { return std::string(c.Name) == f.Name; });
        ASSERT_NE(match, std::end(Controls));
        const QRect drawn = match->Geometry;
        auto* widget = FWindow.findChild<QWidget*>(QString::fromLatin1(f.Name));
        EXPECT_EQ(widget->pos(), drawn.topLeft() + QPoint(f.Right ? gain.width() : 0, f.Down ? gain.height() : 0));
        if (f.Name != std::string("Label1") && f.Name != std::string("Label8")) {
            EXPECT_EQ(widget->size(), drawn.size() + QSize(f.Wider ? gain.width() : 0, f.Taller ? gain.height() : 0));
        }
    }
    // The list grew while its page was behind the "Log" page; its column follows once it shows.
    FWindow.tsTrovask->setCurrentWidget(FWindow.tshtTrovask);
    EXPECT_EQ(FWindow.lvPackages->header()->sectionSize(exportTo), exportToWidth + gain.width());

    // Back at its first size, everything is where the layout put it.
    FWindow.resize(FWindow.size() - gain);
    EXPECT_EQ(FWindow.lvPackages->geometry(), QRect(8, 16, 681, 129));
    EXPECT_EQ(FWindow.btnOpenPackage->geometry(), QRect(584, 152, 105, 25));
    EXPECT_EQ(FWindow.lvPackages->header()->sectionSize(exportTo), exportToWidth);
}

// A column is widened by dragging its header's edge.
TEST_F(MainWindowLayoutTest, AColumnWidensWhenItsHeaderEdgeIsDragged) {
    ShowAndActivate(FWindow);
    QHeaderView* header = FWindow.lvPackages->header();
    const int before = header->sectionSize(0);
    const QPoint edge(header->sectionViewportPosition(0) + before - 1, header->height() / 2);
    const QPoint to = edge + QPoint(40, 0);
    QTest::mousePress(header->viewport(), Qt::LeftButton, {}, edge);
    // A move with the button held (QTest's own moves carry no button).
    QMouseEvent move(QEvent::MouseMove, QPointF(to), header->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &move);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, to);
    EXPECT_EQ(header->sectionSize(0), before + 40);
}

// Each window stands at its layout's place when it fits there whole on the
// screen, else in the middle of the screen's free area. The test screen
// (800 pixels wide) holds the two dialogs at their places, but not the main
// window, which would reach past its right edge.
TEST(WindowPlaces, AreTheLayoutsWhereTheWindowFitsElseTheScreensMiddle) {
    TfrmTrovask main;
    TfrmOpenFolder chooser;
    TfrmAbout about;
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_TRUE(area.contains(QRect(QPoint(411, 184), chooser.size())));
    ASSERT_TRUE(area.contains(QRect(QPoint(300, 233), about.size())));
    ASSERT_FALSE(area.contains(QRect(QPoint(262, 353), main.size())));
    EXPECT_EQ(chooser.pos(), QPoint(411, 184));
    EXPECT_EQ(about.pos(), QPoint(300, 233));
    const QRect at(main.pos(), main.size());
    EXPECT_TRUE(area.contains(at));
    EXPECT_LE(std::abs(at.center().x() - area.center().x()), 1);
    EXPECT_LE(std::abs(at.center().y() - area.center().y()), 1);
}

// The window system adds the application's display name to every title that
// does not end in it. Only the application name is set, so each window's
// title is exactly its caption.
TEST(WindowTitles, AreExactlyTheWindowsCaptions) {
    TfrmTrovask main;
    TfrmOpenFolder chooser;
    TfrmAbout about;
    const std::pair<QWidget*, QString> windows[] = {
        {&main, "Trovask"}, {&chooser, "Export To"}, {&about, "About Trovask"}};
    for (const auto& [window, caption] : windows) {
        window->show();
        EXPECT_EQ(window->windowHandle()->title(), caption);
        window->hide();
    }
    EXPECT_EQ(QApplication::applicationName(), "Trovask");
    QApplication::setApplicationName("Renamed");
    EXPECT_EQ(QApplication::applicationDisplayName(), "Renamed") << "a display name of its own is set";
    QApplication::setApplicationName("Trovask");
}

// Qt's own settings (the file dialog's) are kept under the program's and its
// maker's names, not in a QtProject.conf shared by every Qt program.
TEST(ApplicationNames, KeepQtsSettingsUnderTheProgramsName) {
    EXPECT_EQ(QApplication::organizationName(), "Ostrelund");
    EXPECT_EQ(QApplication::applicationName(), "Trovask");
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation);
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Ostrelund/Trovask"))) << folder.toStdString();
    // On Windows Qt keeps them in the registry, under its own key.
    if (RunsOnLinux) {
        EXPECT_EQ(QSettings(QSettings::UserScope, QStringLiteral("QtProject")).fileName(), folder + "/QtProject.conf");
    }
}

// The window icon comes in the sizes a desktop shows it at, not only 32 x 32.
TEST(ApplicationIcon, ComesInTheUsualSizes) {
    const QList<QSize> sizes = TrovaskIcon().availableSizes();
    for (int side : {16, 32, 48, 64, 128}) EXPECT_TRUE(sizes.contains(QSize(side, side))) << side;
}

TEST_F(MainWindowLayoutTest, FontsAreGivenInPixels) {
    EXPECT_EQ(FWindow.font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(FWindow.font().pixelSize(), 11);
    EXPECT_EQ(FWindow.memoResults->font().family(), QStringLiteral("Courier New"));
    EXPECT_EQ(FWindow.memoResults->font().pixelSize(), 11);
}

TEST_F(MainWindowLayoutTest, PagesListAndMemoHaveTheirSettings) {
    EXPECT_EQ(FWindow.tsTrovask->indexOf(FWindow.tshtTrovask), 0);
    EXPECT_EQ(FWindow.tsTrovask->indexOf(FWindow.tshtLog), 1);
    EXPECT_EQ(FWindow.tsTrovask->tabText(0), QStringLiteral("General"));
    EXPECT_EQ(FWindow.tsTrovask->tabText(1), QStringLiteral("Log"));

    const QTreeView* list = FWindow.lvPackages;
    const QStringList headers{"Package", "Export Type", "Export To", "Result"};
    const int widths[] = {225, 100, 352, 160};
    ASSERT_EQ(list->model()->columnCount(), 4);
    for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(list->model()->headerData(column, Qt::Horizontal).toString(), headers[column]);
        EXPECT_EQ(list->header()->sectionSize(column), widths[column]);
        EXPECT_EQ(list->header()->sectionResizeMode(column), QHeaderView::Interactive);
    }
    EXPECT_FALSE(list->header()->stretchLastSection());
    EXPECT_FALSE(list->rootIsDecorated());
    EXPECT_EQ(list->selectionMode(), QAbstractItemView::ExtendedSelection);
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(list->editTriggers(), QAbstractItemView::NoEditTriggers);
    EXPECT_FALSE(list->isSortingEnabled());

    EXPECT_TRUE(FWindow.cbExportAll->isChecked());
    EXPECT_FALSE(FWindow.cbExportSelected->isChecked());
    EXPECT_EQ(FWindow.pbarLoadImages->minimum(), 0);
    EXPECT_EQ(FWindow.pbarLoadImages->maximum(), 100);
    EXPECT_EQ(FWindow.pbarLoadImages->value(), 0);

    EXPECT_EQ(FWindow.memoResults->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(FWindow.memoResults->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
}

TEST_F(MainWindowLayoutTest, MenusHoldTheirItemsInOrder) {
    const QMenu* popup = FWindow.findChild<QMenu*>(QStringLiteral("pmExportType"));
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(Captions(popup),
              QStringList({"Export To", "Delete\t" + QKeySequence(Qt::Key_Delete).toString(), "-", "Export Types"}));
    EXPECT_EQ(popup->actions()[2]->objectName(), QStringLiteral("N1"));
    const QMenu* types = popup->actions()[3]->menu();
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->objectName(), QStringLiteral("mniExportTypes"));
    EXPECT_EQ(Captions(types), QStringList({"Class", "Sound", "Texture", "Texture as PNG", "Texture as BMP", "Music",
                                            "Map", "C++ headers"}));
    QStringList names;
    for (const QAction* type : types->actions()) names << type->objectName();
    EXPECT_EQ(names, QStringList({"mniClasses", "mniSound", "mniTexture", "mniTextureasPNG", "mniTextureasBMP",
                                  "mniMusic", "mniMap", "mniCheaders"}));

    const QMenuBar* bar = FWindow.mmTrovask;
    ASSERT_EQ(bar->actions().size(), 2);
    EXPECT_EQ(bar->actions()[0]->text(), QStringLiteral("&File"));
    EXPECT_EQ(Captions(bar->actions()[0]->menu()),
              QStringList({"&Game Folder...", "Default &Export Folder...", "-", "E&xit"}));
    EXPECT_EQ(bar->actions()[1]->text(), QStringLiteral("&Help"));
    EXPECT_EQ(Captions(bar->actions()[1]->menu()), QStringList({"&About..."}));
    for (QAction* action : FWindow.findChildren<QAction*>()) {
        EXPECT_TRUE(action->isEnabled() && action->isVisible() && !action->isCheckable())
            << action->objectName().toStdString();
    }
}

// Tab moves through the enabled controls of the page in front, in their order.
TEST(MainWindowFocusTest, TabVisitsTheControlsInOrderSkippingDisabledOnes) {
    TGameSandbox sandbox;
    sandbox.WriteStore("");
    TfrmTrovask window;
    ShowAndActivate(window);
    QWidget* tabs = window.tsTrovask->focusProxy() ? window.tsTrovask->focusProxy() : window.tsTrovask;
    const auto visits = [&window, tabs](std::vector<QWidget*> expected) {
        tabs->setFocus(Qt::TabFocusReason);
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            EXPECT_EQ(QApplication::focusWidget(), next)
                << "expected " << next->objectName().toStdString() << ", focus on "
                << QApplication::focusWidget()->objectName().toStdString();
        }
    };
    {
        SCOPED_TRACE("General, nothing listed: Export is skipped");
        visits({window.btnOpenPackage, window.btnAddFolder, window.lvPackages, window.cbExportAll,
                window.cbExportSelected, tabs});
    }
    {
        SCOPED_TRACE("General, a row listed: Export takes its turn");
        AddPackages(window, {sandbox.AddPackage("Botpack.u")});
        visits({window.btnOpenPackage, window.btnAddFolder, window.lvPackages, window.cbExportAll,
                window.cbExportSelected, window.btnExport, tabs});
    }
    {
        SCOPED_TRACE("Log");
        window.tsTrovask->setCurrentWidget(window.tshtLog);
        visits({window.memoResults, tabs});
    }
}

// A store as the test writes it, and what the window shows after loading it.
struct TStartupCase {
    const char* Name;
    std::function<void(TGameSandbox&)> WriteStore;
    bool LogInFront;
    std::vector<std::string> Memo; // "<store>" stands for the sandbox's settings file
    bool OpenPackageEnabled;
    bool LinuxOnly = false; // the case writes or names the settings file itself
};

class MainWindowStartupTest : public ::testing::TestWithParam<TStartupCase> {};

TEST_P(MainWindowStartupTest, ShowsTheOutcomeOfLoadingTheSettings) {
    if (GetParam().LinuxOnly)
        TROVASK_LINUX_ONLY("the case writes or names the settings file; Windows has the registry");
    TGameSandbox sandbox;
    GetParam().WriteStore(sandbox);
    TfrmTrovask window;
    ShowAndActivate(window);

    EXPECT_EQ(window.tsTrovask->currentWidget(), GetParam().LogInFront ? window.tshtLog : window.tshtTrovask);
    std::vector<std::string> memo = GetParam().Memo;
    for (std::string& line : memo)
        if (const std::size_t store = line.find("<store>"); store != std::string::npos)
            line.replace(store, 7, sandbox.StoreFile());
    EXPECT_EQ(MemoLines(window), memo);
    EXPECT_EQ(window.btnOpenPackage->isEnabled(), GetParam().OpenPackageEnabled);
    EXPECT_EQ(window.btnAddFolder->isEnabled(), GetParam().OpenPackageEnabled);
    EXPECT_EQ(window.lvPackages->model()->rowCount(), 0);
    EXPECT_TRUE(window.cbExportAll->isChecked());
    EXPECT_FALSE(window.cbExportSelected->isChecked());
    EXPECT_FALSE(window.btnExport->isEnabled());
    EXPECT_TRUE(window.lblCurrentActivity->text().isEmpty());
    EXPECT_TRUE(window.lblLogFileName->text().isEmpty());
    window.tsTrovask->setCurrentWidget(window.tshtTrovask);
    EXPECT_EQ(RightClickList(window), nullptr) << "a right click on the list opened a menu";
}

INSTANTIATE_TEST_SUITE_P(
    Stores, MainWindowStartupTest,
    ::testing::Values(
        TStartupCase{"SettingsInPlace", [](TGameSandbox& s) { s.WriteStore(""); }, false, {}, true},
        TStartupCase{"StoreMissing",
                     [](TGameSandbox&) {},
                     true,
                     {"OnCreate: No Software\\Ostrelund\\Trovask\\ available in registry.",
                      "The settings file <store> does not exist: start Trovask again to choose the game's folder, or "
                      "run trovask-install-registry --game DIR in a terminal."},
                     false,
                     true},
        TStartupCase{"GameKeyMissing",
                     [](TGameSandbox& s) {
                         WriteFileBytes(s.StoreFile(),
                                        "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\n"
                                        "\"InstalledPath\"=\"/x/\"\n\"PackageLocation\"=\"\"\n");
                     },
                     true,
                     {"OnCreate: No Software\\Unreal Technology\\Installed Apps\\UnrealTournament\\ available in "
                      "registry."},
                     false,
                     true}),
    [](const ::testing::TestParamInfo<TStartupCase>& info) { return std::string(info.param.Name); });

} // namespace
