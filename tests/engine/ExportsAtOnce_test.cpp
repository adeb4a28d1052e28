// Several tools at once: the run against a run of one at a time over the
// same rows, with the stand-in tool and its model of the shared ini files.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/Activity.h"
#include "engine/ExportRun.h"
#include "engine/Installation.h"
#include "engine/PackageColumns.h"
#include "engine/PackageExport.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "system/Process.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/PackageRowText.h"
#include "tests/support/ProcessFixture.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;
const std::string D(1, PathDelim);

// What a run left: its log, each row's Result and the summary.
struct TRunRecord {
    TLines Log;
    TLines Results;
    std::string Summary;
};

// A game whose System/ucc is the stand-in, an installed folder for logs and
// capture files, and a temporary folder of the test's own, so that the
// tools' private folders can be seen and counted.
class ExportsAtOnce : public testing::Test {
protected:
    ExportsAtOnce() {
        fs::create_directories(FDir.Path() / "Game" / "System");
        fs::create_directories(FDir.Path() / "Installed");
        fs::create_directories(FDir.Path() / "Temp");
        FToolFile = InstallStandin(FDir.Path() / "Game" / "System" / "ucc").string();
        FInstallation = {FDir.File("Installed") + D, FDir.File("Game"), ""};
    }

    // Rows "P1.u" ... "Pn.u".
    void AddRows(int count) {
        for (int row = 1; row <= count; ++row) AddPackage(FList, "P" + std::to_string(row) + ".u");
    }
    TRunRecord Run(int exportsAtOnce) {
        TActivity activity(FView);
        TPackageExporter exporter(FInstallation, activity, FView);
        // Each run starts as the user left the list and the game: no destination stored or made yet.
        for (int index = 0; index < FList.Count(); ++index) {
            FList.Item(index).SetText(TPackageColumn::ExportTo, "");
            fs::remove_all(FDir.Path() / "Game" / fs::path(FList.Item(index).Text(TPackageColumn::Package)).stem());
        }
        TExportRun(FView, FList, activity, FInstallation, exporter, exportsAtOnce).Run();
        TRunRecord record{ReadCrLfLines(FView.FLogFileName), {}, FView.FCurrentActivity};
        for (int index = 0; index < FList.Count(); ++index)
            record.Results.push_back(FList.Item(index).Text(TPackageColumn::Result));
        fs::remove(FView.FLogFileName);
        return record;
    }
    std::string System() const { return FDir.File("Game") + D + "System"; }
    // What is left in the temporary and the installed folder; the logs go elsewhere.
    TLines Left() const {
        TLines left;
        for (const char* folder : {"Temp", "Installed"})
            for (const auto& entry : fs::directory_iterator(FDir.Path() / folder)) left.push_back(entry.path().string());
        return left;
    }

    TTempDir FDir;
    std::string FToolFile; // what runs for the game's tool
    // Linux and Wine name the temporary folder by these.
    TEnvOverrides FTemp{{{"TMPDIR", FDir.File("Temp")}, {"TMP", FDir.File("Temp")}, {"TEMP", FDir.File("Temp")}}};
    TInstallation FInstallation;
    TPackageRows FList;
    TFakeRunWindow FView;
};

// The switches that give a tool its own files, each with the folder they name.
struct TSwitches {
    TLines Names;
    std::string Folder;
};

// Takes the switches off a logged command line ("  <tool> ... -LOG=<f>/ucc.log ...").
TSwitches TakeSwitches(std::string& line) {
    TSwitches found;
    for (const std::string name : {" -LOG=", " -INI=", " -USERINI="}) {
        const std::size_t at = line.find(name);
        if (at == std::string::npos) continue;
        std::size_t end = line.find(' ', at + 1);
        if (end == std::string::npos) end = line.size();
        const std::string file = line.substr(at + name.size(), end - at - name.size());
        found.Names.push_back(name.substr(1) + fs::path(file).filename().string());
        found.Folder = fs::path(file).parent_path().string();
        line.erase(at, end - at);
    }
    return found;
}

// Five rows whose tools end in another order than they start, the third
// failing as the game's tool fails, without a fatal exit code; and a music
// package whose songs are named by their data once its tool has run.
const std::map<std::string, std::string> MixedRows = {{"UCC_STANDIN_SLEEP_MS_P1", "400"},
                                                      {"UCC_STANDIN_SLEEP_MS_P2", "200"},
                                                      {"UCC_STANDIN_FAIL_P3", "commandlet"},
                                                      {"UCC_STANDIN_MUSIC", "it,xm,raw"},
                                                      {"UCC_STANDIN_WRITE_FILES", "1"},
                                                      {"UCC_STANDIN_LINES", "2"}};

// However many run at once, and more than there are rows: the log holds the
// same blocks in the rows' order as a run of one at a time, the command lines
// with the three switches added that name a private folder per tool, and
// every row comes to what it came to there. Nothing is left behind.
TEST_F(ExportsAtOnce, LogAndOutcomesMatchARunOfOneAtATime) {
    TEnvOverrides tool(MixedRows);
    AddRows(5);
    AddPackage(FList, "Songs.umx", "Music");
    const TRunRecord serial = Run(1);
    ASSERT_EQ(serial.Results, (TLines{"Exported 2", "Exported 2", "Failed: Commandlet batchexport not found",
                                      "Exported 2", "Exported 2", "Exported 3"}));
    ASSERT_NE(std::find_if(serial.Log.begin(), serial.Log.end(),
                           [](const std::string& line) { return line.rfind("Renamed ", 0) == 0; }),
              serial.Log.end());
    for (const std::string& line : serial.Log) EXPECT_EQ(line.find(" -LOG="), std::string::npos) << line;

    for (const int atOnce : {2, 3, 8}) {
        SCOPED_TRACE("at once: " + std::to_string(atOnce));
        TRunRecord parallel = Run(atOnce);
        TLines folders;
        for (std::string& line : parallel.Log) {
            const TSwitches switches = TakeSwitches(line);
            if (switches.Names.empty()) continue;
            EXPECT_EQ(switches.Names, (TLines{"-LOG=ucc.log", "-INI=UnrealTournament.ini", "-USERINI=User.ini"}));
            EXPECT_EQ(fs::path(switches.Folder).parent_path(), FDir.Path() / "Temp");
            folders.push_back(switches.Folder);
        }
        std::sort(folders.begin(), folders.end());
        EXPECT_EQ(std::unique(folders.begin(), folders.end()) - folders.begin(), 6) << "a tool without a folder of its own";
        EXPECT_EQ(parallel.Log, serial.Log);
        EXPECT_EQ(parallel.Results, serial.Results);
        EXPECT_EQ(parallel.Summary, serial.Summary);
        EXPECT_EQ(FView.FProgressDone, 6);
        EXPECT_EQ(Left(), TLines{});
        EXPECT_FALSE(ChildProcessLeft());
    }
}

// A long output that waits for its turn, more than is kept in memory, comes
// into the log whole and in its place.
TEST_F(ExportsAtOnce, LongOutputWaitingForItsTurnIsLoggedWhole) {
    TEnvOverrides tool({{"UCC_STANDIN_SLEEP_MS_P1", "300"}, {"UCC_STANDIN_LINES_P2", "5000"}});
    AddRows(3);
    const TRunRecord serial = Run(1);
    ASSERT_GT(serial.Log.size(), 5000u);
    TRunRecord parallel = Run(3);
    for (std::string& line : parallel.Log) TakeSwitches(line);
    EXPECT_EQ(parallel.Log, serial.Log);
    EXPECT_EQ(Left(), TLines{});
}

// The Result column and the progress follow the tools as they end, before
// the log reaches them: the last row, done first, shows while the first runs.
TEST_F(ExportsAtOnce, ResultsAndProgressCountPackagesAsTheyEnd) {
    TEnvOverride tool("UCC_STANDIN_SLEEP_MS_P1", "1500");
    AddRows(3);
    TLines seen;
    FView.OnKeepAlive = [&] {
        if (seen.empty() && FList.Item(2).Text(TPackageColumn::Result) == "Exported 3")
            seen = {FList.Item(0).Text(TPackageColumn::Result), std::to_string(FView.FProgressDone),
                    FView.FActivityCaption};
    };
    Run(3);
    // The caption says once how the run goes, rather than naming each package as it starts.
    EXPECT_EQ(seen, (TLines{"Exporting...", "2", "Current Activity - Exporting 3 packages, up to 3 at once"}));
}

// A stop ends every running tool with what it started and starts no more:
// the rows under way say "Stopped" with their output kept in the log, the
// rest did not run, and the run says so once, last.
TEST_F(ExportsAtOnce, StopEndsEveryRunningToolAndStartsNoMore) {
    const std::string reportName = FDir.File("report.txt");
    TEnvOverrides tool(
        {{"UCC_STANDIN_SLEEP_MS", "60000"}, {"UCC_STANDIN_LINGER_MS", "60000"}, {"UCC_STANDIN_REPORT", reportName}});
    AddRows(5);
    FView.OnKeepAlive = [&] {
        if (fs::exists(reportName) && ReadStandinReport(reportName).Children.size() == 2) FView.FStopRequested = true;
    };
    const TRunRecord run = Run(2);

    EXPECT_EQ(run.Results, (TLines{"Stopped", "Stopped", "Not run", "Not run", "Not run"}));
    EXPECT_EQ(std::count(run.Log.begin(), run.Log.end(), "Command Line:"), 2);
    EXPECT_EQ(std::count(run.Log.begin(), run.Log.end(), "Success - 0 error(s), 0 warning(s)"), 2)
        << "output before the stop is lost";
    ASSERT_FALSE(run.Log.empty());
    EXPECT_EQ(run.Log.back(), "Export run stopped.");
    EXPECT_EQ(run.Summary, "5 packages: 2 stopped, 3 not run");
    const TStandinReport report = ReadStandinReport(reportName);
    ASSERT_EQ(report.Children.size(), 2u);
    for (const std::uint32_t child : report.Children) EXPECT_TRUE(EndsSoon(child)) << "a tool's process runs on";
    EXPECT_EQ(Left(), TLines{});
    EXPECT_FALSE(ChildProcessLeft());
}

// The stand-in's model of the danger. Its ini files are read at its start
// and written back at its exit, slowly: an instance started while another
// writes reads the emptied files, and writes them back empty later.
struct SharedIniFiles : ExportsAtOnce {
    const std::string UserIni = "[Engine.Engine]\r\nGameRenderDevice=OpenGLDrv.OpenGLRenderDevice\r\n"
                                "[Core.System]\r\nPaths=../System/*.u\r\nPaths=../Maps/*.unr\r\n"
                                "Paths=../Textures/*.utx\r\n[URL]\r\nName=Modder\r\n";
    const std::string UserIniTwo = "[DefaultPlayer]\r\nName=Modder\r\nTeam=1\r\n[Engine.Input]\r\nF=Feign\r\n";
    // P1 empties its files at 0 ms, writes them back at 600 and ends at 1200,
    // when P3 starts; P2 empties them at 800 and writes them back at 1400;
    // P3 writes back what it read at 1800. Each step is 200 ms from the next.
    TEnvOverrides FTimes{
        {{"UCC_STANDIN_INI_WRITE_MS", "600"}, {"UCC_STANDIN_SLEEP_MS_P2", "800"}, {"UCC_STANDIN_SILENT", "1"}}};

    SharedIniFiles() {
        WriteFileBytes(System() + D + "UnrealTournament.ini", UserIni);
        WriteFileBytes(System() + D + "User.ini", UserIniTwo);
    }
    void ExpectUserFilesKept() const {
        EXPECT_EQ(ReadFileBytes(System() + D + "UnrealTournament.ini"), UserIni);
        EXPECT_EQ(ReadFileBytes(System() + D + "User.ini"), UserIniTwo);
    }
};

// Two instances at once on the game's own files, as without files of their
// own, then a third when the first ends: the user's settings are gone.
TEST_F(SharedIniFiles, InstancesSharingTheFilesLoseTheUsersSettings) {
    const auto start = [&](TProcess& process, const std::string& package) {
        process.SetProgram(FToolFile);
        process.SetArguments({"batchexport", package, "Class", "uc", FDir.File("Out")});
        process.Execute();
    };
    TProcess first, second, third;
    start(first, "P1.u");
    start(second, "P2.u");
    first.WaitFor(PROCESS_INFINITE);
    start(third, "P3.u");
    second.WaitFor(PROCESS_INFINITE);
    third.WaitFor(PROCESS_INFINITE);
    EXPECT_EQ(ReadFileBytes(System() + D + "UnrealTournament.ini"), "");
    EXPECT_EQ(ReadFileBytes(System() + D + "User.ini"), "");
}

// The same three rows two at a time: each tool works on copies of its own,
// so the user's files stay byte for byte, and the game's log is not touched.
TEST_F(SharedIniFiles, ToolsWithFilesOfTheirOwnKeepTheUsersSettings) {
    AddRows(3);
    const TRunRecord run = Run(2);
    EXPECT_EQ(run.Results, (TLines{"Nothing exported", "Nothing exported", "Nothing exported"}));
    ExpectUserFilesKept();
    EXPECT_FALSE(fs::exists(System() + D + "ucc.log"));
    EXPECT_EQ(Left(), TLines{});
}

// One at a time, the tools run as ever, on the game's own files and log.
TEST_F(SharedIniFiles, OneAtATimeTheToolsUseTheGamesOwnFiles) {
    AddRows(3);
    Run(1);
    ExpectUserFilesKept();
    EXPECT_TRUE(fs::exists(System() + D + "ucc.log"));
}

} // namespace
