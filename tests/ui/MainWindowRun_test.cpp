// What a run shows on the main window: each caption is on the screen as the
// run goes, what the user does meanwhile waits for its end, the log file's
// name stays on its page, and the memo shows the log for reading only.
#include "ui/MainWindow.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTabBar>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/PackageExport.h"
#include "engine/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"

namespace {

const std::vector<std::string> Packages = {"Alpha.u", "Beta.u", "Gamma.u"};

// Brings the screen up to date with every pending change.
void PaintPending(QWidget& window) {
    QCoreApplication::processEvents();
    window.repaint();
}

// What the window system holds of a part of the window, as it was last
// painted; the hidden rectangle (in the part's coordinates) is blacked out.
QImage OnScreen(QWidget& window, const QWidget* part, const QRect& hidden = {}) {
    const QImage shot = window.screen()->grabWindow(window.winId()).toImage();
    QImage region = shot.copy(QRect(part->mapTo(&window, QPoint(0, 0)), part->size()));
    for (int y = hidden.top(); y <= hidden.bottom(); ++y)
        for (int x = hidden.left(); x <= hidden.right(); ++x) region.setPixel(x, y, 0);
    return region;
}

int IndexOf(const std::vector<QImage>& images, const QImage& image) {
    for (std::size_t i = 0; i < images.size(); ++i)
        if (images[i] == image) return static_cast<int>(i);
    return -1;
}

void PostClick(QWidget* widget, const QPoint& at) {
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QCoreApplication::postEvent(widget, new QMouseEvent(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                                                            type == QEvent::MouseButtonPress ? Qt::LeftButton
                                                                                             : Qt::NoButton,
                                                            Qt::NoModifier));
    }
}

// Three packages, each taking the stand-in a while.
class MainWindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
        std::vector<std::string> files;
        for (const std::string& package : Packages) files.push_back(FSandbox.AddPackage(package));
        AddPackages(*FWindow, files);
    }

    // How each caption looks on the screen in the states the run will show.
    void PaintExpectedStates() {
        const std::string game = FSandbox.GameFolder();
        for (const std::string& package : Packages) {
            const std::string destination = game + PathDelim + package.substr(0, package.size() - 2) + PathDelim + "Class";
            FWindow->SetCurrentActivity("  " + ComposeExportCommandLine(game, package, "Class", destination));
            PaintPending(*FWindow);
            FLabelStates.push_back(OnScreen(*FWindow, FWindow->lblCurrentActivity));
        }
        const int total = static_cast<int>(Packages.size());
        for (int done = 0; done < total; ++done) {
            FWindow->SetProgress(done, total);
            PaintPending(*FWindow);
            FBarStates.push_back(OnScreen(*FWindow, FWindow->pbarLoadImages));
        }
        FWindow->SetActivityCaption("Current Activity - Running");
        PaintPending(*FWindow);
        FRunningCaption = OnScreen(*FWindow, FWindow->gbActivity, FWindow->lblCurrentActivity->geometry());
        FWindow->SetActivityCaption("Current Activity");
        FWindow->SetCurrentActivity("");
        FWindow->SetProgress(0, 100);
    }

    TGameSandbox FSandbox;
    TEnvOverride FSleep{"UCC_STANDIN_SLEEP_MS", std::string("300")};
    std::unique_ptr<TfrmTrovask> FWindow; // made once the store is written
    std::vector<QImage> FLabelStates, FBarStates;
    QImage FRunningCaption;
};

// Each caption that a run sets is on the screen as soon as it is set, with no
// event handled in between: a fast tool leaves the window no time to catch up.
TEST_F(MainWindowRunTest, CaptionsArePaintedWhenSet) {
    struct TCase {
        const char* Caption;
        std::function<void(TfrmTrovask&)> Set;
        std::function<QWidget*(TfrmTrovask&)> Control;
    };
    const TCase cases[] = {
        {"current activity", [](TfrmTrovask& w) { w.SetCurrentActivity("Exporting Botpack.u..."); },
         [](TfrmTrovask& w) -> QWidget* { return w.lblCurrentActivity; }},
        {"activity group", [](TfrmTrovask& w) { w.SetActivityCaption("Current Activity - Running"); },
         [](TfrmTrovask& w) -> QWidget* { return w.gbActivity; }},
        {"progress", [](TfrmTrovask& w) { w.SetProgress(2, 4); },
         [](TfrmTrovask& w) -> QWidget* { return w.pbarLoadImages; }},
        {"log file name", [](TfrmTrovask& w) { w.ShowLogPage(); PaintPending(w); w.SetLogFileName("/logs/Trovask_0A1B2C3D.log"); },
         [](TfrmTrovask& w) -> QWidget* { return w.lblLogFileName; }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Caption);
        PaintPending(*FWindow);
        const QImage before = OnScreen(*FWindow, c.Control(*FWindow));
        c.Set(*FWindow);
        const QImage atOnce = OnScreen(*FWindow, c.Control(*FWindow));
        PaintPending(*FWindow);
        EXPECT_NE(atOnce, before) << "the change did not show";
        EXPECT_EQ(atOnce, OnScreen(*FWindow, c.Control(*FWindow))) << "the change showed only later";
    }
}

// One look at the window, taken while the run keeps it alive.
struct TSample {
    bool Current; // the whole window, the rows included, as it stands
    int Label, Bar;
    bool Running, Visible, GeneralInFront;
};

TEST_F(MainWindowRunTest, TheRunIsPaintedAsItGoesAndInputWaitsForItsEnd) {
    PaintExpectedStates();
    std::vector<TSample> samples;
    QTimer sampler;
    sampler.setInterval(0);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QImage shown = OnScreen(*FWindow, FWindow.get());
        FWindow->repaint();
        samples.push_back({shown == OnScreen(*FWindow, FWindow.get()),
                           IndexOf(FLabelStates, OnScreen(*FWindow, FWindow->lblCurrentActivity)),
                           IndexOf(FBarStates, OnScreen(*FWindow, FWindow->pbarLoadImages)),
                           OnScreen(*FWindow, FWindow->gbActivity, FWindow->lblCurrentActivity->geometry())
                               == FRunningCaption,
                           FWindow->isVisible(), FWindow->tsTrovask->currentWidget() == FWindow->tshtTrovask});
        if (samples.size() == 1) {
            // The user clicks "Log", then "General", then closes the window.
            QTabBar* tabs = FWindow->tsTrovask->tabBar();
            PostClick(tabs, tabs->tabRect(1).center());
            PostClick(tabs, tabs->tabRect(0).center());
            QCoreApplication::postEvent(FWindow->windowHandle(), new QCloseEvent); // as the window system sends it
        }
    });
    sampler.start();
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    sampler.stop();

    // While the tool ran, the screen showed each package in turn, the bar one
    // step behind it, and the group's running caption; the input waited.
    ASSERT_FALSE(samples.empty()) << "the window was not kept alive during the run";
    std::vector<int> packagesShown;
    for (const TSample& sample : samples) {
        if (packagesShown.empty() || packagesShown.back() != sample.Label) packagesShown.push_back(sample.Label);
        EXPECT_TRUE(sample.Current);
        EXPECT_EQ(sample.Bar, sample.Label);
        EXPECT_TRUE(sample.Running);
        EXPECT_TRUE(sample.Visible);
        EXPECT_TRUE(sample.GeneralInFront);
    }
    EXPECT_EQ(packagesShown, std::vector<int>({0, 1, 2}));

    // The run ended whole: the log of every package is in the memo.
    const std::vector<std::string> memo = MemoLines(*FWindow);
    for (const std::string& package : Packages) {
        EXPECT_EQ(std::count_if(memo.begin(), memo.end(),
                                [&](const std::string& line) { return line.find(" " + package + " ") != std::string::npos; }),
                  1)
            << package;
    }
    EXPECT_EQ(std::count(memo.begin(), memo.end(), "ucc output:"), 3);
    EXPECT_EQ(FWindow->pbarLoadImages->value(), 3);
    EXPECT_EQ(FWindow->tsTrovask->currentWidget(), FWindow->tshtLog);
    EXPECT_TRUE(FWindow->isVisible());

    // Then the input is handled, in its order: "Log", "General", close.
    QCoreApplication::processEvents();
    EXPECT_EQ(FWindow->tsTrovask->currentWidget(), FWindow->tshtTrovask);
    EXPECT_FALSE(FWindow->isVisible());
}

// The label grows with the name up to the memo's right edge; a longer name
// loses its middle, keeping the folder's start and the log's own name.
TEST_F(MainWindowRunTest, LogFileNameStaysOnThePage) {
    const std::string logName = "Trovask_0A1B2C3D.log";
    const std::string shortName = FSandbox.InstalledPath() + logName;
    const std::string longName = FSandbox.InstalledPath() + std::string(300, 'f') + PathDelim + logName;
    QLabel* label = FWindow->lblLogFileName;
    const int pageEdge = FWindow->memoResults->geometry().right();

    FWindow->SetLogFileName(shortName);
    EXPECT_EQ(StdText(label->text()), shortName);
    EXPECT_GE(label->width(), label->sizeHint().width());
    EXPECT_EQ(StdText(label->toolTip()), shortName);

    FWindow->SetLogFileName(longName);
    EXPECT_LE(label->geometry().right(), pageEdge);
    EXPECT_EQ(label->pos(), QPoint(91, 8));
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    const std::string shown = StdText(label->text());
    EXPECT_EQ(shown.rfind(FSandbox.InstalledPath().substr(0, 5), 0), 0u) << shown;
    EXPECT_EQ(shown.substr(shown.size() - logName.size()), logName) << shown;
    EXPECT_NE(shown, longName);
    EXPECT_EQ(StdText(label->toolTip()), longName);
}

// The run's fill of the memo is one change. The user can select and copy the
// log but not change it, and Tab moves on rather than typing a tab.
TEST_F(MainWindowRunTest, MemoIsFilledInOnePassAndOnlyReadByTheUser) {
    QTextDocument* document = FWindow->memoResults->document();
    int insertions = 0;
    QObject::connect(document, &QTextDocument::contentsChange, [&](int, int, int added) { insertions += added > 0; });
    FWindow->AddResultLines({"", "**** LOG ****", "a", "b", "c"});
    EXPECT_EQ(insertions, 1);
    EXPECT_EQ(MemoLines(*FWindow), std::vector<std::string>({"", "**** LOG ****", "a", "b", "c"}));

    const QString filled = FWindow->memoResults->toPlainText();
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtLog);
    FWindow->memoResults->setFocus();
    FWindow->memoResults->moveCursor(QTextCursor::End);
    QTest::keyClicks(FWindow->memoResults, "note");
    QTest::keyClick(FWindow->memoResults, Qt::Key_Backspace);
    QTest::keyClick(FWindow->memoResults, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(FWindow->memoResults->toPlainText(), filled);

    QApplication::clipboard()->clear();
    QTest::keyClick(FWindow->memoResults, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(FWindow->memoResults, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), filled);

    QTest::keyClick(FWindow->memoResults, Qt::Key_Tab);
    EXPECT_EQ(FWindow->memoResults->toPlainText(), filled);
    EXPECT_NE(QApplication::focusWidget(), FWindow->memoResults) << "Tab did not move the focus on";
}

} // namespace
