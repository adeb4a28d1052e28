// Every caption of every window fits the place it is drawn in, with the font
// it is drawn in, and no control covers another. CTest runs this suite twice:
// under Qt's own look and under the desktop's GTK theme with a large desktop
// font, where the theme's fonts must not reach the windows.
#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QPushButton>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QtMath>

#include <algorithm>
#include <filesystem>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/ExportTypes.h"
#include "tests/support/GroupBoxOption.h"
#include "tests/support/GuiTestMain.h"
#include "settings/GameSearch.h"
#include "tests/support/TempDir.h"
#include "ui/About.h"
#include "ui/FirstStart.h"
#include "ui/MainWindow.h"
#include "ui/OpenFolder.h"
#include "ui/WindowFont.h"

namespace {

std::string NameOf(const QObject* object) { return object->objectName().toStdString(); }

// Where a control draws its caption, and the caption as drawn (no mnemonic
// marks); a caption that wraps may take as many lines as its room holds.
struct TCaptionPlace {
    QString Text;
    QRect Room;
    bool Wraps = false;
};

QString Drawn(QString text) { return text.remove(QRegularExpression(QStringLiteral("&(?!&)"))); }

std::vector<TCaptionPlace> CaptionPlaces(QWidget* widget) {
    QStyle* style = widget->style();
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (!label->pixmap().isNull()) return {};
        return {{label->text(), label->contentsRect(), label->wordWrap()}};
    }
    if (auto* box = qobject_cast<QCheckBox*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        return {{Drawn(box->text()), style->subElementRect(QStyle::SE_CheckBoxContents, &option, box)}};
    }
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        const QRect contents = style->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        return {{Drawn(button->text()), contents}};
    }
    if (auto* box = qobject_cast<QGroupBox*>(widget)) {
        const QStyleOptionGroupBox option = GroupBoxOption(box);
        return {
            {Drawn(box->title()), style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box)}};
    }
    if (auto* tabs = qobject_cast<QTabBar*>(widget)) {
        std::vector<TCaptionPlace> places;
        for (int i = 0; i < tabs->count(); ++i) places.push_back({Drawn(tabs->tabText(i)), tabs->tabRect(i)});
        return places;
    }
    return {};
}

// The program's font as it is before any window has set its own: the
// desktop's. The first start's window comes before every other.
struct TDesktopFont {
    TDesktopFont() { QApplication::setFont(QFontDatabase::systemFont(QFontDatabase::GeneralFont)); }
};

// The first start's window as the search leaves it (found: two long folders
// and a refused one; or nothing), then refusing a folder of a long name that
// holds no tool, so that the longest of its reasons shows.
class TFirstStartWindow : public TfrmFirstStart {
public:
    explicit TFirstStartWindow(bool found) {
        const std::string steam = "/home/a-modder-with-a-long-name/.local/share/Steam/steamapps/common/";
        TGameSearch search;
        if (found) search.Found = {steam + "Unreal Tournament", "/usr/local/games/ut"};
        search.Refused = {steam + "Unreal Tournament GOTY/System/UCC.exe is the game's Windows tool, and Wine, which "
                                  "runs it here, is not installed: install Wine (the package wine), or the game's "
                                  "Linux patch."};
        ShowSearch(search);
        std::filesystem::create_directories(FNotTheGame);
    }
    void RefuseALongFolder() {
        edtFolder->setText(QString::fromStdString(FNotTheGame));
        QTest::mouseClick(btnOK, Qt::LeftButton);
    }

private:
    TTempDir FDir;
    // Long enough for a reason of more lines than the layout's room for it.
    std::string FNotTheGame = FDir.File("Backups of the old family computer/Games installed from the discs/"
                                        "Unreal Tournament Game of the Year Edition, copied from the old disc");
};

// The controls a window is built of, shown as they are at start-up and on
// each page of the main window.
struct TWindows {
    TDesktopFont Desktop;
    TFirstStartWindow FirstStartFound{true};
    TFirstStartWindow FirstStartNoneFound{false};
    TfrmTrovask Main;
    TfrmOpenFolder Chooser;
    TfrmAbout About;

    std::vector<QWidget*> All() { return {&FirstStartFound, &FirstStartNoneFound, &Main, &Chooser, &About}; }
};

class TextFitsTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (QWidget* window : FWindows.All()) {
            window->show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        }
        for (TFirstStartWindow* window : {&FWindows.FirstStartFound, &FWindows.FirstStartNoneFound}) {
            window->RefuseALongFolder();
            ASSERT_FALSE(window->lblProblem->text().isEmpty());
        }
    }

    // Runs check on every control of every window, each page of the main window in front in turn.
    template <class Check>
    void ForEachShownControl(Check check) {
        for (QWidget* window : FWindows.All()) {
            for (int page = 0; page < (window == &FWindows.Main ? FWindows.Main.tsTrovask->count() : 1); ++page) {
                if (window == &FWindows.Main) FWindows.Main.tsTrovask->setCurrentIndex(page);
                for (QWidget* control : window->findChildren<QWidget*>()) {
                    if (control->isVisible()) check(window, control);
                }
            }
        }
    }

    TWindows FWindows;
};

TEST_F(TextFitsTest, EveryCaptionFitsWhereItIsDrawn) {
    ForEachShownControl([](QWidget*, QWidget* control) {
        for (const TCaptionPlace& place : CaptionPlaces(control)) {
            if (place.Text.trimmed().isEmpty()) continue;
            SCOPED_TRACE(NameOf(control) + ": " + place.Text.toStdString());
            const QFontMetrics metrics(control->font());
            // A trailing blank draws nothing; the letters must fit, and their
            // ink, drawn from the room's left edge, must not be cut off.
            const QString letters = place.Text.trimmed();
            if (place.Wraps) {
                const QRect lines = metrics.boundingRect(place.Room, Qt::TextWordWrap, letters);
                EXPECT_LE(lines.width(), place.Room.width());
                EXPECT_LE(lines.height(), place.Room.height()) << "lines cut off at the bottom";
                continue;
            }
            EXPECT_LE(metrics.horizontalAdvance(letters), place.Room.width());
            EXPECT_LE(metrics.height(), place.Room.height()) << "descenders or accents cut off";
            EXPECT_TRUE(control->rect().contains(place.Room)) << "the caption's room leaves the control";
            const QRect ink = metrics.boundingRect(letters).translated(place.Room.left(), 0);
            EXPECT_TRUE(ink.left() >= 0 && ink.right() < control->width()) << "ink cut off at a side";
        }
    });
}

// The list's pop-up and its Export Types submenu, the longest of the menus,
// open whole on the screen, each item's caption in its own row with room to spare.
TEST_F(TextFitsTest, EveryMenuItemFitsInItsMenuOnTheScreen) {
    TfrmTrovask& main = FWindows.Main;
    const QRect screen = main.screen()->availableGeometry();
    for (QMenu* menu : {main.pmExportType, main.mniExportTypes, main.mniFile, main.mniHelp}) {
        SCOPED_TRACE(NameOf(menu));
        menu->popup(main.mapToGlobal(main.rect().center()));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
        EXPECT_TRUE(screen.contains(menu->geometry())) << "the menu reaches off the screen";
        const QFontMetrics metrics(menu->font());
        QRect previous;
        for (QAction* item : menu->actions()) {
            if (item->isSeparator()) continue;
            SCOPED_TRACE(item->text().toStdString());
            const QRect row = menu->actionGeometry(item);
            const QString caption = Drawn(item->text().section(QLatin1Char('\t'), 0, 0));
            EXPECT_LT(metrics.horizontalAdvance(caption), row.width());
            EXPECT_LE(metrics.height(), row.height()) << "descenders or accents cut off";
            EXPECT_TRUE(menu->rect().contains(row));
            EXPECT_FALSE(row.intersects(previous)) << "two items share a row";
            previous = row;
        }
        if (main.mniExportTypes == menu) {
            EXPECT_EQ(menu->actions().size(), ExportTypeCount);
        }
        menu->close();
    }
}

TEST_F(TextFitsTest, NoControlCoversAnotherOrLeavesItsParent) {
    // The About box lays its tagline over the lower edge of the product's picture.
    const std::set<std::pair<std::string, std::string>> meantToOverlap{{"imgTrovask", "Label2"}};
    ForEachShownControl([&meantToOverlap](QWidget*, QWidget* control) {
        SCOPED_TRACE(NameOf(control));
        std::vector<QWidget*> siblings;
        for (QWidget* child : control->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (child->isVisible() && !child->isWindow() && !child->objectName().startsWith(QLatin1String("qt_")))
                siblings.push_back(child);
        }
        for (size_t i = 0; i < siblings.size(); ++i) {
            EXPECT_TRUE(control->rect().contains(siblings[i]->geometry()))
                << NameOf(siblings[i]) << " reaches outside " << NameOf(control);
            for (size_t j = i + 1; j < siblings.size(); ++j) {
                if (meantToOverlap.count({NameOf(siblings[i]), NameOf(siblings[j])})) continue;
                EXPECT_FALSE(siblings[i]->geometry().intersects(siblings[j]->geometry()))
                    << NameOf(siblings[i]) << " and " << NameOf(siblings[j]) << " overlap";
            }
        }
    });
}

// The first start's window has no empty band between its controls: without
// the list of folders found, the note moves up into its place.
TEST_F(TextFitsTest, TheFirstStartWindowLeavesNoEmptyBand) {
    for (QWidget* window : {&FWindows.FirstStartFound, &FWindows.FirstStartNoneFound}) {
        std::vector<bool> covered(window->height(), false);
        int top = window->height(), bottom = 0;
        for (QWidget* control : window->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (!control->isVisible()) continue;
            const QRect place = control->geometry();
            top = std::min(top, place.top());
            bottom = std::max(bottom, place.bottom());
            for (int y = std::max(0, place.top()); y <= std::min(window->height() - 1, place.bottom()); ++y)
                covered[y] = true;
        }
        int gap = 0, widest = 0;
        for (int y = top; y <= bottom; ++y) {
            gap = covered[y] ? 0 : gap + 1;
            widest = std::max(widest, gap);
        }
        EXPECT_LE(widest, 12) << (window == &FWindows.FirstStartFound ? "folders found" : "none found");
    }
}

// Menus, captions and controls all take the window font, whatever fonts the
// desktop's theme gives each kind of control.
TEST_F(TextFitsTest, EveryControlTakesTheWindowFontOrItsOwn) {
    const QFont window = WindowFont();
    // Controls whose font is their own: the memo's fixed-pitch face and the About box's texts.
    const std::set<std::string> ownFont{"memoResults", "Label2", "lblVersion", "lblCopyright", "frmURL", "frmZelkURL"};
    for (QWidget* form : FWindows.All()) {
        std::vector<QWidget*> controls{form};
        for (QWidget* child : form->findChildren<QWidget*>()) controls.push_back(child);
        for (QMenu* menu : form->findChildren<QMenu*>()) controls.push_back(menu);
        for (QWidget* control : controls) {
            QWidget* owner = control;
            while (owner && !ownFont.count(NameOf(owner))) owner = owner->parentWidget();
            if (owner) continue;
            SCOPED_TRACE(NameOf(control) + " (" + control->metaObject()->className() + ")");
            EXPECT_EQ(control->font().pixelSize(), window.pixelSize());
            EXPECT_EQ(control->font().families(), window.families());
        }
    }
}

// The frames of the lists and the memo are whole at every scale: each edge is found within
// a device pixel of where it falls. (A frame drawn by the style lost its right
// and bottom lines on a screen scaled by 1.25 where the window's place fell
// between device pixels; the window drawn here starts on one.)
TEST_F(TextFitsTest, FramesOfTheListsAndTheMemoAreWholeAtAnyScale) {
    struct TFramed {
        QWidget* Window;
        QWidget* Page; // the main window's page that holds the control
        QWidget* Control;
    };
    const TFramed framed[] = {{&FWindows.Main, FWindows.Main.tshtTrovask, FWindows.Main.lvPackages},
                              {&FWindows.Main, FWindows.Main.tshtLog, FWindows.Main.memoResults},
                              {&FWindows.Chooser, nullptr, FWindows.Chooser.dlbOpenFolder}};
    for (const TFramed& f : framed) {
        SCOPED_TRACE(NameOf(f.Control));
        if (f.Page) FWindows.Main.tsTrovask->setCurrentWidget(f.Page);
        const QImage picture = f.Window->grab().toImage();
        const qreal scale = picture.devicePixelRatio();
        const QRectF at(f.Control->mapTo(f.Window, QPoint(0, 0)), QSizeF(f.Control->size()));
        const QColor inside = f.Control->palette().color(QPalette::Base);
        // Whether a pixel near device position edge, along the line through across, is frame-coloured.
        const auto frameNear = [&](qreal edge, int across, bool vertical) {
            for (int d = qFloor(edge) - 2; d <= qCeil(edge) + 1; ++d) {
                const QPoint p = vertical ? QPoint(d, across) : QPoint(across, d);
                if (picture.rect().contains(p) && inside.lightness() - picture.pixelColor(p).lightness() > 40)
                    return true;
            }
            return false;
        };
        const int middleRow = qRound(at.center().y() * scale), middleColumn = qRound(at.center().x() * scale);
        EXPECT_TRUE(frameNear(at.left() * scale, middleRow, true)) << "left";
        EXPECT_TRUE(frameNear(at.right() * scale - 1, middleRow, true)) << "right";
        EXPECT_TRUE(frameNear(at.bottom() * scale - 1, middleColumn, false)) << "bottom";
    }
}

// The relative luminance of a colour as the web's accessibility guidelines define it.
double Luminance(const QColor& colour) {
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
}

double Contrast(const QColor& a, const QColor& b) {
    const double lighter = std::max(Luminance(a), Luminance(b)), darker = std::min(Luminance(a), Luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}

// The About box's links are set apart by their colour alone, one that reads
// well on the box's face (at least 4.5 to 1).
TEST_F(TextFitsTest, TheAboutBoxLinksStandOutClearly) {
    TfrmAbout& about = FWindows.About;
    const QColor face = about.palette().color(about.backgroundRole());
    for (QLabel* link : {about.frmURL, about.frmZelkURL}) {
        SCOPED_TRACE(NameOf(link));
        const QColor text = link->palette().color(link->foregroundRole());
        EXPECT_GE(Contrast(text, face), 4.5) << text.name().toStdString() << " on " << face.name().toStdString();
        EXPECT_NE(text, about.lblVersion->palette().color(about.lblVersion->foregroundRole()));
    }
}

// Under the desktop's theme (tests/ui/under-gtk-theme.sh) the theme is really
// in force: the desktop font it reports is the one its settings file names.
TEST(DesktopTheme, GivesItsFontWhenOneIsExpected) {
    const QString expected = qEnvironmentVariable("TROVASK_TEST_DESKTOP_FONT");
    if (expected.isEmpty()) GTEST_SKIP() << "run under Qt's own look";
    const QFont desktop = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    EXPECT_EQ(desktop.family() + QLatin1Char(',') + QString::number(desktop.pointSize()), expected);
}

} // namespace
