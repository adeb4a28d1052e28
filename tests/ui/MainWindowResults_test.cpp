// What a run did, at a glance: every column in view, the Result marked by
// kind, the running row shown, the activity naming the package, the next
// step (run the failed ones again, open a row's folder) one click away, the
// keys, and tooltips that read.
#include "ui/MainWindow.h"

#include <QDesktopServices>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/PackageColumns.h"
#include "system/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/UrlRecorder.h"
#include "ui/PackageTableModel.h"

namespace {

const int ResultColumn = ColumnIndex(TPackageColumn::Result);
const int ExportToColumn = ColumnIndex(TPackageColumn::ExportTo);

class MainWindowResultsTest : public ::testing::Test {
protected:
    explicit MainWindowResultsTest(const std::string& gameFolderName = "Game") : FSandbox(gameFolderName) {}
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
    }
    void AddPackages(const std::vector<std::string>& names) {
        std::vector<std::string> files;
        for (const std::string& name : names) files.push_back(FSandbox.AddPackage(name));
        ::AddPackages(*FWindow, files);
    }
    void AddNumberedPackages(int count) {
        std::vector<std::string> names;
        for (int i = 1; i <= count; ++i) names.push_back("Package" + std::to_string(i) + ".u");
        AddPackages(names);
    }
    QModelIndex Cell(int row, int column) const { return FWindow->lvPackages->model()->index(row, column); }
    std::string Result(int row) const { return StdText(Cell(row, ResultColumn).data().toString()); }
    // Right-clicks a row, as a user would; returns the pop-up menu it opened.
    QMenu* RightClickRow(int row) {
        QWidget* viewport = FWindow->lvPackages->viewport();
        const QPoint at = viewport->mapTo(FWindow.get(), RowCenter(*FWindow, row));
        QTest::mouseClick(FWindow->windowHandle(), Qt::RightButton, {}, at);
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    static QAction* Item(QMenu* menu, const QString& caption) {
        for (QAction* action : menu->actions())
            if (action->text() == caption) return action;
        return nullptr;
    }
    // Samples the window as the run keeps it alive; runs the export.
    void ExportSampling(const std::function<void()>& sample) {
        QTimer sampler;
        sampler.setInterval(0);
        QObject::connect(&sampler, &QTimer::timeout, sample);
        sampler.start();
        QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    }

    TGameSandbox FSandbox;
    std::unique_ptr<TfrmTrovask> FWindow;
};

// --- The columns

// At the opening size, with more rows than the list shows, every column is in
// view (the list cannot scroll sideways) and the Package and Result columns
// hold their usual texts whole. Grown, the window gives its gain to Export To
// and Result, and every column stays in view.
TEST_F(MainWindowResultsTest, EveryColumnIsInViewAtOpeningSizeAndAfterGrowing) {
    AddNumberedPackages(23);
    QCoreApplication::processEvents(); // the list lays out its rows and scroll bars
    QTreeView* list = FWindow->lvPackages;
    QHeaderView* header = list->header();
    ASSERT_GT(list->verticalScrollBar()->maximum(), 0) << "the list shows every row";
    // In view beside the vertical scroll bar, whether or not it shows yet.
    const auto expectAllInView = [&] {
        const int room = list->width() - 2 * list->frameWidth() -
                         list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
        EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
        EXPECT_LE(header->length(), room);
    };
    expectAllInView();
    // A cell's text has a margin on either side; the Result's a mark too.
    const QFontMetrics metrics = list->fontMetrics();
    const int margins = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1);
    EXPECT_GE(header->sectionSize(0), metrics.horizontalAdvance(QStringLiteral("UnrealShare.u")) + margins);
    EXPECT_GE(header->sectionSize(ResultColumn),
              metrics.horizontalAdvance(QStringLiteral("Failed: exit code 1")) + list->iconSize().width() + 2 * margins);

    std::vector<int> before;
    for (int column = 0; column < header->count(); ++column) before.push_back(header->sectionSize(column));
    FWindow->resize(FWindow->size() + QSize(400, 0));
    expectAllInView();
    EXPECT_EQ(header->sectionSize(0), before[0]);
    EXPECT_EQ(header->sectionSize(1), before[1]);
    EXPECT_EQ(header->sectionSize(ExportToColumn), before[ExportToColumn] + 200);
    EXPECT_EQ(header->sectionSize(ResultColumn), before[ResultColumn] + 200);
}

// A long Export To loses its middle, not its end, where the package's own folder is.
class MainWindowLongPathsTest : public MainWindowResultsTest {
protected:
    MainWindowLongPathsTest() : MainWindowResultsTest("UnrealTournament " + std::string(120, 'g')) {}
};

TEST_F(MainWindowLongPathsTest, ExportToKeepsItsEndAndItsToolTipTheWholePath) {
    AddPackages({"Alpha.u", "Beta.u"});
    FWindow->btnOpenPackage->setFocus(); // no focus frame in the list
    QTreeView* list = FWindow->lvPackages;
    const auto shown = [&](int row) { return list->viewport()->grab(list->visualRect(Cell(row, ExportToColumn))).toImage(); };
    // The two destinations differ only after the game's long folder.
    ASSERT_GT(list->fontMetrics().horizontalAdvance(QtText(FSandbox.GameFolder())),
              list->header()->sectionSize(ExportToColumn));
    EXPECT_NE(shown(0), shown(1)) << "the ends of the paths are cut off";
    EXPECT_EQ(StdText(Cell(1, ExportToColumn).data(Qt::ToolTipRole).toString()),
              FSandbox.GameFolder() + PathDelim + "Beta" + PathDelim + "Class");
}

// During the run the group's caption names the package and its number, and
// the activity line, the tool's long command line, loses its middle to fit:
// its start and its end both show, the tooltip holds it whole. The log keeps
// the line whole.
TEST_F(MainWindowLongPathsTest, TheActivityNamesThePackageAndItsLongLineLosesItsMiddle) {
    TEnvOverride slow("UCC_STANDIN_SLEEP_MS", std::string("300"));
    AddPackages({"Alpha.u", "Beta.u"});
    std::set<std::string> captions;
    QString line, whole;
    ExportSampling([&] {
        captions.insert(StdText(FWindow->gbActivity->title()));
        const QString tip = FWindow->lblCurrentActivity->toolTip();
        if (tip.contains(QStringLiteral("ucc batchexport"))) {
            line = FWindow->lblCurrentActivity->text();
            whole = tip;
        }
    });
    EXPECT_TRUE(captions.count("Current Activity - Exporting Alpha.u (1 of 2)"));
    EXPECT_TRUE(captions.count("Current Activity - Exporting Beta.u (2 of 2)"));
    ASSERT_FALSE(whole.isEmpty()) << "the command line was never shortened";
    const QLabel* label = FWindow->lblCurrentActivity;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(line), label->contentsRect().width());
    EXPECT_TRUE(line.contains(QChar(0x2026)));
    EXPECT_TRUE(line.startsWith(whole.left(8)));
    EXPECT_TRUE(line.endsWith(whole.right(8)));
    const std::vector<std::string> memo = MemoLines(*FWindow);
    EXPECT_NE(std::find(memo.begin(), memo.end(), StdText(whole)), memo.end()) << "the log's line is not whole";
}

// --- The marks

// Each phase and outcome has a mark of its own beside its words; a row
// without a Result has neither. The failed, stopped and not-run rows are the
// ones to run again.
TEST(ResultMarks, EachKindHasItsOwnMarkBesideItsWords) {
    struct TCase {
        const char* Name;
        std::function<void(IPackageRow&)> Set;
        bool Unfinished;
    };
    TExportOutcome exported;
    exported.Kind = TExportOutcome::TKind::Exported;
    exported.ExportedCount = 3;
    const TCase cases[] = {
        {"none", [](IPackageRow& row) { row.SetPhase(TRowPhase::None); }, false},
        {"running", [](IPackageRow& row) { row.SetPhase(TRowPhase::Running); }, false},
        {"exported", [&](IPackageRow& row) { row.SetResult(exported); }, false},
        {"nothing exported", [](IPackageRow& row) { row.SetResult(TExportOutcome()); }, false},
        {"failed", [](IPackageRow& row) { row.SetResult(FailedOutcome("exit code 1")); }, true},
        {"stopped", [](IPackageRow& row) { row.SetResult(StoppedOutcome()); }, true},
        {"not run", [](IPackageRow& row) { row.SetPhase(TRowPhase::NotRun); }, true},
    };
    TPackageTableModel model;
    QTreeView view;
    model.ShowIn(view);
    for (const TCase& c : cases) c.Set(model.Rows().Add());

    std::vector<QImage> marks;
    std::vector<int> unfinished;
    for (int row = 0; row < static_cast<int>(std::size(cases)); ++row) {
        SCOPED_TRACE(cases[row].Name);
        const QModelIndex cell = model.index(row, ResultColumn);
        const QIcon mark = cell.data(Qt::DecorationRole).value<QIcon>();
        const bool none = row == 0;
        EXPECT_EQ(mark.isNull(), none);
        EXPECT_EQ(cell.data().toString().isEmpty(), none);
        for (int column = 0; column < ResultColumn; ++column)
            EXPECT_FALSE(model.index(row, column).data(Qt::DecorationRole).isValid()) << "column " << column;
        if (!none) {
            const QImage image = mark.pixmap(16, 16).toImage();
            EXPECT_EQ(std::count(marks.begin(), marks.end(), image), 0) << "the same mark as another kind";
            marks.push_back(image);
        }
        if (cases[row].Unfinished) unfinished.push_back(row);
    }
    std::vector<int> toRunAgain;
    for (const QItemSelectionRange& range : model.UnfinishedRows())
        for (int row = range.top(); row <= range.bottom(); ++row) toRunAgain.push_back(row);
    EXPECT_EQ(toRunAgain, unfinished);
}

// Each row in turn is shown running while its tool runs, and in view though
// the list holds more rows than it shows.
TEST_F(MainWindowResultsTest, TheRunningRowIsShownAndInView) {
    TEnvOverride slow("UCC_STANDIN_SLEEP_MS", std::string("100"));
    AddNumberedPackages(12);
    std::vector<int> running;
    bool oneAtATime = true, inView = true;
    ExportSampling([&] {
        std::vector<int> now;
        for (int row = 0; row < 12; ++row)
            if (Result(row) == "Exporting...") now.push_back(row);
        if (now.empty()) return;
        oneAtATime = oneAtATime && now.size() == 1;
        const QRect shown = FWindow->lvPackages->visualRect(Cell(now[0], ResultColumn));
        inView = inView && FWindow->lvPackages->viewport()->rect().contains(shown);
        if (running.empty() || running.back() != now[0]) running.push_back(now[0]);
    });
    std::vector<int> every(12);
    for (int row = 0; row < 12; ++row) every[static_cast<std::size_t>(row)] = row;
    EXPECT_EQ(running, every);
    EXPECT_TRUE(oneAtATime);
    EXPECT_TRUE(inView);
    for (int row = 0; row < 12; ++row) EXPECT_EQ(Result(row), "Exported 3");
}

// --- The next step

// "Select Failed" selects the rows that failed and makes the scope
// "Selected"; "Export" then runs those rows alone.
TEST_F(MainWindowResultsTest, SelectFailedThenExportRunsTheFailedRowsAgain) {
    AddPackages({"Alpha.u", "Beta.u", "BrokenOne.u", "BrokenTwo.u"});
    {
        TEnvOverride fail("UCC_STANDIN_FAIL", std::string("commandlet"));
        TEnvOverride only("UCC_STANDIN_FAIL_ONLY", std::string("Broken"));
        QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    }
    ASSERT_EQ(Result(0), "Exported 3");
    ASSERT_EQ(Result(2), "Failed: Commandlet batchexport not found");
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtTrovask);
    ChoosePopupItem(*FWindow, {"Select &Failed"});
    const std::vector<TShownRow> rows = ShownRows(*FWindow);
    std::vector<bool> selected;
    for (const TShownRow& row : rows) selected.push_back(row.Selected);
    EXPECT_EQ(selected, std::vector<bool>({false, false, true, true}));
    EXPECT_TRUE(FWindow->cbExportSelected->isChecked());
    EXPECT_FALSE(FWindow->cbExportAll->isChecked());

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    const std::vector<std::string> memo = MemoLines(*FWindow);
    EXPECT_EQ(std::count(memo.begin(), memo.end(), "Command Line:"), 2);
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), QStringLiteral("2 packages: 2 exported"));
    for (int row : {0, 1}) EXPECT_EQ(Result(row), "") << "row " << row;
    for (int row : {2, 3}) EXPECT_EQ(Result(row), "Exported 3") << "row " << row;
}

// "Open Export Folder" hands the row's destination to the desktop, and only
// once the folder exists.
TEST_F(MainWindowResultsTest, OpenExportFolderOpensTheRowsDestinationOnceItExists) {
    TUrlRecorder desktop;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &desktop, "Open");
    AddPackages({"Alpha.u", "Beta.u"});
    const QString caption = QStringLiteral("&Open Export Folder");
    QMenu* menu = RightClickRow(1);
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(Item(menu, caption), nullptr);
    EXPECT_FALSE(Item(menu, caption)->isEnabled()) << "the folder does not exist yet";
    menu->close();

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtTrovask);
    menu = RightClickRow(1);
    ASSERT_NE(menu, nullptr);
    EXPECT_TRUE(Item(menu, caption)->isEnabled());
    ClickMenuItem(menu, caption);
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    const std::string destination = FSandbox.GameFolder() + PathDelim + "Beta" + PathDelim + "Class";
    EXPECT_EQ(desktop.FOpened, std::vector<QUrl>{QUrl::fromLocalFile(QtText(destination))});
}

// --- The keys

// Ctrl+O chooses packages, Ctrl+E and F5 export and, during the run, stop it;
// Ctrl+A in the list selects every row.
TEST_F(MainWindowResultsTest, KeysRunTheirCommands) {
    int dialogs = 0;
    FWindow->SetOpenPackageDialog([&](const std::string&, std::vector<std::string>& chosen) {
        ++dialogs;
        chosen = {FSandbox.AddPackage("Alpha.u"), FSandbox.AddPackage("Beta.u")};
        return true;
    });
    QTest::keyClick(FWindow.get(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(ShownRows(*FWindow).size(), 2u);

    FWindow->lvPackages->setFocus();
    QTest::keyClick(FWindow->lvPackages, Qt::Key_A, Qt::ControlModifier);
    for (const TShownRow& row : ShownRows(*FWindow)) EXPECT_TRUE(row.Selected) << row.Package;

    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
    } exportKeys[] = {{"Ctrl+E", Qt::Key_E, Qt::ControlModifier}, {"F5", Qt::Key_F5, Qt::NoModifier}};
    for (const auto& key : exportKeys) {
        SCOPED_TRACE(key.Name);
        FWindow->tsTrovask->setCurrentWidget(FWindow->tshtTrovask);
        FWindow->ClearResults();
        QTest::keyClick(FWindow.get(), key.Key, key.Modifiers);
        EXPECT_EQ(FWindow->gbActivity->title(), QStringLiteral("Current Activity - Finished"));
        const std::vector<std::string> memo = MemoLines(*FWindow);
        EXPECT_EQ(std::count(memo.begin(), memo.end(), "Command Line:"), 2);

        TEnvOverride slow("UCC_STANDIN_SLEEP_MS", std::string("60000"));
        bool stopped = false;
        QTimer during;
        during.setInterval(0);
        QObject::connect(&during, &QTimer::timeout, [&] {
            if (stopped || FWindow->btnExport->text() != QStringLiteral("Stop")) return;
            stopped = true;
            QTest::keyClick(FWindow.get(), key.Key, key.Modifiers);
        });
        during.start();
        QTest::keyClick(FWindow.get(), key.Key, key.Modifiers);
        during.stop();
        EXPECT_TRUE(stopped);
        EXPECT_EQ(FWindow->gbActivity->title(), QStringLiteral("Current Activity - Stopped"));
    }
}

// --- Tooltips

double Luminance(QRgb colour) {
    const auto linear = [](int channel) {
        const double c = channel / 255.0;
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(colour)) + 0.7152 * linear(qGreen(colour)) + 0.0722 * linear(qBlue(colour));
}

double Contrast(QRgb a, QRgb b) {
    const double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// How far the tooltip's darkest or lightest ink stands from its background,
// its most common colour, as it is drawn.
double DrawnContrast(QWidget* tip) {
    const QImage image = tip->grab().toImage().convertToFormat(QImage::Format_RGB32);
    std::map<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
    const QRgb background =
        std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
            ->first;
    double best = 1;
    for (const auto& [colour, count] : counts) best = std::max(best, Contrast(colour, background));
    return best;
}

// A tooltip reads on every platform: drawn in the platform's tooltip colours,
// or, where those are grey on white as under Wine, in colours that contrast.
TEST_F(MainWindowResultsTest, ToolTipsAreDrawnInColoursThatRead) {
    AddPackages({"Alpha.u"});
    const QPalette platform = QToolTip::palette();
    struct TCase {
        const char* Name;
        QColor Text, Base;
    } cases[] = {
        {"the platform's", platform.color(QPalette::ToolTipText), platform.color(QPalette::ToolTipBase)},
        {"grey on white", QColor(0xa0, 0xa0, 0xa0), QColor(Qt::white)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        QPalette palette = platform;
        palette.setColor(QPalette::ToolTipText, c.Text);
        palette.setColor(QPalette::ToolTipBase, c.Base);
        QToolTip::setPalette(palette);
        QWidget* viewport = FWindow->lvPackages->viewport();
        const QPoint at = RowCenter(*FWindow, 0);
        QHelpEvent hover(QEvent::ToolTip, at, viewport->mapToGlobal(at));
        QApplication::sendEvent(viewport, &hover);
        QWidget* tip = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->inherits("QTipLabel") && widget->isVisible()) tip = widget;
        ASSERT_NE(tip, nullptr) << "no tooltip showed";
        EXPECT_GE(DrawnContrast(tip), 4.5);
        QToolTip::hideText();
        EXPECT_TRUE(QTest::qWaitFor([] { return !QToolTip::isVisible(); }));
    }
    QToolTip::setPalette(platform);
}

} // namespace
