// What a run shows on the main window: each caption is on the screen as the
// run goes, what the user does meanwhile waits for its end, the log file's
// name stays on its page, and the memo shows the end of a long log.
#include "ui/MainWindow.h"

#include <QCloseEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QTabBar>
#include <QScrollBar>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/PackageExport.h"
#include "system/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TestPlatform.h"
#include "ui/LogView.h"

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

// Three packages, each taking the stand-in a while. They are chosen by names
// relative to their folder, made current, so that the command line on the
// activity label shows which package it is before it is cut off.
class MainWindowRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
        for (const std::string& package : Packages) FSandbox.AddPackage(package);
        FOldFolder = std::filesystem::current_path();
        std::filesystem::current_path(FSandbox.PackageFolder());
        AddPackages(*FWindow, Packages);
    }
    void TearDown() override { std::filesystem::current_path(FOldFolder); }

    // A new window on a new store, listing the packages; one window watches
    // the quit requests at a time, so the old one goes first.
    void ReopenWithPackages() {
        FWindow.reset();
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
            const std::string destination =
                game + PathDelim + package.substr(0, package.size() - 2) + PathDelim + "Class";
            FWindow->SetCurrentActivity("  " + ComposeExportCommandLine(game, package, "Class", destination));
            FWindow->KeepAlive(); // as the run waits for the tool: the latest line is shown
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

    // The package location that the window writes back when it goes: the
    // one it started with, the game's System folder, since the file dialog's
    // stand-in moves it nowhere.
    std::string StoredLocation() const { return FSandbox.GameFolder() + PathDelim + "System"; }

    TGameSandbox FSandbox;
    TEnvOverride FSleep{"UCC_STANDIN_SLEEP_MS", std::string("300")};
    std::unique_ptr<TfrmTrovask> FWindow; // made once the store is written
    std::filesystem::path FOldFolder;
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
        {"log file name",
         [](TfrmTrovask& w) {
             w.ShowLogPage();
             PaintPending(w);
             w.SetLogFileName("/logs/Trovask_0A1B2C3D.log");
         },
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

TEST_F(MainWindowRunTest, TheRunIsPaintedAsItGoes) {
    PaintExpectedStates();
    std::vector<TSample> samples;
    QTimer sampler;
    sampler.setInterval(0);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const QImage shown = OnScreen(*FWindow, FWindow.get());
        FWindow->repaint();
        samples.push_back(
            {shown == OnScreen(*FWindow, FWindow.get()),
             IndexOf(FLabelStates, OnScreen(*FWindow, FWindow->lblCurrentActivity)),
             IndexOf(FBarStates, OnScreen(*FWindow, FWindow->pbarLoadImages)),
             OnScreen(*FWindow, FWindow->gbActivity, FWindow->lblCurrentActivity->geometry()) == FRunningCaption,
             FWindow->isVisible(), FWindow->tsTrovask->currentWidget() == FWindow->tshtTrovask});
    });
    sampler.start();
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    sampler.stop();

    // While the tool ran, the screen showed each package in turn, the bar one
    // step behind it, and the group's running caption.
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
        EXPECT_EQ(
            std::count_if(memo.begin(), memo.end(),
                          [&](const std::string& line) { return line.find(" " + package + " ") != std::string::npos; }),
            1)
            << package;
    }
    EXPECT_EQ(std::count(memo.begin(), memo.end(), "ucc output:"), 3);
    EXPECT_EQ(FWindow->pbarLoadImages->value(), 3);
    EXPECT_EQ(FWindow->tsTrovask->currentWidget(), FWindow->tshtLog);
    EXPECT_TRUE(FWindow->isVisible());
}

// The run's log files in the installed folder.
int LogFileCount(const TGameSandbox& sandbox) {
    int count = 0;
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.InstalledPath()))
        count += entry.path().extension() == ".log";
    return count;
}

// Each row's Package and whether it is selected: what the user's input could change.
std::vector<std::pair<std::string, bool>> RowsAndSelection(const TfrmTrovask& window) {
    std::vector<std::pair<std::string, bool>> rows;
    for (const TShownRow& row : ShownRows(window)) rows.emplace_back(row.Package, row.Selected);
    return rows;
}

// Input given during a run to what starts or changes work reaches nothing,
// neither at once nor after the run; switching pages works at once.
TEST_F(MainWindowRunTest, InputDuringARunReachesNothingAndPagesSwitchAtOnce) {
    SelectRows(*FWindow, {0});
    const auto rowsBefore = RowsAndSelection(*FWindow);
    int dialogsOpened = 0;
    FWindow->SetOpenPackageDialog([&](const std::string&, std::vector<std::string>& chosen) {
        ++dialogsOpened;
        chosen = {FSandbox.AddPackage("Extra.u")};
        return true;
    });
    TfrmTrovask& w = *FWindow;
    const std::vector<QWidget*> shutControls = {w.btnOpenPackage, w.btnAddFolder, w.cbExportAll, w.cbExportSelected};
    std::vector<QAction*> shutCommands = {w.mniExport, w.mniDelete};
    for (QAction* type : w.mniExportTypes->actions()) shutCommands.push_back(type);
    bool given = false, logPageInFront = false, popupOpened = true;
    std::vector<bool> enabledDuringRun;
    QTimer user;
    user.setInterval(0);
    QObject::connect(&user, &QTimer::timeout, [&] {
        if (given || w.gbActivity->title() != QStringLiteral("Current Activity - Running")) return;
        given = true;
        QTabBar* tabs = w.tsTrovask->tabBar();
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(1).center());
        logPageInFront = w.tsTrovask->currentWidget() == w.tshtLog;
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
        for (QWidget* control : shutControls) {
            enabledDuringRun.push_back(control->isEnabled());
            QTest::mouseClick(control, Qt::LeftButton);
        }
        for (QAction* command : shutCommands) enabledDuringRun.push_back(command->isEnabled());
        QTest::mouseClick(w.lvPackages->viewport(), Qt::LeftButton, {}, RowCenter(w, 1));
        w.lvPackages->setFocus();
        QTest::keyClick(w.lvPackages, Qt::Key_Delete);
        QMenu* popup = RightClickList(w);
        popupOpened = popup != nullptr;
        if (popup) popup->close();
    });
    user.start();
    QTest::mouseClick(w.btnExport, Qt::LeftButton);
    user.stop();
    const std::vector<std::string> memoAfterRun = MemoLines(w);
    QTest::qWait(100); // whatever input was held back would come now

    ASSERT_TRUE(given) << "the run gave the user no chance";
    EXPECT_TRUE(logPageInFront);
    EXPECT_EQ(enabledDuringRun, std::vector<bool>(shutControls.size() + shutCommands.size(), false));
    EXPECT_FALSE(popupOpened);
    EXPECT_EQ(RowsAndSelection(w), rowsBefore);
    EXPECT_EQ(dialogsOpened, 0);
    EXPECT_TRUE(w.cbExportAll->isChecked());
    EXPECT_FALSE(w.cbExportSelected->isChecked());
    EXPECT_EQ(LogFileCount(FSandbox), 1);
    EXPECT_EQ(MemoLines(w), memoAfterRun);
    EXPECT_EQ(w.tsTrovask->currentWidget(), w.tshtLog);

    // Afterwards everything is open again, as it was.
    for (QWidget* control : shutControls) EXPECT_TRUE(control->isEnabled()) << StdText(control->objectName());
    for (QAction* command : shutCommands) EXPECT_TRUE(command->isEnabled()) << StdText(command->objectName());
    EXPECT_TRUE(w.btnExport->isEnabled());
    EXPECT_EQ(w.lvPackages->selectionMode(), QAbstractItemView::ExtendedSelection);
    w.tsTrovask->setCurrentWidget(w.tshtTrovask);
    QMenu* popup = RightClickList(w);
    EXPECT_NE(popup, nullptr);
    if (popup) popup->close();
}

// What a stopped run leaves: the first package's output and the stop line
// last in the log shown, no further package exported, no tool, no capture file.
void ExpectStoppedAfterFirstPackage(const TfrmTrovask& window, const TGameSandbox& sandbox) {
    const std::vector<std::string> memo = MemoLines(window);
    ASSERT_GE(memo.size(), 2u);
    EXPECT_EQ(memo.back(), "Export run stopped.");
    EXPECT_EQ(memo[memo.size() - 2], "=================");
    EXPECT_EQ(std::count(memo.begin(), memo.end(), "Command Line:"), 1);
    const std::vector<TShownRow> rows = ShownRows(window);
    ASSERT_EQ(rows.size(), Packages.size());
    EXPECT_NE(rows[0].ExportTo, "");
    for (std::size_t row = 1; row < rows.size(); ++row) EXPECT_EQ(rows[row].ExportTo, "") << "row " << row;
    EXPECT_FALSE(ChildProcessLeft()) << "the tool still runs";
    for (const auto& entry : std::filesystem::directory_iterator(sandbox.InstalledPath()))
        EXPECT_NE(entry.path().filename().string().rfind("IB", 0), 0u) << "capture file left: " << entry.path();
    EXPECT_EQ(window.gbActivity->title(), QStringLiteral("Current Activity - Finished"));
    EXPECT_EQ(window.tsTrovask->currentWidget(), window.tshtLog);
}

// Esc, given to whatever has the keyboard focus in the window.
void PressEscape(TfrmTrovask& window) {
    QWidget* focus = QApplication::focusWidget();
    QTest::keyClick(focus ? focus : &window, Qt::Key_Escape);
}

// Runs an export and, once the first package's tool is under way, does what
// the user does; returns whether that moment came.
bool RunAndDuringIt(TfrmTrovask& window, const std::function<void()>& user) {
    bool done = false;
    QTimer during;
    during.setInterval(0);
    QObject::connect(&during, &QTimer::timeout, [&] {
        if (done || window.btnExport->text() != QStringLiteral("Stop")) return;
        done = true;
        user();
    });
    during.start();
    QTest::mouseClick(window.btnExport, Qt::LeftButton);
    return done;
}

// "Stop", by the button or by Esc, ends the tool at once and the run after
// the package under way; the button is "Export" again afterwards.
TEST_F(MainWindowRunTest, StopByButtonOrEscEndsTheRunAfterThePackageUnderWay) {
    TEnvOverride longTool("UCC_STANDIN_SLEEP_MS", std::string("60000"));
    const struct {
        const char* Name;
        std::function<void(TfrmTrovask&)> Stop;
    } cases[] = {
        {"button", [](TfrmTrovask& w) { QTest::mouseClick(w.btnExport, Qt::LeftButton); }},
        {"Esc", [](TfrmTrovask& w) { PressEscape(w); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        bool stopShown = false;
        ASSERT_TRUE(RunAndDuringIt(*FWindow, [&] {
            stopShown = FWindow->btnExport->isEnabled() && FWindow->btnExport->text() == QStringLiteral("Stop");
            c.Stop(*FWindow);
        }));
        EXPECT_TRUE(stopShown);
        ExpectStoppedAfterFirstPackage(*FWindow, FSandbox);
        EXPECT_EQ(FWindow->btnExport->text(), QStringLiteral("Export"));
        EXPECT_TRUE(FWindow->btnExport->isEnabled());
        // Esc does nothing between runs.
        PressEscape(*FWindow);
        EXPECT_EQ(FWindow->btnExport->text(), QStringLiteral("Export"));
    }
}

// --- Ending the program while a run is under way

// The program's event loop, as main runs it, with an export started in it;
// `user` acts once the first package's tool is under way. Returns the loop's
// result: 0 when the program ended it, 1 when the run ended and the program
// went on, 2 when neither came in time.
int EventLoopWithRun(TfrmTrovask& window, const std::function<void()>& user) {
    QTimer start, wentOn, limit;
    for (QTimer* timer : {&start, &wentOn, &limit}) timer->setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, [&] {
        EXPECT_TRUE(RunAndDuringIt(window, user)) << "the run gave the user no chance";
        wentOn.start(1000);
    });
    QObject::connect(&wentOn, &QTimer::timeout, [] { QCoreApplication::exit(1); });
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    start.start(0);
    limit.start(30000);
    return QApplication::exec();
}

const QString CloseQuestion = QStringLiteral("An export is running. Stop it and quit?");

// Answers the close question by keyboard as soon as it shows: Space on Yes,
// or Esc for No.
void AnswerCloseQuestionWhenShown(bool yes, QString& asked) {
    WhenModalShown<QMessageBox>([yes, &asked](QMessageBox* box) {
        asked = box->text();
        if (!yes) {
            QTest::keyClick(box, Qt::Key_Escape);
            return;
        }
        QTest::keyClick(box->button(QMessageBox::Yes), Qt::Key_Space);
    });
}

struct TCloseCase {
    const char* Name;
    std::function<void(TfrmTrovask&)> Close;
    bool Yes;
};

void PrintTo(const TCloseCase& c, std::ostream* out) { *out << c.Name; }

void PressCloseBox(TfrmTrovask& window) {
    QCoreApplication::postEvent(window.windowHandle(), new QCloseEvent); // as the window system sends it
    QCoreApplication::processEvents();
}

void ChooseExit(TfrmTrovask& window) { ChooseMainMenuItem(window, "&File", "E&xit"); }

// The end of the user's session: the window system asks the application to quit.
void EndSession(TfrmTrovask&) {
    QEvent quit(QEvent::Quit);
    QCoreApplication::sendEvent(qApp, &quit);
}

class MainWindowCloseDuringRunTest : public MainWindowRunTest, public ::testing::WithParamInterface<TCloseCase> {};

// The close box and File > Exit during a run ask first. Yes stops the run as
// "Stop" does and ends the program, the store written back; No lets the run go on.
TEST_P(MainWindowCloseDuringRunTest, AsksAndOnYesStopsAndQuits) {
    const TCloseCase& c = GetParam();
    std::optional<TEnvOverride> longTool;
    if (c.Yes) longTool.emplace("UCC_STANDIN_SLEEP_MS", std::string("60000"));
    QString asked;
    const int loopResult = EventLoopWithRun(*FWindow, [&] {
        AnswerCloseQuestionWhenShown(c.Yes, asked);
        c.Close(*FWindow);
    });
    EXPECT_EQ(asked, CloseQuestion);
    const std::vector<std::string> memo = MemoLines(*FWindow);
    if (c.Yes) {
        EXPECT_EQ(loopResult, 0) << "the program did not end";
        ExpectStoppedAfterFirstPackage(*FWindow, FSandbox);
        EXPECT_EQ(FSandbox.StoredValue("PackageLocation"), "") << "nothing is written before the window goes";
        FWindow.reset();
        EXPECT_EQ(FSandbox.StoredValue("PackageLocation"), StoredLocation());
    } else {
        EXPECT_EQ(loopResult, 1) << "the program did not go on";
        EXPECT_EQ(std::count(memo.begin(), memo.end(), "ucc output:"), 3);
        EXPECT_EQ(std::count(memo.begin(), memo.end(), "Export run stopped."), 0);
        EXPECT_TRUE(FWindow->isVisible());
        EXPECT_EQ(FWindow->btnExport->text(), QStringLiteral("Export"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Ways, MainWindowCloseDuringRunTest,
    ::testing::Values(TCloseCase{"CloseBoxYes", PressCloseBox, true}, TCloseCase{"CloseBoxNo", PressCloseBox, false},
                      TCloseCase{"ExitYes", ChooseExit, true}, TCloseCase{"ExitNo", ChooseExit, false},
                      TCloseCase{"SessionEndYes", EndSession, true}, TCloseCase{"SessionEndNo", EndSession, false}),
    [](const auto& info) { return std::string(info.param.Name); });

// SIGTERM, SIGINT and SIGHUP during a run stop it without asking and end the
// program, the store written back.
TEST_F(MainWindowRunTest, QuitRequestsDuringARunStopItAndEndTheProgram) {
    TROVASK_LINUX_ONLY("a Windows program with windows is sent no such requests");
    TEnvOverride longTool("UCC_STANDIN_SLEEP_MS", std::string("60000"));
    for (const TQuitRequest& request : QuitRequests()) {
        SCOPED_TRACE(request.Name);
        ReopenWithPackages();
        EXPECT_EQ(EventLoopWithRun(*FWindow, request.Send), 0) << "the program did not end";
        ExpectStoppedAfterFirstPackage(*FWindow, FSandbox);
        FWindow.reset();
        EXPECT_EQ(FSandbox.StoredValue("PackageLocation"), StoredLocation());
    }
}

// One that comes while the close question is shown answers it as Yes: the
// run stops and the program ends.
TEST_F(MainWindowRunTest, QuitRequestsWhileTheCloseQuestionIsShownStopAndEnd) {
    TROVASK_LINUX_ONLY("a Windows program with windows is sent no such requests");
    TEnvOverride longTool("UCC_STANDIN_SLEEP_MS", std::string("60000"));
    for (const TQuitRequest& request : QuitRequests()) {
        SCOPED_TRACE(request.Name);
        ReopenWithPackages();
        QString asked;
        bool stillAsking = false;
        const int loopResult = EventLoopWithRun(*FWindow, [&] {
            WhenModalShown<QMessageBox>([&](QMessageBox* box) {
                asked = box->text();
                request.Send();
                // Long after the request has been handled, the question must be gone.
                QTimer::singleShot(1000, [&stillAsking, shown = QPointer<QMessageBox>(box)] {
                    stillAsking = shown && shown->isVisible();
                    if (stillAsking) shown->done(QMessageBox::No);
                });
            });
            PressCloseBox(*FWindow);
        });
        EXPECT_EQ(asked, CloseQuestion);
        EXPECT_FALSE(stillAsking) << "the question stayed";
        EXPECT_EQ(loopResult, 0) << "the program did not end";
        ExpectStoppedAfterFirstPackage(*FWindow, FSandbox);
    }
}

// The program's event loop, the request sent as it starts. Returns the
// loop's result: 0 when the program ended it, 2 when it still ran after limitMs.
int EventLoopWithRequest(const TQuitRequest& request, int limitMs) {
    QTimer send, limit;
    send.setSingleShot(true);
    limit.setSingleShot(true);
    QObject::connect(&send, &QTimer::timeout, request.Send);
    QObject::connect(&limit, &QTimer::timeout, [] { QCoreApplication::exit(2); });
    send.start(0);
    limit.start(limitMs);
    return QApplication::exec();
}

// Between runs they end the program as File > Exit does.
TEST_F(MainWindowRunTest, QuitRequestsBetweenRunsEndTheProgram) {
    TROVASK_LINUX_ONLY("a Windows program with windows is sent no such requests");
    for (const TQuitRequest& request : QuitRequests()) {
        SCOPED_TRACE(request.Name);
        EXPECT_EQ(EventLoopWithRequest(request, 10000), 0) << "the program did not end";
    }
    FWindow.reset();
    EXPECT_EQ(FSandbox.StoredValue("PackageLocation"), StoredLocation());
}

// A request the program's starter made it ignore (nohup, trap '' INT) stays
// ignored: the program goes on, and the request is still ignored after the
// window has gone.
TEST_F(MainWindowRunTest, QuitRequestsIgnoredByTheStarterStayIgnored) {
    TROVASK_LINUX_ONLY("a Windows program with windows is sent no such requests");
    for (const TQuitRequest& request : QuitRequests()) {
        SCOPED_TRACE(request.Name);
        FWindow.reset();
        const auto former = std::signal(request.Signal, SIG_IGN);
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
        EXPECT_EQ(EventLoopWithRequest(request, 500), 2) << "the program ended";
        EXPECT_TRUE(FWindow->isVisible());
        FWindow.reset();
        EXPECT_EQ(std::signal(request.Signal, former), SIG_IGN);
    }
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
    EXPECT_GE(label->contentsRect().width(), label->fontMetrics().horizontalAdvance(label->text()));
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

// Counts the paints a widget gets.
class TPaintCounter : public QObject {
public:
    explicit TPaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int Paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

// One package, whose tool prints many lines, listed in a shown window.
class MainWindowLongOutputTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
        AddPackages(*FWindow, {FSandbox.AddPackage("Big.u")});
    }

    TGameSandbox FSandbox;
    std::unique_ptr<TfrmTrovask> FWindow;
};

// A tool's long output paints the activity line about 20 times a second at
// most, not once per line; the run's summary is painted at its end.
TEST_F(MainWindowLongOutputTest, TheActivityLineIsPaintedAtMostAboutTwentyTimesASecond) {
    TEnvOverride lines("UCC_STANDIN_LINES", "3000");
    PaintPending(*FWindow);
    TPaintCounter counter(FWindow->lblCurrentActivity);

    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    const qint64 elapsedMs = clock.elapsed();

    // One paint per 50 ms, and a few for the run's start and end: its own
    // captions and the activity group's, whose repaint includes the line.
    EXPECT_LE(counter.Paints, 10 + elapsedMs / 50) << "in " << elapsedMs << " ms";
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), QStringLiteral("1 package: 1 exported"));
    const std::vector<std::string> memo = MemoLines(*FWindow);
    EXPECT_EQ(std::count_if(memo.begin(), memo.end(),
                            [](const std::string& line) { return line.rfind("Exported Class ", 0) == 0; }),
              3000);
}

// After a run the memo shows the log's last line; the keys scroll it, and a
// line wider than the memo is not wrapped but scrolled to.
TEST_F(MainWindowLongOutputTest, AfterARunTheMemoShowsTheEndAndKeysScrollIt) {
    TEnvOverride lines("UCC_STANDIN_LINES", "300");
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    ASSERT_EQ(FWindow->tsTrovask->currentWidget(), FWindow->tshtLog);

    TLogView* memo = FWindow->memoResults;
    const QScrollBar* down = memo->verticalScrollBar();
    EXPECT_GT(down->maximum(), 0);
    EXPECT_EQ(down->value(), down->maximum());
    memo->setFocus();
    const struct {
        const char* Name;
        Qt::Key Key;
        Qt::KeyboardModifiers Modifiers;
        std::function<int()> Expected;
    } keys[] = {
        {"Ctrl+Home", Qt::Key_Home, Qt::ControlModifier, [] { return 0; }},
        {"PgDn", Qt::Key_PageDown, {}, [&] { return down->pageStep(); }},
        {"Down", Qt::Key_Down, {}, [&] { return down->pageStep() + 1; }},
        {"Up", Qt::Key_Up, {}, [&] { return down->pageStep(); }},
        {"PgUp", Qt::Key_PageUp, {}, [] { return 0; }},
        {"Ctrl+End", Qt::Key_End, Qt::ControlModifier, [&] { return down->maximum(); }},
    };
    for (const auto& key : keys) {
        QTest::keyClick(memo, key.Key, key.Modifiers);
        EXPECT_EQ(down->value(), key.Expected()) << key.Name;
    }

    const QScrollBar* across = memo->horizontalScrollBar();
    const int widest = across->maximum();
    FWindow->AddResultLine(std::string(2000, 'w'));
    EXPECT_EQ(down->value(), down->maximum()) << "the new last line is not in view";
    EXPECT_GT(across->maximum(), widest);
    QTest::keyClick(memo, Qt::Key_End);
    EXPECT_EQ(across->value(), across->maximum());
    QTest::keyClick(memo, Qt::Key_Home);
    EXPECT_EQ(across->value(), 0);
}

} // namespace
