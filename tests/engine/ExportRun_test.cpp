#include "engine/ExportRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/Activity.h"
#include "system/Exception.h"
#include "engine/ExportOutcome.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageList.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/PackageRowText.h"
#include "tests/support/ProcessFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/Threads.h"

namespace {

using TLines = std::vector<std::string>;
const std::string D(1, PathDelim);

// What the run handed to the export step, and what the world looked like then.
struct TExportCall {
    std::string package, type, destination, workingFolder;
    int progressPosition;
    std::string label;
    std::string cursor;
    // Threads beyond those there were before the run: 1 means the companion thread and no other.
    int liveCompanions;
    bool logOpen;
    int rowChangesShown;
    int runsBegun; // BeginRun's calls so far
};

// Takes the place of the export step and exports nothing. Each call is recorded, then handed to
// OnExport, then answered from FOutcomes. It refers to the activity and the view, which have to
// outlive it.
class TRecordingExporter : public IPackageExporter {
public:
    // threadsBefore: the threads of this process before any run.
    TRecordingExporter(TActivity& activity, TFakeRunWindow& view, int threadsBefore)
        : FActivity(activity), FView(view), FThreadsBefore(threadsBefore) {}

    // Grows over several runs; a test that wants only the later run's calls clears it in between.
    // FRunsBegun goes on counting all the same.
    std::vector<TExportCall> FCalls;
    // Runs inside each call, after it is recorded: writes to the log, throws, ...
    std::function<void(const TExportCall&)> OnExport;
    // What each package's export comes to; one not listed exports nothing.
    std::map<std::string, TExportOutcome> FOutcomes;

    TExportOutcome ExportPackage(const std::string& package, const std::string& type, const std::string& destination,
                                 const std::string& workingFolder) override {
        // Recorded before OnExport gets its turn, so a call that then throws is in the list too.
        // The values stand in the order of TExportCall's fields.
        FCalls.push_back({package, type, destination, workingFolder, FView.FProgressDone, FView.FCurrentActivity,
                          FView.FCursor, ThreadCount() - FThreadsBefore, FActivity.LogOpen(), FView.FRowChangesShown, FRunsBegun});
        if (OnExport) OnExport(FCalls.back());
        // Looked up with find, so that asking for a package without an entry does not add one.
        const auto outcome = FOutcomes.find(package);
        return outcome == FOutcomes.end() ? TExportOutcome() : outcome->second;
    }
    void BeginRun() override { ++FRunsBegun; }
    std::vector<std::string> Packages() const {
        std::vector<std::string> packages;
        for (const TExportCall& call : FCalls) packages.push_back(call.package);
        return packages;
    }

private:
    TActivity& FActivity;
    TFakeRunWindow& FView;
    const int FThreadsBefore;
    int FRunsBegun = 0;
};

// The parts of a run, wired to one another. The order matters: run takes all the members above it,
// so it is built last and destroyed first.
struct TRunFixture : ::testing::Test {
    // Counted before the other members are made, as the number every later thread count is
    // compared with.
    const int threadsBefore = ThreadCount();
    TTempDir dir;
    // Default destinations go into the game folder, as where the user may write there.
    TInstallation installation{dir.WithDelim(), dir.File("Game"), "", "", dir.File("Game")};
    TPackageRows list;
    TFakeRunWindow view;
    TActivity activity{view};
    TRecordingExporter exporter{activity, view, threadsBefore};
    TExportRun run{view, list, activity, installation, exporter};

    // Rows "P1.u" ... "Pn.u", with the given 1-based rows selected.
    void AddRows(int count, const std::vector<int>& selected = {}) {
        // Called twice, this appends rows with the same names again; a count of 0 adds none.
        for (int row = 1; row <= count; ++row) AddPackage(list, "P" + std::to_string(row) + ".u");
        // Tests count rows from 1, the list from 0.
        for (int row : selected) list.SetShownRowSelected(row - 1, true);
    }
    // The installed path is the temporary folder, so the logs of this test's runs are the only
    // ones found here.
    TLines LogFiles() const {
        TLines names;
        for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
            if (entry.path().extension() == ".log") names.push_back(entry.path().string());
        // A directory is read in no particular order; sorting makes the lists comparable.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A run has to deal with its failures itself, so an exception that comes out fails the test.
    // The assertion leaves only this helper, and the test goes on.
    void Run() { ASSERT_NO_THROW(run.Run()); }
    // The state every run leaves behind, whichever way it ended.
    void ExpectFinished() const {
        EXPECT_EQ(view.FActivityCaption, "Current Activity - Finished");
        // Holds after a failure or a stop too: the bar is filled although rows were left.
        EXPECT_EQ(view.FProgressDone, view.FProgressTotal);
        EXPECT_TRUE(view.FLogPageShown);
        EXPECT_EQ(view.FCursor, "default");
        EXPECT_FALSE(activity.LogOpen());
        // A joined thread may still be listed for a moment, so the count is given time to settle.
        EXPECT_EQ(ThreadCountSettledTo(threadsBefore), threadsBefore) << "the companion thread is left";
    }
};

TEST_F(TRunFixture, NoRowsWritesTheOneLineLog) {
    // Text from before the run, which must be gone from the memo afterwards.
    view.FResults = {"start-up report"};
    Run();

    ASSERT_EQ(LogFiles(), TLines{view.FLogFileName});
    // In the file the line ends in a carriage return and a line feed; the memo gets it without
    // them, under the log's heading.
    EXPECT_EQ(ReadFileBytes(view.FLogFileName), "No packages have been selected.\r\n");
    EXPECT_EQ(view.FResults, (TLines{"", "**** LOG ****", "No packages have been selected."}));
    EXPECT_EQ(view.FCurrentActivity, "");
    EXPECT_EQ(view.FProgressTotal, 100); // left as it was
    EXPECT_TRUE(exporter.FCalls.empty());
    ExpectFinished();
}

TEST_F(TRunFixture, LogFileIsNamedFromTheInstalledPathAndCaption) {
    Run();
    const std::string name = view.FLogFileName;
    // The digits stand only for a length: after the path come 8 characters of "Trovask_", 8 more
    // that are not compared, and 4 of ".log".
    ASSERT_EQ(name.size(), installation.FInstalledPath.size() + std::string("Trovask_12345678.log").size());
    EXPECT_EQ(name.substr(0, installation.FInstalledPath.size() + 8), installation.FInstalledPath + "Trovask_");
    EXPECT_EQ(name.substr(name.size() - 4), ".log");
}

// Unlike an empty list, a scope without rows writes not even the one-line log. Showing the log at
// the end then fails, and the report of that is the memo's only line.
TEST_F(TRunFixture, SelectedScopeWithNothingSelectedWritesNoLog) {
    AddRows(3);
    view.FExportSelected = true;
    Run();

    EXPECT_TRUE(exporter.FCalls.empty());
    EXPECT_TRUE(LogFiles().empty());
    EXPECT_EQ(view.FProgressTotal, 0);
    ASSERT_EQ(view.FResults.size(), 1u);
    EXPECT_EQ(view.FResults[0].rfind("WriteLogToScreen: ", 0), 0u) << view.FResults[0];
    ExpectFinished();
}

// The name becomes part of the test's name, which allows letters, digits and underscores only. The
// selected rows are counted from 1.
struct TScopeCase {
    const char* name;
    int rows;
    std::vector<int> selected;
    bool selectedScope;
    TLines exported;
};

struct RunScope : TRunFixture, ::testing::WithParamInterface<TScopeCase> {};

TEST_P(RunScope, ExportsTheRowsInScopeTopToBottom) {
    const TScopeCase& c = GetParam();
    AddRows(c.rows, c.selected);
    view.FExportSelected = c.selectedScope;
    Run();
    EXPECT_EQ(exporter.Packages(), c.exported);
    // The progress total counts the rows in scope, not those in the list: 2 for rows 2 and 4 of
    // five.
    EXPECT_EQ(view.FProgressTotal, static_cast<int>(c.exported.size()));
    ExpectFinished();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunScope,
    ::testing::Values(
        TScopeCase{"AllTakesSelectedAndUnselected", 5, {2, 4}, false, {"P1.u", "P2.u", "P3.u", "P4.u", "P5.u"}},
        TScopeCase{"SelectedRows2And4OfFive", 5, {2, 4}, true, {"P2.u", "P4.u"}},
        TScopeCase{"SelectedLastRowOnly", 3, {3}, true, {"P3.u"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TRunFixture, DefaultDestinationIsStoredAndKeptByLaterRuns) {
    AddPackage(list, "Botpack.u", "Sound");
    AddPackage(list, "NoExtension");
    AddPackage(list, "Set.u", "Texture", "C:" + D + "Chosen Folder");
    const std::string game = installation.FGameFolder;

    Run();
    ASSERT_EQ(exporter.FCalls.size(), 3u);
    EXPECT_EQ(exporter.FCalls[0].destination, game + D + "Botpack" + D + "Sound");
    // Without an extension the package gives no folder name, so its place between the two
    // delimiters stays empty.
    EXPECT_EQ(exporter.FCalls[1].destination, game + D + D + "Class");
    EXPECT_EQ(exporter.FCalls[2].destination, "C:" + D + "Chosen Folder");
    EXPECT_EQ(Snapshot(list),
              (TLines{"Botpack.u|Sound|" + game + D + "Botpack" + D + "Sound",
                      "NoExtension|Class|" + game + D + D + "Class", "Set.u|Texture|C:" + D + "Chosen Folder"}));

    // A stored default is shown before its row is exported, a chosen folder
    // needs no showing; each row's result is shown once it is known.
    EXPECT_EQ(exporter.FCalls[0].rowChangesShown, 1);
    // Row one makes two changes, its default destination and its result, and the default of row
    // two is the third. Its result makes four; row three has a chosen folder, so it adds nothing
    // before its export and one for its result, five in all.
    EXPECT_EQ(exporter.FCalls[1].rowChangesShown, 3);
    EXPECT_EQ(exporter.FCalls[2].rowChangesShown, 4);
    EXPECT_EQ(view.FRowChangesShown, 5);

    // The type is changed on the row itself and not through the list's commands, so the stored
    // destination still ends in Sound when the row is exported as Texture.
    list.Item(0).SetText(TPackageColumn::ExportType, "Texture");
    exporter.FCalls.clear();
    Run();
    ASSERT_EQ(exporter.FCalls.size(), 3u);
    EXPECT_EQ(exporter.FCalls[0].type, "Texture");
    EXPECT_EQ(exporter.FCalls[0].destination, game + D + "Botpack" + D + "Sound");
}

// A destination the run filled in was never the user's choice: it follows the
// row's type when the type changes, while one chosen with "Export To" stays.
TEST_F(TRunFixture, AFilledInDestinationFollowsTheTypeAndAChosenOneStays) {
    TFakeCommandsView commandsView;
    TPackageListCommands commands{list, commandsView, activity, installation};
    AddRows(3, {1, 2});
    Run();
    const std::string game = installation.FGameFolder;
    const std::string chosen = "C:" + D + "Chosen";
    // With row 1 deselected only row 2 is selected, so the chosen folder goes to that row alone.
    // Afterwards all three are selected, so that the change of type reaches each of them.
    list.SetShownRowSelected(0, false);
    ApplyExportTo(list, chosen); // row 2 now holds the user's choice
    list.SetShownRowSelected(0, true);
    list.SetShownRowSelected(2, true);

    commands.SetExportType("Sound");
    // The star at the end of a line goes with a selected row. Rows 1 and 3 were filled in by the
    // run and now end in Sound; row 2 keeps the chosen folder.
    EXPECT_EQ(Snapshot(list), (TLines{"P1.u|Sound|" + game + D + "P1" + D + "Sound*", "P2.u|Sound|" + chosen + "*",
                                      "P3.u|Sound|" + game + D + "P3" + D + "Sound*"}));
    // This mark tells the two kinds apart: a filled-in destination may be worked out anew, a
    // chosen one may not.
    EXPECT_TRUE(list.Item(0).ExportToFilled());
    EXPECT_FALSE(list.Item(1).ExportToFilled());

    exporter.FCalls.clear();
    Run();
    ASSERT_EQ(exporter.FCalls.size(), 3u);
    EXPECT_EQ(exporter.FCalls[0].destination, game + D + "P1" + D + "Sound");
    EXPECT_EQ(exporter.FCalls[1].destination, chosen);
}

// The reason is used for a failure only. For the other kinds the outcome starts out empty and gets
// just its kind and its count.
TExportOutcome Outcome(TExportOutcome::TKind kind, int exported, const std::string& reason = "") {
    TExportOutcome outcome = kind == TExportOutcome::TKind::Failed ? FailedOutcome(reason) : TExportOutcome();
    outcome.Kind = kind;
    outcome.ExportedCount = exported;
    return outcome;
}

// Each row in scope shows what its export came to, with the full account as
// its tooltip; a row out of scope shows nothing, also after an earlier run.
TEST_F(TRunFixture, EachRowInScopeShowsItsOutcome) {
    using TKind = TExportOutcome::TKind;
    // The first run takes all four rows, whatever is selected. The second takes rows 1 and 2 only,
    // so row 1 goes from 12 to 3 while rows 3 and 4 lose the result they had.
    AddRows(4, {1, 2, 3});
    exporter.FOutcomes = {{"P1.u", Outcome(TKind::Exported, 12)},
                          {"P2.u", Outcome(TKind::Failed, 0, "General protection fault!")}};
    Run();
    list.SetShownRowSelected(2, false);
    view.FExportSelected = true;
    exporter.FOutcomes["P1.u"] = Outcome(TKind::Exported, 3);
    Run();

    const TLines results = {"Exported 3", "Failed: General protection fault!", "", ""};
    for (int row = 0; row < 4; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(list.Text(row, TPackageColumn::Result), results[row]);
    }
    // The cell has the reason on one line; the tooltip puts it on a line of its own.
    EXPECT_EQ(list.FullText(1, TPackageColumn::Result), "Failed:\nGeneral protection fault!");
}

// The run ends with a summary on the activity line instead of an empty one;
// failures stand out and are named.
TEST_F(TRunFixture, TheActivityLineSumsUpTheRun) {
    using TKind = TExportOutcome::TKind;
    // The summary names only the kinds that occurred, and StandsOut is set as soon as one package
    // failed.
    struct TCase {
        const char* What;
        std::vector<TExportOutcome> Outcomes;
        std::string Summary;
        bool StandsOut;
    };
    const TCase cases[] = {
        {"all exported", {Outcome(TKind::Exported, 2), Outcome(TKind::Exported, 1)}, "2 packages: 2 exported", false},
        {"one package, nothing in it", {Outcome(TKind::NothingExported, 0)}, "1 package: 1 nothing exported", false},
        {"one failed",
         {Outcome(TKind::Exported, 2), Outcome(TKind::Failed, 0, "exit code 1"), Outcome(TKind::NothingExported, 0)},
         "3 packages: 1 exported, 1 nothing exported, 1 failed",
         true},
        {"every one failed",
         {Outcome(TKind::Failed, 0, "x"), Outcome(TKind::Failed, 0, "y")},
         "2 packages: 2 failed",
         true},
    };
    // Gives each log a known content, so that one line too many, such as the summary, would show
    // in the comparison.
    exporter.OnExport = [&](const TExportCall& call) { activity.WriteActivity(call.package); };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Each case has its own rows; in the fixture's list they would pile up and be exported
        // again by the next case.
        TPackageRows rows;
        std::string log;
        for (std::size_t i = 0; i < c.Outcomes.size(); ++i) {
            const std::string package = "Q" + std::to_string(i) + ".u";
            AddPackage(rows, package);
            exporter.FOutcomes[package] = c.Outcomes[i];
            log += package + "\r\n";
        }
        // A run made for these rows, sharing the fixture's view, activity and exporter; the
        // fixture's own run stays unused.
        TExportRun(view, rows, activity, installation, exporter).Run();
        EXPECT_EQ(view.FCurrentActivity, c.Summary);
        EXPECT_EQ(view.FFailuresStandOut, c.StandsOut);
        EXPECT_EQ(ReadFileBytes(view.FLogFileName), log) << "the summary is not logged";
        ExpectFinished();
    }
}

// A failure that ends the run leaves the rows after it not run; its report
// then takes the activity line, as before.
TEST_F(TRunFixture, RowsLeftByAFailureCountAsNotRun) {
    // P2.u fails by an exception and so has no outcome. It counts as not run together with P3.u,
    // which makes two beside the one that exported nothing.
    AddRows(3);
    exporter.OnExport = [](const TExportCall& call) {
        if (call.package == "P2.u") throw Exception("tool vanished");
    };
    Run();
    // Searched for among all changes made to the view, because the error report has replaced the
    // summary by the time the run is over.
    const auto summary =
        std::find(view.FChanges.begin(), view.FChanges.end(), "label=3 packages: 1 nothing exported, 2 not run");
    EXPECT_NE(summary, view.FChanges.end());
    EXPECT_EQ(view.FCurrentActivity, "Load Staging Area: tool vanished");
}

// The tool is given the package file's full path, not its name alone.
TEST_F(TRunFixture, TheToolGetsThePackagesFullPath) {
    // The row is filled by hand to give it a file path that differs from the name in its Package
    // column. The tool gets the path, while the destination and the label are still made from the
    // name.
    IPackageRow& row = list.Add();
    row.SetText(TPackageColumn::Package, "Mod.u");
    row.SetFilePath("C:" + D + "Mods" + D + "My Mod" + D + "Mod.u");
    row.SetText(TPackageColumn::ExportType, "Class");
    Run();
    ASSERT_EQ(exporter.FCalls.size(), 1u);
    EXPECT_EQ(exporter.FCalls[0].package, "C:" + D + "Mods" + D + "My Mod" + D + "Mod.u");
    EXPECT_EQ(exporter.FCalls[0].destination, installation.FGameFolder + D + "Mod" + D + "Class");
    EXPECT_EQ(exporter.FCalls[0].label, "Exporting Mod.u...");
}

TEST_F(TRunFixture, ProgressAdvancesByOneAfterEachRowWhileTheCursorIsBusy) {
    AddRows(3);
    // Left over from something earlier; the run must start again at 0, or the first position below
    // would not match.
    view.FProgressDone = 55;
    Run();
    ASSERT_EQ(exporter.FCalls.size(), 3u);
    for (int row = 0; row < 3; ++row) {
        const TExportCall& call = exporter.FCalls[row];
        // The position moves on after a row is done, so during the export of the first row it is
        // still 0.
        EXPECT_EQ(call.progressPosition, row) << call.package;
        EXPECT_EQ(call.label, "Exporting " + call.package + "...");
        EXPECT_EQ(call.cursor, "busy");
        EXPECT_TRUE(call.logOpen);
    }
    EXPECT_EQ(view.FProgressTotal, 3);
    EXPECT_EQ(view.FProgressDone, 3);
}

// Every row's tool runs in the folder the program was in when the run began,
// even when the folder moves during the run.
TEST_F(TRunFixture, ToolsRunInTheFolderCurrentWhenTheRunBegan) {
    namespace fs = std::filesystem;
    const fs::path before = fs::current_path();
    fs::create_directories(dir.Path() / "start" / "moved");
    fs::current_path(dir.Path() / "start");
    // Read back from the system rather than put together from dir, so that both sides of the
    // comparison are spelled the same way.
    const std::string start = fs::current_path().string();
    exporter.OnExport = [&](const TExportCall&) { fs::current_path(dir.Path() / "start" / "moved"); };
    AddRows(2);
    Run();
    // Restored before the first assertion, which may leave the test: the current folder belongs to
    // the whole process and lies inside a folder about to be removed.
    fs::current_path(before);
    ASSERT_EQ(exporter.FCalls.size(), 2u);
    EXPECT_EQ(exporter.FCalls[0].workingFolder, start);
    EXPECT_EQ(exporter.FCalls[1].workingFolder, start);
}

TEST_F(TRunFixture, SecondRunWritesItsOwnLogAndShowsOnlyThat) {
    AddRows(1);
    // Hides the fixture's run within this test. The callback holds it by reference, so the one set
    // here writes "run 1" first and "run 2" later.
    int run = 0;
    exporter.OnExport = [&](const TExportCall&) { activity.WriteActivity("run " + std::to_string(run)); };
    run = 1;
    Run();
    const std::string firstLog = view.FLogFileName;
    run = 2;
    Run();

    // The second run starts right after the first, and the names must differ even so, or the first
    // log would be lost.
    EXPECT_NE(view.FLogFileName, firstLog);
    EXPECT_EQ(LogFiles().size(), 2u);
    EXPECT_EQ(ReadFileBytes(firstLog), "run 1\r\n");
    EXPECT_EQ(view.FResults, (TLines{"", "**** LOG ****", "run 2"}));
}

// What the exporter does once a run (starting Wine's session) is begun anew
// by each run, before its first row.
TEST_F(TRunFixture, EachRunBeginsTheExporterBeforeItsFirstRow) {
    // Two rows in each of two runs: the count is 1 at both calls of the first run and 2 at both of
    // the second.
    AddRows(2);
    Run();
    Run();
    std::vector<int> runsBegun;
    for (const TExportCall& call : exporter.FCalls) runsBegun.push_back(call.runsBegun);
    EXPECT_EQ(runsBegun, std::vector<int>({1, 1, 2, 2}));
}

TEST_F(TRunFixture, FailureWithTheLogOpenIsReportedAfterTheEndOfRunEffects) {
    AddRows(3);
    exporter.OnExport = [&](const TExportCall& call) {
        activity.WriteActivity("exporting " + call.package);
        // Thrown after the line was written, so the log holds the failing row's line and the
        // report follows it.
        if (call.package == "P2.u") throw Exception("tool vanished");
    };
    Run();

    EXPECT_EQ(exporter.Packages(), (TLines{"P1.u", "P2.u"})); // rows after the failing one are left
    EXPECT_EQ(view.FResults, (TLines{"", "**** LOG ****", "exporting P1.u", "exporting P2.u", "**** ERROR ****",
                                     "Load Staging Area: tool vanished"}));
    EXPECT_EQ(view.FCurrentActivity, "Load Staging Area: tool vanished");
    EXPECT_EQ(run.Failure(), "Load Staging Area: tool vanished");
    ExpectFinished();
    const auto& changes = view.FChanges;
    const auto finished = std::find(changes.begin(), changes.end(), "group=Current Activity - Finished");
    const auto reported = std::find(changes.begin(), changes.end(), "label=Load Staging Area: tool vanished");
    // The view's changes are listed as they were made. The report has to come after the end-of-run
    // effects, since these also set the activity line and would replace it.
    EXPECT_LT(finished, reported);
}

TEST_F(TRunFixture, FailureOutsideTheExceptionFamilyIsCaughtToo) {
    AddRows(1);
    // An exception of the standard library, which is reported under the same prefix with its own
    // message.
    exporter.OnExport = [](const TExportCall&) { throw std::runtime_error("out of luck"); };
    Run();
    EXPECT_EQ(view.FResults, (TLines{"", "**** LOG ****", "**** ERROR ****", "Load Staging Area: out of luck"}));
    ExpectFinished();
}

// The installed path names a folder that does not exist: neither the log nor
// the report of its failure can be written, so the report goes to the memo.
TEST_F(TRunFixture, UnwritableLogEndsInOrderWithTheReportInTheMemo) {
    // Changed after the run was built, and it takes effect all the same, because the run reads the
    // fixture's installation when it starts.
    installation.FInstalledPath = dir.File("missing") + D;
    // With no rows the one-line log is what cannot be written, with two it is the first row's
    // line. Both have to end alike.
    for (int rows : {0, 2}) {
        SCOPED_TRACE(rows);
        AddRows(rows);
        exporter.OnExport = [&](const TExportCall& call) { activity.WriteActivity("exporting " + call.package); };
        Run();
        ASSERT_EQ(view.FResults.size(), 1u);
        EXPECT_EQ(view.FResults[0].rfind("Load Staging Area: ", 0), 0u) << view.FResults[0];
        // The reason's wording depends on the platform, so it is only required that something
        // follows the prefix.
        EXPECT_GT(view.FResults[0].size(), std::string("Load Staging Area: ").size());
        EXPECT_EQ(view.FCurrentActivity, view.FResults[0]);
        ExpectFinished();
    }
    // The run must not create the folder in order to get its log written.
    EXPECT_FALSE(std::filesystem::exists(dir.File("missing")));
}

TEST_F(TRunFixture, FailureBeforeTheLogExistsEndsInOrder) {
    AddRows(1);
    view.OnChange = [](const std::string& change) {
        // The view throws when it is told the log's name, which is before the first row and before
        // the file is made. With no log to go to, the report stands alone in the memo, without a
        // heading.
        if (change.rfind("log file=", 0) == 0) throw Exception("label gone");
    };
    Run();
    EXPECT_TRUE(exporter.FCalls.empty());
    EXPECT_TRUE(LogFiles().empty());
    EXPECT_EQ(view.FResults, TLines{"Load Staging Area: label gone"});
    ExpectFinished();
}

// --- The companion thread lives from the start of the guarded part to its end, on every path.

struct TPathCase {
    // arrange prepares the fixture for one way through the run; it may add rows, spoil the log's
    // path or make the view or the exporter throw.
    const char* name;
    std::function<void(TRunFixture&)> arrange;
};

struct CompanionThread : TRunFixture, ::testing::WithParamInterface<TPathCase> {};

TEST_P(CompanionThread, LivesExactlyWhileTheRunIsGuarded) {
    // Has to come before the callback below is set, because one of the cases puts its own in the
    // same place.
    GetParam().arrange(*this);
    std::vector<std::pair<std::string, int>> seen;
    // Kept and called from the new callback; otherwise the case that throws from the view would
    // run through without its failure.
    auto previous = view.OnChange;
    view.OnChange = [&](const std::string& change) {
        // Once the run is finished the companion has been joined, but may still be listed a moment.
        const bool finished = change == "group=Current Activity - Finished";
        // Noted before the earlier callback is called, as that one may throw and the change would
        // be missing here.
        seen.emplace_back(change, (finished ? ThreadCountSettledTo(threadsBefore) : ThreadCount()) - threadsBefore);
        if (previous) previous(change);
    };
    Run();

    // Live companions at the first and at the last time a change was made.
    auto firstLive = [&](const std::string& change) {
        const auto it = std::find_if(seen.begin(), seen.end(), [&](const auto& s) { return s.first == change; });
        // A change that did not occur gives -1, which matches neither 0 nor 1, so its absence
        // fails the checks below.
        return it == seen.end() ? -1 : it->second;
    };
    auto lastLive = [&](const std::string& change) {
        const auto it = std::find_if(seen.rbegin(), seen.rend(), [&](const auto& s) { return s.first == change; });
        return it == seen.rend() ? -1 : it->second;
    };
    EXPECT_EQ(firstLive("memo cleared"), 0);
    // This label has to appear on each path, also where there are no rows or setting the busy
    // cursor fails, and the thread must be running by then.
    EXPECT_EQ(firstLive("label=Computing Image Count..."), 1);
    EXPECT_EQ(lastLive("group=Current Activity - Finished"), 0);
    // Only the paths that reach the exporter have calls to check; with no rows, or after an early
    // failure, the loop has nothing to do.
    for (const TExportCall& call : exporter.FCalls) EXPECT_EQ(call.liveCompanions, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, CompanionThread,
    ::testing::Values(TPathCase{"NoRows", [](TRunFixture&) {}}, TPathCase{"Rows", [](TRunFixture& f) { f.AddRows(2); }},
                      TPathCase{"ExportFails",
                                [](TRunFixture& f) {
                                    f.AddRows(2);
                                    f.exporter.OnExport = [](const TExportCall&) { throw Exception("x"); };
                                }},
                      TPathCase{"LogUnwritable",
                                [](TRunFixture& f) { f.installation.FInstalledPath = f.dir.File("missing") + D; }},
                      TPathCase{"FailsBeforeTheLog",
                                [](TRunFixture& f) {
                                    f.view.OnChange = [](const std::string& change) {
                                        // Matches the busy cursor alone, so that the run can still
                                        // set the default cursor at its end.
                                        if (change == "cursor=busy") throw Exception("x");
                                    };
                                }}),
    [](const auto& info) { return std::string(info.param.name); });

// --- A stop asked for while a row is exported ends the run after that row.

const std::string StoppedLine = "Export run stopped.";

struct TStopCase {
    const char* name;
    int stopDuring; // the row (from 1) of three during whose export the stop comes
};

// The stop comes during the first, the middle or the last row, which puts two, one or no rows
// after it.
struct RunStop : TRunFixture, ::testing::WithParamInterface<TStopCase> {};

TEST_P(RunStop, ExportsNoFurtherRowAndSaysSoLast) {
    AddRows(3);
    const int stopDuring = GetParam().stopDuring;
    exporter.OnExport = [&](const TExportCall& call) {
        activity.WriteActivity("exported " + call.package);
        // The current call is already in the list, so its size is the number of the row being
        // exported, counted from 1.
        if (static_cast<int>(exporter.FCalls.size()) == stopDuring) view.FStopRequested = true;
    };
    Run();

    TLines exported;
    for (int row = 1; row <= stopDuring; ++row) exported.push_back("P" + std::to_string(row) + ".u");
    EXPECT_EQ(exporter.Packages(), exported);
    // An empty destination shows that the run did not get to the row: it would have stored a
    // default there before the export.
    for (int row = stopDuring + 1; row <= 3; ++row)
        EXPECT_EQ(list.Item(row - 1).Text(TPackageColumn::ExportTo), "") << "row " << row << " was visited";
    ASSERT_GE(view.FResults.size(), 2u);
    EXPECT_EQ(view.FResults.back(), StoppedLine);
    EXPECT_EQ(view.FResults[view.FResults.size() - 2], "exported P" + std::to_string(stopDuring) + ".u");
    // Said once only, although the request stays set until the run is over.
    EXPECT_EQ(std::count(view.FResults.begin(), view.FResults.end(), StoppedLine), 1);
    ExpectFinished();
}

// In the last case no row is left to skip, and the stop is still reported.
INSTANTIATE_TEST_SUITE_P(Rows, RunStop,
                         ::testing::Values(TStopCase{"First", 1}, TStopCase{"Middle", 2}, TStopCase{"Last", 3}),
                         [](const auto& info) { return std::string(info.param.name); });

// What ended a run early is the last run's: a run that ends in order has none.
TEST_F(TRunFixture, FailureIsTheLastRunsOnly) {
    AddRows(1);
    exporter.OnExport = [](const TExportCall&) { throw Exception("once"); };
    Run();
    EXPECT_EQ(run.Failure(), "Load Staging Area: once");
    // An empty function is not called, so the second run goes through in order.
    exporter.OnExport = nullptr;
    Run();
    EXPECT_EQ(run.Failure(), "");
}

TEST_F(TRunFixture, RunNotStoppedWritesNoStopLine) {
    AddRows(2);
    Run();
    EXPECT_EQ(exporter.FCalls.size(), 2u);
    EXPECT_EQ(std::count(view.FResults.begin(), view.FResults.end(), StoppedLine), 0);
}

// While the tool works, the companion thread waits: it takes no processor
// time from the tool. A thread that polls takes about as much as it waits.
TEST_F(TRunFixture, CompanionThreadWaitsWithoutTakingTheProcessor) {
    AddRows(1);
    // Stays negative if the callback does not run, which the check for at least 0 then catches.
    double othersSeconds = -1;
    double waitedSeconds = 0;
    exporter.OnExport = [&](const TExportCall&) {
        const double before = OtherThreadsProcessorSeconds();
        const auto start = std::chrono::steady_clock::now();
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        othersSeconds = OtherThreadsProcessorSeconds() - before;
        // The time that really passed, as a sleep may take longer than the 400 milliseconds asked
        // for. A quarter of it, some 100 milliseconds, is what the other threads may use at most.
        waitedSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    Run();
    ASSERT_EQ(exporter.FCalls.size(), 1u);
    EXPECT_EQ(exporter.FCalls[0].liveCompanions, 1);
    EXPECT_GE(othersSeconds, 0);
    EXPECT_LT(othersSeconds, waitedSeconds / 4) << "the companion thread keeps the processor busy";
}

// --- With the real export step and the stand-in tool ----------------------

TLines SplitCrLf(const std::string& text) {
    // Lines without their ends: "a\r\n\r\nb" gives "a", an empty line and "b". An end at the very
    // end of the text adds no empty line, and a last line without one is kept, since substr stops
    // at the end of the text.
    TLines lines;
    for (std::size_t start = 0; start < text.size();) {
        const auto end = text.find("\r\n", start);
        lines.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 2;
    }
    return lines;
}

// Adds a second run with the real export step on the fixture's list, view and activity. The
// fixture's run and its recording exporter are there too but are not used, so these tests have to
// call RunReal and not Run.
struct TStandinRun : TRunFixture {
    TPackageExporter realExporter{installation, activity, view};
    TExportRun realRun{view, list, activity, installation, realExporter};
    const std::string game = installation.FGameFolder;
    std::filesystem::path toolFile;

    TStandinRun() {
        std::filesystem::create_directories(game + D + "System");
        // The folder must exist before the tool is put there. The returned path is kept for the
        // test that removes the tool.
        toolFile = InstallStandin(game + D + "System" + D + "ucc");
    }
    void RunReal() { ASSERT_NO_THROW(realRun.Run()); }
    // Reads the log the view was told of last, so after a second run the first one's has to be
    // read by its own name.
    TLines Log() const { return SplitCrLf(ReadFileBytes(view.FLogFileName)); }
    std::string CommandLine(const std::string& package, const std::string& type, const std::string& ext,
                            const std::string& destination) const {
        // The line as the log has it: indented by two blanks, with quotes around the destination
        // only.
        return "  " + game + D + "System" + D + "ucc batchexport " + package + " " + type + " " + ext + " \"" +
               destination + "\"";
    }
    TLines CommandLines() const {
        TLines found;
        const TLines log = Log();
        // Stopping one short keeps the look at the next line within the log, and the sum is
        // compared so that an empty log cannot wrap below zero.
        for (std::size_t i = 0; i + 1 < log.size(); ++i)
            if (log[i] == "Command Line:") found.push_back(log[i + 1]);
        return found;
    }
};

TEST_F(TStandinRun, SelectedRowsAreExportedByTheToolIntoTheRunsLog) {
    AddRows(5, {2, 4});
    view.FExportSelected = true;
    RunReal();

    EXPECT_EQ(CommandLines(), (TLines{CommandLine("P2.u", "Class", "uc", game + D + "P2" + D + "Class"),
                                      CommandLine("P4.u", "Class", "uc", game + D + "P4" + D + "Class")}));
    const TLines log = Log();
    ASSERT_FALSE(log.empty());
    // The rule that closes the tool's output is the last line of an orderly run.
    EXPECT_EQ(log.back(), "=================");
    // The memo must show the log line for line, under an empty line and the heading.
    TLines shown = {"", "**** LOG ****"};
    shown.insert(shown.end(), log.begin(), log.end());
    EXPECT_EQ(view.FResults, shown);
    ExpectFinished();
}

TEST_F(TStandinRun, SecondRunKeepsTheStoredDestinationAndShowsOnlyItsOwnLog) {
    AddPackage(list, "Botpack.u", "Sound");
    RunReal();
    const std::string firstLog = view.FLogFileName;
    const std::string destination = game + D + "Botpack" + D + "Sound";
    EXPECT_EQ(CommandLines(), TLines{CommandLine("Botpack.u", "Sound", "wav", destination)});

    // The type decides the extension, from wav to pcx, while the destination stored by the first
    // run still ends in Sound.
    list.Item(0).SetText(TPackageColumn::ExportType, "Texture");
    RunReal();
    EXPECT_NE(view.FLogFileName, firstLog);
    EXPECT_EQ(LogFiles().size(), 2u);
    EXPECT_EQ(CommandLines(), TLines{CommandLine("Botpack.u", "Texture", "pcx", destination)});
    const auto wav = std::count_if(view.FResults.begin(), view.FResults.end(),
                                   [](const std::string& line) { return line.find(" wav ") != std::string::npos; });
    EXPECT_EQ(wav, 0); // the first run's log is not shown
}

// A stop ends the tool under way at once, with the process it started, also
// one in a session of its own that holds the capture file; what the tool
// printed until then is in the log, followed by the stop; the capture file
// goes and no further row is exported.
struct TStandinRunStop : TStandinRun, ::testing::WithParamInterface<const char*> {};

TEST_P(TStandinRunStop, StopEndsTheToolAndWhatItStartedAndKeepsItsOutput) {
    const std::string reportName = dir.File("report.txt");
    // Tool and background process would each go on for a minute, so if they are gone after the run
    // it was the stop that ended them. The parameter decides whether the background process gets a
    // session of its own, out of reach of a signal to the tool's group.
    TEnvOverrides tool({{"UCC_STANDIN_SLEEP_MS", "60000"},
                        {"UCC_STANDIN_LINGER_MS", "60000"},
                        {"UCC_STANDIN_LINGER_SETSID", GetParam()},
                        {"UCC_STANDIN_REPORT", reportName}});
    AddRows(2);
    // Once the tool has printed its lines and started its background process.
    view.OnKeepAlive = [&] {
        // The report may be there before it names a child, so both are asked for. A stop that came
        // earlier would find no background process to end.
        if (std::filesystem::exists(reportName) && !ReadStandinReport(reportName).Children.empty())
            view.FStopRequested = true;
    };
    RunReal();

    EXPECT_EQ(CommandLines().size(), 1u);
    const TLines log = Log();
    ASSERT_GE(log.size(), 3u);
    // The order matters: first the tool's output with its closing rule, then the stop.
    EXPECT_EQ(log[log.size() - 1], StoppedLine);
    EXPECT_EQ(log[log.size() - 2], "=================");
    EXPECT_NE(std::find(log.begin(), log.end(), "Success - 0 error(s), 0 warning(s)"), log.end())
        << "the output before the stop is lost";
    EXPECT_EQ(list.Item(1).Text(TPackageColumn::ExportTo), "");
    // The stopped row says so, not that the signal which stopped its tool was a crash.
    EXPECT_EQ(list.Text(0, TPackageColumn::Result), "Stopped");
    EXPECT_EQ(list.Text(1, TPackageColumn::Result), "");
    EXPECT_FALSE(ChildProcessLeft());
    // Read again after the run, to get the process whose end is checked below.
    const TStandinReport report = ReadStandinReport(reportName);
    ASSERT_EQ(report.Children.size(), 1u);
    // An ended process may still be listed for a moment, so it is given a short time.
    EXPECT_TRUE(EndsSoon(report.Children[0])) << "the process the tool started still runs";
    // Capture files are made in the installed folder with names that start with IB; none may be
    // left behind.
    for (const auto& entry : std::filesystem::directory_iterator(installation.FInstalledPath))
        EXPECT_NE(entry.path().filename().string().rfind("IB", 0), 0u) << "capture file left: " << entry.path();
    ExpectFinished();
}

INSTANTIATE_TEST_SUITE_P(BackgroundProcess, TStandinRunStop, ::testing::Values("0", "1"),
                         [](const auto& info) { return std::string(info.param) == "1" ? "OwnSession" : "ToolsGroup"; });

TEST_F(TStandinRun, AMissingToolFailsEachPackageButNotTheRun) {
    // Removed after the fixture installed it, so the folder is there and only the tool is missing.
    std::filesystem::remove(toolFile);
    AddRows(2);
    RunReal();
    // The command line is logged before the start is tried, so both rows have one although no tool
    // ran.
    EXPECT_EQ(CommandLines().size(), 2u);
    const TLines log = Log();
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line.rfind("- Error occured: ", 0) == 0; }),
              2);
    // The heading belongs to failures that end a run. A tool that does not start is the row's own
    // failure, and the next row still gets its turn.
    EXPECT_EQ(std::find(log.begin(), log.end(), "**** ERROR ****"), log.end());
    ExpectFinished();
}

} // namespace
