#include "engine/PackageExport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <thread>
#include <vector>

#include "engine/Activity.h"
#include "engine/ExportTypes.h"
#include "system/CommandLine.h"
#include "system/Exception.h"
#include "engine/Installation.h"
#include "engine/PackageList.h"
#include "system/Exception.h"
#include "system/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// Encloses the tool's output in the log. Whatever the export itself has to say after the tool's
// end comes below the second one.
const std::string Rule = "=================";

// Counts the keep-alives; OnKeepAlive sees each as it happens.
class TQuietView : public TQuietRunWindow {
public:
    void SetCurrentActivity(const std::string&) override {}
    void KeepAlive() override {
        ++KeepAlives;
        // Calling an empty std::function throws, and many tests set no handler.
        if (OnKeepAlive) OnKeepAlive();
    }
    void ClearResults() override {}
    void AddResultLines(std::vector<std::string>) override {}
    void ShowLogPage() override {}

    // Tests mostly set Stop from inside OnKeepAlive, so that the request arrives while the export
    // is waiting for a process.
    bool StopRequested() const override { return Stop; }

    int KeepAlives = 0;
    std::function<void()> OnKeepAlive;
    bool Stop = false;
};

// Splits at CR LF alone, so a bare CR or LF stays inside its line and shows up in the comparison.
// A rest without a line end is not returned but fails the check below: "a", CR LF, "b" leaves
// start at 3 with a size of 4.
TLines SplitCrLf(const std::string& bytes) {
    TLines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "the log must end with CR LF";
    return lines;
}

// What the stand-in prints for a package whose objects are exported.
TLines StandinExportLines(const std::string& type, const std::string& ext, const std::string& destination, int objects,
                          const TLines& progress = {}) {
    TLines lines = {"=======================================", "ucc stand-in: batch export for tests",
                    "======================================="};
    lines.insert(lines.end(), progress.begin(), progress.end());
    for (int i = 0; i < objects; ++i)
        lines.push_back("Exported " + type + " Object" + std::to_string(i) + " to " + destination + "/Object" +
                        std::to_string(i) + "." + ext);
    lines.push_back("Success - 0 error(s), 0 warning(s)");
    return lines;
}

// A game folder whose System/ucc is the stand-in, an installed folder for the
// capture files, a log, and a working folder that the test makes current.
class PackageExportTest : public testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(FDir.Path() / "Game" / "System");
        fs::create_directories(FDir.Path() / "Installed");
        fs::create_directories(FDir.Path() / "Work");
        // The installed file can bear an extension that ToolPath() lacks, so the returned name is
        // kept for tests that remove the tool.
        FToolFile = InstallStandin(ToolPath());
        FInstallation.FGameFolder = FDir.File("Game");
        // Ends in a delimiter here; the test of the working folder sets it without one, and both
        // forms must put the capture file inside the folder.
        FInstallation.FInstalledPath = FDir.File("Installed") + PathDelim;
        FActivity.OpenLog(LogName());
        // Has to be read before the change below, since TearDown goes back to it.
        FOldWorkingFolder = fs::current_path();
        fs::current_path(FDir.Path() / "Work");
    }
    // Runs before the fixture's members are destroyed, so the process has left the temporary
    // folder by the time FDir goes.
    void TearDown() override { fs::current_path(FOldWorkingFolder); }

    std::string ToolPath() const { return FDir.File("Game") + PathDelim + "System" + PathDelim + "ucc"; }
    std::string LogName() const { return FDir.File("run.log"); }
    std::string Work() const { return FDir.File("Work"); }
    // A log that was not written reads as no lines, so a test that expects some fails on the
    // comparison and not on opening the file.
    TLines LogLines() const { return fs::exists(LogName()) ? SplitCrLf(ReadFileBytes(LogName())) : TLines(); }

    // Gives the complete log of one export that ran its tool: five lines of heading, the tool's
    // lines and the closing rule. Without tool output the two rules follow each other directly.
    TLines ExpectedLog(const std::string& commandLine, const TLines& toolLines) const {
        TLines lines = {"", "Command Line:", "  " + commandLine, "ucc output:", Rule};
        lines.insert(lines.end(), toolLines.begin(), toolLines.end());
        lines.push_back(Rule);
        return lines;
    }

    // An export whose capture file cannot be read back: the log ends with the failure.
    void ExpectCaptureReadFailureLogged() {
        EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Failed());
        const TLines lines = LogLines();
        // The six are an empty line, the heading, the command line, "ucc output:", the opening
        // rule and the error; the closing rule is missing because the read failed before it. The
        // assertion leaves just this helper, so the calling test goes on to its own checks.
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(TLines(lines.begin() + 3, lines.begin() + 5), TLines({"ucc output:", Rule}));
        // The rest of the capture file's name is not known beforehand, so the comparison covers
        // the text up to its fixed beginning.
        const std::string prefix = "- Error occured: Cannot open file " + FInstallation.FInstalledPath + "IB";
        EXPECT_EQ(lines[5].rfind(prefix, 0), 0u) << lines[5];
    }

    // No capture file, no descriptor on one, no child left, running or not.
    void ExpectNothingLeft() const {
        for (const auto& entry : fs::directory_iterator(FDir.Path() / "Installed"))
            ADD_FAILURE() << "left behind: " << entry.path();
        // A deleted file that is still open no longer shows in the folder's listing, which is why
        // descriptors are counted as well.
        EXPECT_EQ(CountOpenFiles((FDir.Path() / "Installed").string()), 0);
        EXPECT_FALSE(ChildProcessLeft());
    }

    TTempDir FDir;
    fs::path FToolFile;
    // The order of these members matters: FActivity is built from FView, and FExporter from
    // FInstallation, FActivity and FView, so those have to be declared first.
    TInstallation FInstallation;
    TQuietView FView;
    TActivity FActivity{FView};
    // Built before SetUp fills in FInstallation, and some tests change the folders later still.
    // They rely on the exporter seeing the values of the moment, not those at its construction.
    TPackageExporter FExporter{FInstallation, FActivity, FView};
    fs::path FOldWorkingFolder;
};

// Every type of the Export Types menu: the tool's class and extension on the
// command line, and the last folder of the default destination. The first
// three keep their command lines and folders; any other text passes as the
// class with no extension.
TEST(ExportCommandLine, GivesTheToolTheClassAndExtensionOfEachTypeAndQuotesWhatNeedsIt) {
    const std::string tool = std::string("G") + PathDelim + "System" + PathDelim + "ucc batchexport ";
    struct TCase {
        std::string type, arguments, lastFolder;
    };
    // "Map" and "C++ headers" show that the menu's name and the tool's class can differ, and the
    // folder follows the class: Level and Class. The lower-case "class" is not a type of the menu
    // and passes as it stands with an empty extension, which leaves two blanks before the
    // destination.
    const TCase cases[] = {
        {"Class", "Class uc", "Class"},
        {"Sound", "Sound wav", "Sound"},
        {"Texture", "Texture pcx", "Texture"},
        {"Texture as PNG", "Texture png", "Texture"},
        {"Texture as BMP", "Texture bmp", "Texture"},
        {"Music", "Music music", "Music"},
        {"Map", "Level t3d", "Level"},
        {"C++ headers", "Class h", "Class"},
        {"class", "class ", "class"},
        {"Polys", "Polys ", "Polys"},
        {"", " ", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.type);
        EXPECT_EQ(ComposeExportCommandLine("G", "My Pkg.u", c.type, "D x"),
                  tool + "\"My Pkg.u\" " + c.arguments + " \"D x\"");
        EXPECT_EQ(DefaultDestinationUnder("G", "Pkg", c.type),
                  "G" + std::string(1, PathDelim) + "Pkg" + PathDelim + c.lastFolder);
    }
    // Neither name has a blank here: the package goes without quotes, while the destination keeps
    // them.
    EXPECT_EQ(ComposeExportCommandLine("G", "Pkg.u", "Class", "D"), tool + "Pkg.u Class uc \"D\"");
    int listed = 0;
    // Counts the table's types that have a case above, so a type added to ExportTypes without one
    // makes this number fall short.
    for (const TExportType& type : ExportTypes)
        listed += std::any_of(std::begin(cases), std::end(cases), [&](const TCase& c) { return c.type == type.Name; });
    EXPECT_EQ(listed, ExportTypeCount) << "a type of the table is missing above";
}

// A quote in a folder's name, or a backslash before the closing quote (the
// folder chooser gives a drive's root as X:\), is escaped, so that the line
// reads back as exactly the row's folder.
TEST(ExportCommandLine, TheDestinationReadsBackAsItStands) {
    const std::string tool = std::string("G") + PathDelim + "System" + PathDelim + "ucc batchexport Pkg.u Class uc ";
    struct TCase {
        std::string destination, quoted;
    };
    const TCase cases[] = {
        {"X:\\", "\"X:\\\\\""},
        {"C:\\out\\", "\"C:\\out\\\\\""},
        {"/games/UT \"GOTY\"/Core/Class", "\"/games/UT \\\"GOTY\\\"/Core/Class\""},
        {"D x", "\"D x\""},
        {"a\\b", "\"a\\b\""},
    };
    for (const TCase& c : cases) {
        const std::string line = ComposeExportCommandLine("G", "Pkg.u", "Class", c.destination);
        EXPECT_EQ(line, tool + c.quoted);
        // Cuts off the tool's path, which has no blank in it here. What is left splits into
        // batchexport, Pkg.u, Class, uc and the destination, hence the five below.
        const std::vector<std::string> arguments = SplitArguments(line.substr(line.find(' ') + 1));
        ASSERT_EQ(arguments.size(), 5u) << line;
        EXPECT_EQ(arguments.back(), c.destination) << line;
    }
}

TEST_F(PackageExportTest, LogHoldsCommandLineAndToolOutputLineForLine) {
    const std::string destination = FDir.File("Out");
    const TLines progress = {"Loading Pkg.u... 0%", "Loading Pkg.u... 50%", "Loading Pkg.u... 100%"};
    const TLines banner = {"=======================================", "ucc stand-in: batch export for tests",
                           "======================================="};
    const auto bannerAnd = [&](const TLines& more) {
        TLines lines = banner;
        lines.insert(lines.end(), more.begin(), more.end());
        return lines;
    };
    struct TCase {
        const char* what;
        std::map<std::string, std::string> environment;
        TLines toolLines;
        std::string result;
    };
    // The expected lines are the same for CR LF, LF, CR and mixed line ends and for either output
    // stream. The result does not hang on the exit code alone: code 3 fails in spite of a success
    // line, and the unknown commandlet fails although the tool ends with 0. Where the tool printed
    // several lines about a failure, the first of them is the reason given.
    const TCase cases[] = {
        {"crlf", {}, StandinExportLines("Class", "uc", destination, 3), "Exported 3"},
        {"lf", {{"UCC_STANDIN_EOL", "lf"}}, StandinExportLines("Class", "uc", destination, 3), "Exported 3"},
        {"cr", {{"UCC_STANDIN_EOL", "cr"}}, StandinExportLines("Class", "uc", destination, 3), "Exported 3"},
        {"mixed line ends",
         {{"UCC_STANDIN_EOL", "mixed"}, {"UCC_STANDIN_LINES", "7"}},
         StandinExportLines("Class", "uc", destination, 7),
         "Exported 7"},
        {"standard error only",
         {{"UCC_STANDIN_STREAMS", "err"}},
         StandinExportLines("Class", "uc", destination, 3),
         "Exported 3"},
        {"both streams interleaved",
         {{"UCC_STANDIN_STREAMS", "both"}, {"UCC_STANDIN_LINES", "6"}},
         StandinExportLines("Class", "uc", destination, 6),
         "Exported 6"},
        {"progress ending in bare CR",
         {{"UCC_STANDIN_PROGRESS", "1"}},
         StandinExportLines("Class", "uc", destination, 3, progress),
         "Exported 3"},
        {"no output", {{"UCC_STANDIN_SILENT", "1"}}, {}, "Nothing exported"},
        {"no objects",
         {{"UCC_STANDIN_LINES", "0"}},
         StandinExportLines("Class", "uc", destination, 0),
         "Nothing exported"},
        {"warnings",
         {{"UCC_STANDIN_WARNINGS", "2"}, {"UCC_STANDIN_LINES", "1"}},
         bannerAnd({"Exported Class Object0 to " + destination + "/Object0.uc", "Success - 0 error(s), 2 warning(s)"}),
         "Exported 1, 2 warnings"},
        {"non-zero exit",
         {{"UCC_STANDIN_EXIT", "3"}},
         StandinExportLines("Class", "uc", destination, 3),
         "Failed: exit code 3"},
        {"a missing file",
         {{"UCC_STANDIN_FAIL", "1"}},
         bannerAnd({"Failed to load 'Pkg.u': Can't find file 'Pkg.u'"}),
         "Failed: Failed to load 'Pkg.u': Can't find file 'Pkg.u'"},
        {"a package that does not load",
         {{"UCC_STANDIN_FAIL", "load"}},
         bannerAnd({"Failed loading package Pkg.u", "Exiting due to error"}),
         "Failed: Failed loading package Pkg.u"},
        {"a crash caught by the tool",
         {{"UCC_STANDIN_FAIL", "gpf"}},
         bannerAnd({"General protection fault!",
                    "History: UObject::LoadPackage <- UBatchExportCommandlet::Main <- main", "Exiting due to error"}),
         "Failed: General protection fault!"},
        {"an assertion",
         {{"UCC_STANDIN_FAIL", "assert"}},
         bannerAnd({"Assertion failed: Linker [File:UnObj.cpp] [Line: 731]",
                    "History: UObject::GetPackageLinker <- main", "Exiting due to error"}),
         "Failed: Assertion failed: Linker [File:UnObj.cpp] [Line: 731]"},
        {"an unknown commandlet, exit code 0",
         {{"UCC_STANDIN_FAIL", "commandlet"}},
         bannerAnd({"Commandlet batchexport not found"}),
         "Failed: Commandlet batchexport not found"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The comparison below covers the whole file, so the lines of the case before must not be
        // in it.
        FActivity.OpenLog(LogName());
        TEnvOverrides environment(c.environment);
        EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", destination, Work()).Text(), c.result);
        EXPECT_EQ(LogLines(),
                  ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", destination),
                              c.toolLines));
        ExpectNothingLeft();
    }
}

// What the current tool prints when an object or the package does not
// export, and what it exports of maps, through the whole step.
TEST_F(PackageExportTest, EachOfTheToolsMessagesComesToItsOutcome) {
    TEnvOverride writeFiles("UCC_STANDIN_WRITE_FILES", "1");
    const std::string out = FDir.File("Out");
    struct TCase {
        const char* What;
        std::map<std::string, std::string> Environment;
        // Text is the short form on one line. For a failure FullText puts the reason on lines of
        // its own and adds the exit code and, where some objects did come out, their number.
        std::string Type, Text, FullText;
    };
    // A fault in Object1 leaves two of three objects exported and an exit code of 0, and the
    // package still counts as failed. A source-stripped class is just a warning, so there all
    // three count. With an older tool PNG fails with a reason that names the patch it needs, while
    // BMP goes through.
    const TCase cases[] = {
        {"an object not exported among others",
         {{"UCC_STANDIN_OBJECT_FAULT", "cantexport"}},
         "Texture as BMP",
         "Failed: Can't export Object1 to file " + out + "/Object1.bmp",
         "Failed:\nCan't export Object1 to file " + out + "/Object1.bmp\nexit code 0\n2 objects exported"},
        {"a folder the tool cannot make",
         {{"UCC_STANDIN_FAIL", "mkdir"}},
         "Class",
         "Failed: Failed to make directory " + out,
         "Failed:\nFailed to make directory " + out + "\nexit code 1"},
        {"a class the tool does not know",
         {{"UCC_STANDIN_FAIL", "class"}},
         "Sound",
         "Failed: Failed to find object 'Class Sound'",
         "Failed:\nFailed to find object 'Class Sound'\nexit code 1"},
        {"a procedural texture",
         {{"UCC_STANDIN_OBJECT_FAULT", "mips"}},
         "Texture",
         "Failed: Unable to export texture: Object1 (Empty Mips and CompMips)!",
         "Failed:\nUnable to export texture: Object1 (Empty Mips and CompMips)!\nexit code 0\n2 objects exported"},
        {"a format PCX cannot take",
         {{"UCC_STANDIN_OBJECT_FAULT", "format"}},
         "Texture",
         "Failed: Unable to export Format: BGRA8 as PCX!",
         "Failed:\nUnable to export Format: BGRA8 as PCX!\nexit code 0\n2 objects exported"},
        {"a texture PNG cannot take",
         {{"UCC_STANDIN_OBJECT_FAULT", "png"}},
         "Texture as PNG",
         "Failed: Unable to export file to PNG",
         "Failed:\nUnable to export file to PNG\nexit code 0\n2 objects exported"},
        {"PNG from a tool before 469c",
         {{"UCC_STANDIN_BEFORE_469C", "1"}},
         "Texture as PNG",
         "Failed: this version of the game's tool cannot export Texture as PNG; the game's patch 469c and later can",
         "Failed:\nthis version of the game's tool cannot export Texture as PNG; the game's patch 469c and later can\n"
         "Can't export Object0 to file " +
             out + "/Object0.png\nexit code 1"},
        {"BMP from a tool before 469c",
         {{"UCC_STANDIN_BEFORE_469C", "1"}},
         "Texture as BMP",
         "Exported 3",
         "Exported 3"},
        {"a source-stripped class",
         {{"UCC_STANDIN_OBJECT_FAULT", "stripped"}},
         "Class",
         "Exported 3, 1 warning",
         "Exported 3, 1 warning\nObject1 appears to be a source-stripped class. The exported source code will be "
         "empty"},
        {"a map's level", {}, "Map", "Exported 1", "Exported 1"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Clears the files of the case before, so each export starts without a destination folder.
        fs::remove_all(out);
        TEnvOverrides environment(c.Environment);
        const TExportOutcome outcome = FExporter.ExportPackage("Pkg.u", c.Type, out, Work());
        EXPECT_EQ(outcome.Text(), c.Text);
        EXPECT_EQ(outcome.FullText(), c.FullText);
        ExpectNothingLeft();
    }
    // Works because the map is the last case: any case after it would have removed the folder
    // again.
    EXPECT_TRUE(fs::exists(fs::path(out) / "MyLevel.t3d"));
}

// Songs, whatever extension the tool was given, are named by their data after it ran.
TEST_F(PackageExportTest, MusicIsNamedByItsDataOnceTheToolHasRun) {
    const std::string out = FDir.File("Out");
    // Five songs with one kind of data each, numbered in this order: Object0 is "it", Object3
    // "mod", and Object4 has data that fits no known kind.
    TEnvOverrides environment({{"UCC_STANDIN_WRITE_FILES", "1"}, {"UCC_STANDIN_MUSIC", "it,xm,s3m,mod,raw"}});
    fs::create_directories(out);
    // Takes the name that Object0.music would get. The user's file must survive, so that song
    // keeps its first name.
    WriteFileBytes(out + PathDelim + "Object0.it", "a song of the user's");

    // The two songs that are not renamed count as exported all the same.
    EXPECT_EQ(FExporter.ExportPackage("Pkg.umx", "Music", out, Work()).Text(), "Exported 5");

    const TLines log = LogLines();
    // The search from the end finds the closing rule first. The base() of a reverse iterator
    // points one past the element, so rule.base() to the end is exactly what was logged after the
    // tool's output.
    const auto rule = std::find(log.rbegin(), log.rend(), Rule);
    ASSERT_NE(rule, log.rend());
    const std::string d = out + "/";
    EXPECT_EQ(TLines(rule.base(), log.end()),
              TLines({"Not renamed " + d + "Object0.music: " + d + "Object0.it is there already.",
                      "Renamed " + d + "Object1.music to " + d + "Object1.xm: its data is a FastTracker 2 module.",
                      "Renamed " + d + "Object2.music to " + d + "Object2.s3m: its data is a Scream Tracker 3 module.",
                      "Renamed " + d + "Object3.music to " + d + "Object3.mod: its data is a ProTracker module.",
                      "Not renamed " + d + "Object4.music: its data is of no tracker's kind known here."}));
    EXPECT_EQ(ReadFileBytes(out + PathDelim + "Object0.it"), "a song of the user's");
    for (const char* left : {"Object0.music", "Object4.music"}) EXPECT_TRUE(fs::exists(fs::path(out) / left)) << left;
    ExpectNothingLeft();
}

// A tool that crashes leaves its output up to the crash in the log, then one
// error line that names the signal, and the package counts as failed.
TEST_F(PackageExportTest, ToolEndedByASignalIsLoggedAsAnErrorAndFails) {
    TROVASK_LINUX_ONLY("Windows ends no process by a signal");
    const std::string destination = FDir.File("Out");
    TEnvOverrides environment({{"UCC_STANDIN_SIGNAL", "11"}, {"UCC_STANDIN_LINES", "2"}});
    const TExportOutcome outcome = FExporter.ExportPackage("Pkg.u", "Class", destination, Work());

    EXPECT_EQ(outcome.Text(), "Failed: ended by signal SIGSEGV (Segmentation fault)");
    TLines expected = ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", destination),
                                  StandinExportLines("Class", "uc", destination, 2));
    // Comes after the closing rule, so the tool's own words and the export's remark on them stay
    // apart.
    expected.push_back("- Error occured: The tool was ended by signal SIGSEGV (Segmentation fault).");
    EXPECT_EQ(LogLines(), expected);
    ExpectNothingLeft();
}

// The window is kept alive while the tool runs, not before it starts or after it ended.
TEST_F(PackageExportTest, KeepsTheWindowAliveWhileTheToolRuns) {
    // Long enough that the export has to wait for the tool and keeps the window alive at least
    // once.
    TEnvOverride sleep("UCC_STANDIN_SLEEP_MS", "300");
    const std::string destination = FDir.File("Out");
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", destination);
    std::vector<TLines> logAtKeepAlive;
    // Keeps a copy of the log as it stands at each keep-alive; the copies tell afterwards at which
    // stage of the export the calls came.
    FView.OnKeepAlive = [&] { logAtKeepAlive.push_back(LogLines()); };

    EXPECT_FALSE(FExporter.ExportPackage("Pkg.u", "Class", destination, Work()).Failed());

    ASSERT_FALSE(logAtKeepAlive.empty()) << "the step waited for the tool without keeping the window alive";
    // The command line is logged before the tool starts and the output after it has ended. A
    // keep-alive before the start would find fewer lines here, and one after the output was logged
    // would find more.
    for (const TLines& log : logAtKeepAlive) EXPECT_EQ(log, TLines({"", "Command Line:", "  " + commandLine}));
    EXPECT_EQ(LogLines(), ExpectedLog(commandLine, StandinExportLines("Class", "uc", destination, 3)));
    ExpectNothingLeft();
}

// A stop asked for while the tool still runs gives "Stopped" and the output
// so far; one that comes after the tool has ended, while the window was
// kept alive, leaves the package what the tool made of it.
TEST_F(PackageExportTest, OnlyAStopWhileTheToolRunsMakesThePackageStopped) {
    const std::string destination = FDir.File("Out");
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", destination);
    struct TCase {
        const char* What;
        const char* ToolSleepMs;
        std::function<void()> AtFirstKeepAlive;
        std::string Result;
    };
    // In the first case the tool would sleep for a minute, so the stop has to cut it short. In the
    // second it sleeps 150 ms while the keep-alive handler blocks for 1500 ms, so the tool is over
    // by the time the request can be seen.
    const TCase cases[] = {
        {"stopped while it runs", "60000", [] {}, "Stopped"},
        {"stopped after it ended", "150",
         [] { std::this_thread::sleep_for(std::chrono::milliseconds(1500)); }, "Exported 3"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        FActivity.OpenLog(LogName());
        // The case before left the request standing, and the handler below takes it as a sign that
        // it has done its work.
        FView.Stop = false;
        TEnvOverride sleep("UCC_STANDIN_SLEEP_MS", c.ToolSleepMs);
        FView.OnKeepAlive = [&] {
            // The flag doubles as a memory of the first keep-alive, so the delay happens once in
            // each case.
            if (FView.Stop) return;
            c.AtFirstKeepAlive();
            FView.Stop = true;
        };
        EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", destination, Work()).Text(), c.Result);
        EXPECT_EQ(LogLines(), ExpectedLog(commandLine, StandinExportLines("Class", "uc", destination, 3)));
        ExpectNothingLeft();
    }
}

// A stopped package reads "Stopped" even when its output cannot be read back:
// a process that dropped its environment escapes the stop and still holds
// the capture file.
TEST_F(PackageExportTest, AStoppedPackageStaysStoppedWhenItsOutputCannotBeRead) {
    TROVASK_LINUX_ONLY("the tool is a shell script");
    fs::remove(FToolFile);
    WriteFileBytes(ToolPath(), "#!/bin/sh\n'" + std::string(TROVASK_STANDIN) +
                                   "' \"$@\"\nenv -i setsid sleep 2 &\nexec sleep 60\n");
    fs::permissions(ToolPath(), fs::perms::owner_all);
    // The request comes with the sixth keep-alive, which gives the script time to print and to
    // start its background process.
    FView.OnKeepAlive = [&] { FView.Stop = FView.KeepAlives > 5; };
    EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Text(), "Stopped");
    const TLines lines = LogLines();
    // The layout is that of ExpectCaptureReadFailureLogged: the log breaks off after the opening
    // rule and the error follows.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[5].rfind("- Error occured: Cannot open file " + FInstallation.FInstalledPath + "IB", 0), 0u)
        << lines[5];
    // Waits at most 5 s, 500 times 10 ms, for the escaped process to let go of the capture file
    // after its two seconds. Without the wait the next check would count its open descriptor.
    for (int i = 0; i < 500 && CountOpenFiles((FDir.Path() / "Installed").string()) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, MissingToolIsReportedInTheLog) {
    fs::remove(FToolFile);
    EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Sound", "out", Work()).Failed());
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Sound", "out");
    // There is no "ucc output:" part, since no tool ran. The same error number is expected on
    // Linux, although the text speaks of Win32.
    EXPECT_EQ(LogLines(), TLines({"", "Command Line:", "  " + commandLine,
                                  "- Error occured: Unable to execute the process.  Win32 error code: 2"}));
    ExpectNothingLeft();
}

// The destination is made with its parents before the tool runs, a relative
// one in the tool's working folder.
TEST_F(PackageExportTest, TheDestinationFolderIsMadeBeforeTheToolRuns) {
    TEnvOverride writeFiles("UCC_STANDIN_WRITE_FILES", "1");
    const std::string nested = FDir.File("Out") + PathDelim + "Botpack" + PathDelim + "Class";
    // One absolute destination whose parents are missing too, and one relative name that has to
    // end up below Work, the folder given to the export.
    for (const std::string& destination : {nested, std::string("Relative")}) {
        SCOPED_TRACE(destination);
        EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", destination, Work()).Text(), "Exported 3");
        const fs::path made = fs::path(destination).is_relative() ? fs::path(Work()) / destination : fs::path(nested);
        // Object2 is the last of the three objects, so its presence means that the tool could
        // write until its end.
        EXPECT_TRUE(fs::exists(made / "Object2.uc")) << "the tool found no folder to write into";
    }
    ExpectNothingLeft();
}

// The folders made for a package whose export failed go again as far as they
// are empty; a folder that was there before, or that holds anything, stays.
TEST_F(PackageExportTest, FoldersMadeForAFailedExportGoAgainWhenEmpty) {
    const fs::path out = FDir.Path() / "Out";
    const fs::path nested = out / "Botpack" / "Class";
    struct TCase {
        const char* What;
        std::optional<std::string> Failure; // UCC_STANDIN_FAIL
        bool OutWasThere;                   // with a file of the user's in it
        std::vector<fs::path> Kept, Gone;
    };
    const TCase cases[] = {
        {"a failed export into new folders", "load", false, {}, {out}},
        {"a failed export below a folder that was there", "gpf", true, {out / "mine.txt"}, {out / "Botpack"}},
        {"an export that did not fail", std::nullopt, false, {nested}, {}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(out);
        if (c.OutWasThere) {
            fs::create_directories(out);
            WriteFileBytes((out / "mine.txt").string(), "the user's\n");
        }
        TEnvOverride failure("UCC_STANDIN_FAIL", c.Failure);
        EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", nested.string(), Work()).Failed(), c.Failure.has_value());
        for (const fs::path& kept : c.Kept) EXPECT_TRUE(fs::exists(kept)) << kept;
        for (const fs::path& gone : c.Gone) EXPECT_FALSE(fs::exists(gone)) << gone;
    }
    ExpectNothingLeft();
}

// A destination that cannot be made is logged with the reason; the tool does not run.
TEST_F(PackageExportTest, ADestinationThatCannotBeMadeFailsWithoutRunningTheTool) {
    const std::string reportName = FDir.File("report.txt");
    TEnvOverride reportTo("UCC_STANDIN_REPORT", reportName);
    // A plain file stands where the destination's parent folder would have to be, so no folder can
    // be made below it.
    WriteFileBytes(FDir.File("plain-file"), "");
    const std::string destination = FDir.File("plain-file") + PathDelim + "Class";

    const TExportOutcome outcome = FExporter.ExportPackage("Pkg.u", "Class", destination, Work());

    EXPECT_TRUE(outcome.Failed());
    const std::string error = "Unable to create the folder " + destination + ": ";
    EXPECT_EQ(outcome.Reason.rfind(error, 0), 0u) << outcome.Reason;
    // The system's own explanation follows the fixed beginning. Its wording is not compared, only
    // that there is one.
    EXPECT_GT(outcome.Reason.size(), error.size()) << "the reason is missing";
    const TLines lines = LogLines();
    // Heading, command line and the error, with no output part, since the export ends before the
    // tool.
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(TLines(lines.begin(), lines.begin() + 3),
              TLines({"", "Command Line:",
                      "  " + ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", destination)}));
    EXPECT_EQ(lines[3], "- Error occured: " + outcome.Reason);
    EXPECT_FALSE(fs::exists(reportName)) << "the tool ran";
    ExpectNothingLeft();
}

// What runs for the logged <game>/System/ucc on each way the game is laid
// out, with a game folder whose name has a blank and, beside it, a program
// named by the part before that blank.
TEST_F(PackageExportTest, ToolRunsFromEachLayoutUnderItsLoggedName) {
    TROVASK_LINUX_ONLY("the layouts are the game's Linux ones, the tools shell scripts");
    const std::string ran = FDir.File("ran.txt");
    // A tool file: notes which file ran, then is the stand-in.
    const auto writeTool = [&](const fs::path& file, const std::string& name) {
        fs::create_directories(file.parent_path());
        WriteFileBytes(file.string(), "#!/bin/sh\necho '" + name + "' >> '" + ran + "'\nexec '" +
                                          std::string(TROVASK_STANDIN) + "' \"$@\"\n");
        fs::permissions(file, fs::perms::owner_all);
    };
    // A start that split the unquoted path at its blank would run this file in place of
    // ".../Unreal Tournament 1/System/ucc", and the note in ran.txt would give it away.
    writeTool(FDir.Path() / "Unreal", "the program before the blank");

    const std::string ucc = "System/ucc", amd64 = "System64/ucc-bin-amd64", arm64 = "SystemARM64/ucc-bin-arm64",
                      x86 = "System/ucc-bin-x86", uccBin = "System/ucc-bin";
    enum TKind { Tool, PlainFile, Folder };
    struct TFile {
        std::string Name;
        TKind Kind;
    };
    struct TCase {
        const char* What;
        TMachine Machine;
        std::vector<TFile> Files;
        // The one tool that must have run, named relative to the game folder. It is compared with
        // the whole of ran.txt, so a further start of any of these tools fails the case.
        std::string Runs;
    };
    // A name that is there but cannot be run, be it a plain file or a folder at System/ucc, is
    // passed over for the next candidate. Tools built for another machine are passed over in the
    // same way, as with ucc-bin-arm64 on x86-64.
    const TCase cases[] = {
        {"the user's own System/ucc", TMachine::X86_64, {{ucc, Tool}}, ucc},
        {"current patch, x86-64", TMachine::X86_64, {{amd64, Tool}}, amd64},
        {"current patch, ARM64", TMachine::Arm64, {{arm64, Tool}}, arm64},
        {"current patch, 32-bit x86", TMachine::X86, {{x86, Tool}, {uccBin, Tool}}, x86},
        {"32-bit tool on x86-64 without the 64-bit one", TMachine::X86_64, {{x86, Tool}, {uccBin, Tool}}, x86},
        {"older port, other machine", TMachine::Other, {{x86, Tool}, {uccBin, Tool}}, uccBin},
        {"older port with a ucc script", TMachine::Other, {{ucc, Tool}, {uccBin, Tool}}, ucc},
        {"System/ucc first of all", TMachine::X86_64, {{ucc, Tool}, {amd64, Tool}, {uccBin, Tool}}, ucc},
        {"native x86-64 before ucc-bin", TMachine::X86_64, {{amd64, Tool}, {arm64, Tool}, {uccBin, Tool}}, amd64},
        {"native ARM64 before ucc-bin", TMachine::Arm64, {{amd64, Tool}, {arm64, Tool}, {uccBin, Tool}}, arm64},
        {"ARM64 tool on x86-64", TMachine::X86_64, {{arm64, Tool}, {uccBin, Tool}}, uccBin},
        {"x86-64 tool on ARM64", TMachine::Arm64, {{amd64, Tool}, {uccBin, Tool}}, uccBin},
        {"System/ucc not executable", TMachine::X86_64, {{ucc, PlainFile}, {amd64, Tool}}, amd64},
        {"System/ucc a folder", TMachine::Arm64, {{ucc, Folder}, {uccBin, Tool}}, uccBin},
    };
    int layout = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const fs::path game = FDir.Path() / ("Unreal Tournament " + std::to_string(++layout));
        for (const TFile& file : c.Files) {
            const fs::path path = game / file.Name;
            fs::create_directories(path.parent_path());
            if (file.Kind == Tool) writeTool(path, file.Name);
            if (file.Kind == PlainFile) WriteFileBytes(path.string(), "#!/bin/sh\n");
            if (file.Kind == Folder) fs::create_directory(path);
        }
        FInstallation.FGameFolder = game.string();
        FActivity.OpenLog(LogName());
        // The tools append to this file, so the notes of the case before have to go first.
        fs::remove(ran);

        // The machine is fixed when an exporter is built, so each case needs one of its own.
        TPackageExporter exporter(FInstallation, FActivity, FView, c.Machine);
        EXPECT_FALSE(exporter.ExportPackage("Pkg.u", "Class", "out", Work()).Failed());
        EXPECT_EQ(ReadFileBytes(ran), c.Runs + "\n");
        // Whichever file ran, the logged command line names System/ucc, and it is the same text
        // ComposeExportCommandLine gives.
        EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(game.string(), "Pkg.u", "Class", "out"),
                                          StandinExportLines("Class", "uc", "out", 3)));
        ExpectNothingLeft();
    }
}

// A file named by the game folder's part before a blank is never run for the tool.
TEST_F(PackageExportTest, FileBeforeABlankInTheGameFolderIsNotRun) {
    const fs::path game = FDir.Path() / "Unreal Tournament";
    fs::create_directories(game / "System");
    const fs::path tool = InstallStandin(game / "System" / "ucc");
    fs::path decoy = FDir.Path() / "Unreal";
    // Where the installed tool has an extension the decoy gets the same one, because Windows can
    // add .exe itself when it tries the part of a path before a blank.
    decoy += tool.extension();
    // Holds no program, so an attempt to run it would make the export fail instead of passing
    // unnoticed.
    WriteFileBytes(decoy.string(), "not a program");
    FInstallation.FGameFolder = game.string();
    EXPECT_FALSE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Failed());
    EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(game.string(), "Pkg.u", "Class", "out"),
                                      StandinExportLines("Class", "uc", "out", 3)));
    ExpectNothingLeft();
}

// A game folder with only the game's Windows tool: it runs through Wine, from
// the same working folder with the same arguments, under the logged name; also
// when no Wine process runs yet, whose server and services then live on. It
// runs in the prefix WINEPREFIX names, or for a Steam copy in its Proton
// prefix, never in the default one of the user's home.
TEST_F(PackageExportTest, WindowsOnlyGameRunsThroughWine) {
    TROVASK_LINUX_ONLY("Wine runs the game's Windows tool on Linux");
    const fs::path standin = TROVASK_WINDOWS_STANDIN, prefix = TROVASK_WINDOWS_WINEPREFIX;
    if (!fs::exists(standin) || !fs::exists(prefix / "drive_c") || std::string(TROVASK_LINUX_WINE).empty())
        GTEST_SKIP() << "needs Wine and the Windows build (scripts/test.sh's Windows stage) with its Wine prefix";
    fs::remove(ToolPath());
    fs::copy_file(standin, FDir.Path() / "Game" / "System" / "UCC.exe");
    const std::string steamapps = FDir.File("SteamLibrary/steamapps"),
                      steamGame = steamapps + "/common/Unreal Tournament";
    fs::create_directories(steamGame + "/System");
    fs::copy_file(standin, steamGame + "/System/UCC.exe");
    fs::create_directories(steamapps + "/compatdata/13240");
    // A link puts the ready prefix where a Steam copy's prefix is looked for, so the second case
    // uses it without WINEPREFIX.
    fs::create_directory_symlink(prefix, steamapps + "/compatdata/13240/pfx");
    fs::create_directories(FDir.Path() / "bin");
    // As the distributions' wine command does, a script starts Wine's loader.
    WriteFileBytes(FDir.File("bin/wine"), "#!/bin/sh\nexec '" + std::string(TROVASK_LINUX_WINE) + "' \"$@\"\n");
    fs::permissions(FDir.Path() / "bin" / "wine", fs::perms::owner_all);
    // PATH leads to the script just written before any wine of the system. HOME points into the
    // temporary folder, so a start that fell back to Wine's default prefix would leave its .wine
    // there, for the loop to find, and not in the user's own home.
    TEnvOverrides environment({{"PATH", FDir.File("bin") + ":/usr/bin:/bin"},
                               {"HOME", FDir.File("home")},
                               {"WINEDEBUG", "-all"},
                               {"UCC_STANDIN_WRITE_FILES", "1"}});
    fs::create_directories(FDir.Path() / "home");
    struct TCase {
        const char* What;
        std::string Game;
        std::optional<std::string> WinePrefix;
    };
    const TCase cases[] = {
        {"in the prefix WINEPREFIX names", FDir.File("Game"), prefix.string()},
        {"a Steam copy in its Proton prefix", steamGame, std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove(LogName());
        fs::remove_all(FDir.Path() / "Work" / "out");
        fs::create_directories(FDir.Path() / "Work" / "out");
        TEnvOverride winePrefix("WINEPREFIX", c.WinePrefix);
        FInstallation.FGameFolder = c.Game;

        // FExporter was built before PATH led to this wine, so a new exporter is made under the
        // changed environment.
        TPackageExporter exporter(FInstallation, FActivity, FView);
        EXPECT_EQ(exporter.ExportPackage("Pkg.u", "Sound", "out", Work()).Text(), "Exported 3");
        // The log is the same as for a Linux tool: it shows the command line with System/ucc and
        // no trace of Wine.
        EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(c.Game, "Pkg.u", "Sound", "out"),
                                          StandinExportLines("Sound", "wav", "out", 3)));
        for (const char* object : {"Object0.wav", "Object1.wav", "Object2.wav"})
            EXPECT_TRUE(fs::exists(FDir.Path() / "Work" / "out" / object)) << object;
        EXPECT_FALSE(fs::exists(FDir.Path() / "home" / ".wine"));
        ExpectNothingLeft();
    }
}

// A Steam copy's tool and Wine's session before it run in the copy's Proton
// prefix, unless WINEPREFIX names one; the log's command line is the same.
TEST_F(PackageExportTest, SteamCopyRunsThroughWineInItsProtonPrefix) {
    TROVASK_LINUX_ONLY("Wine runs the game's Windows tool on Linux");
    const std::string steamapps = FDir.File("SteamLibrary/steamapps"), game = steamapps + "/common/Unreal Tournament",
                      proton = steamapps + "/compatdata/13240/pfx", calls = FDir.File("wine-calls.txt");
    fs::create_directories(game + "/System");
    fs::create_directories(proton);
    WriteFileBytes(game + "/System/UCC.exe", "MZ");
    // A wine that notes the prefix it runs in and what it runs, and runs the stand-in for the tool.
    fs::create_directories(FDir.Path() / "bin");
    WriteFileBytes(FDir.File("bin/wine"), "#!/bin/sh\necho \"${WINEPREFIX-unset} $(basename \"$1\")\" >>'" + calls +
                                              "'\n[ \"$1\" = cmd ] && exit 0\nshift\nexec '" + TROVASK_STANDIN +
                                              "' \"$@\"\n");
    fs::permissions(FDir.Path() / "bin" / "wine", fs::perms::owner_all);
    FInstallation.FGameFolder = game;
    fs::create_directories(FDir.Path() / "Work" / "out");
    const std::string mine = FDir.File("my-prefix");
    // The first round leaves WINEPREFIX unset and expects the Proton prefix, the second names a
    // prefix of the user's and expects that one.
    for (const std::optional<std::string>& winePrefix : {std::optional<std::string>(), std::optional(mine)}) {
        SCOPED_TRACE(winePrefix.value_or("WINEPREFIX unset"));
        fs::remove(LogName());
        fs::remove(calls);
        TEnvOverride prefixOverride("WINEPREFIX", winePrefix);
        TEnvOverride path("PATH", FDir.File("bin") + ":/usr/bin:/bin");

        TPackageExporter exporter(FInstallation, FActivity, FView);
        EXPECT_EQ(exporter.ExportPackage("Pkg.u", "Sound", "out", Work()).Text(), "Exported 3");
        EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(game, "Pkg.u", "Sound", "out"),
                                          StandinExportLines("Sound", "wav", "out", 3)));
        const std::string runsIn = winePrefix.value_or(proton);
        // Exactly two calls in this order: cmd for the session, then the tool, both in the same
        // prefix. A session started in another prefix would be of no use to the tool.
        EXPECT_EQ(ReadFileBytes(calls), runsIn + " cmd\n" + runsIn + " UCC.exe\n");
        ExpectNothingLeft();
    }
}

// A Windows-only game with a Wine of our own: a script that notes each start
// of Wine's session (which takes as long as FAKE_WINE_SESSION_S says) and
// otherwise runs the stand-in in place of the game's Windows tool.
class WineSessionTest : public PackageExportTest {
protected:
    // The base's SetUp comes first, because it makes the folders and installs the Linux tool that
    // is then removed. With only UCC.exe left, the game can be started through Wine alone.
    void SetUp() override {
        PackageExportTest::SetUp();
        fs::remove(FToolFile);
        WriteFileBytes(FDir.File("Game/System/UCC.exe"), "MZ");
        WriteFileBytes(Wine(), "#!/bin/sh\nif [ \"$1\" = cmd ]; then echo \"$*\" >> '" + Sessions() +
                                   "'; exec sleep \"${FAKE_WINE_SESSION_S:-0}\"; fi\nshift\nexec '" +
                                   std::string(TROVASK_STANDIN) + "' \"$@\"\n");
        fs::permissions(Wine(), fs::perms::owner_all);
    }
    // Handed to the exporter's constructor by these tests, so the search through PATH plays no
    // part in them.
    std::string Wine() const { return FDir.File("wine"); }
    std::string Sessions() const { return FDir.File("sessions.txt"); }
    std::string SessionsStarted() const { return fs::exists(Sessions()) ? ReadFileBytes(Sessions()) : ""; }
    std::string CommandLine(const std::string& package) const {
        return ComposeExportCommandLine(FInstallation.FGameFolder, package, "Class", "out");
    }
};

// Wine's session is started once a run, before the first package's tool.
TEST_F(WineSessionTest, StartsOnceARun) {
    TROVASK_LINUX_ONLY("Wine runs the game's Windows tool on Linux");
    TPackageExporter exporter(FInstallation, FActivity, FView, ThisMachine(), Wine());
    // The notes pile up over both rounds: one line after the first run and two after the second,
    // although each run exports two packages.
    for (const char* sessions : {"cmd /c exit\n", "cmd /c exit\ncmd /c exit\n"}) {
        // Makes the next export start a session again. Within a run the second package finds it
        // started and adds no line.
        exporter.BeginRun();
        for (const char* package : {"One.u", "Two.u"})
            EXPECT_EQ(exporter.ExportPackage(package, "Class", "out", Work()).Text(), "Exported 3") << package;
        EXPECT_EQ(SessionsStarted(), sessions);
    }
    ExpectNothingLeft();
}

// While Wine starts its session the window is kept alive, and a stop ends
// the start at once; the tool does not run.
TEST_F(WineSessionTest, AStopWhileTheSessionStartsEndsItAndTheToolDoesNotRun) {
    TROVASK_LINUX_ONLY("Wine runs the game's Windows tool on Linux");
    // Far longer than the test should take, so it is the stop that ends the session's start.
    TEnvOverride hang("FAKE_WINE_SESSION_S", "20");
    const std::string reportName = FDir.File("report.txt");
    TEnvOverride reportTo("UCC_STANDIN_REPORT", reportName);
    // Asks for the stop once the script has noted its call, so the request falls into the
    // session's start and not before it.
    FView.OnKeepAlive = [&] { FView.Stop = fs::exists(Sessions()); };
    TPackageExporter exporter(FInstallation, FActivity, FView, ThisMachine(), Wine());
    exporter.BeginRun();
    EXPECT_EQ(exporter.ExportPackage("Pkg.u", "Class", "out", Work()).Text(), "Stopped");
    // The log breaks off after the command line: no output part, as no tool ran, and no error
    // line, as a stop is not a failure.
    EXPECT_EQ(LogLines(), TLines({"", "Command Line:", "  " + CommandLine("Pkg.u")}));
    EXPECT_FALSE(fs::exists(reportName)) << "the tool ran";
    ExpectNothingLeft();
}

// A session that does not start in time is given up with a line in the log,
// and the tool runs without it.
TEST_F(WineSessionTest, ASessionThatDoesNotStartInTimeIsGivenUpAndSaidSo) {
    TROVASK_LINUX_ONLY("Wine runs the game's Windows tool on Linux");
    TEnvOverride hang("FAKE_WINE_SESSION_S", "20");
    // The last argument is the time the session may take, in milliseconds: 1000 gives the "1 s" of
    // the logged line. The script would need 20 s, so the limit is sure to be reached first.
    TPackageExporter exporter(FInstallation, FActivity, FView, ThisMachine(), Wine(), 1000);
    exporter.BeginRun();
    EXPECT_EQ(exporter.ExportPackage("Pkg.u", "Class", "out", Work()).Text(), "Exported 3");
    TLines expected = ExpectedLog(CommandLine("Pkg.u"), StandinExportLines("Class", "uc", "out", 3));
    // Position 3 is right after the empty line, the heading and the command line, and before "ucc
    // output:", because the session is given up before the tool starts.
    expected.insert(expected.begin() + 3, "Wine did not start its session within 1 s; the tool starts without it.");
    EXPECT_EQ(LogLines(), expected);
    EXPECT_GT(FView.KeepAlives, 0) << "the window was not kept alive meanwhile";
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, WindowsOnlyGameWithoutWineSaysWhatToInstall) {
    TROVASK_LINUX_ONLY("on Windows the game's Windows tool is its own tool");
    fs::remove(FToolFile);
    const fs::path exe = FDir.Path() / "Game" / "System" / "UCC.exe";
    WriteFileBytes(exe.string(), "MZ");
    // Passing no Wine keeps the result the same on machines that have one installed.
    TPackageExporter exporter(FInstallation, FActivity, FView, ThisMachine(), std::nullopt);
    // Two packages in a row show that each gets the message under its own command line, not just
    // the first.
    for (const char* package : {"One.u", "Two.u"})
        EXPECT_TRUE(exporter.ExportPackage(package, "Class", "out", Work()).Failed());
    const std::string failure = "- Error occured: " + exe.string() +
                                " is the game's Windows tool, and Wine, which runs it here, is not installed: install "
                                "Wine (the package wine), or the game's Linux patch.";
    const auto header = [&](const char* package) {
        return "  " + ComposeExportCommandLine(FInstallation.FGameFolder, package, "Class", "out");
    };
    EXPECT_EQ(LogLines(),
              TLines({"", "Command Line:", header("One.u"), failure, "", "Command Line:", header("Two.u"), failure}));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, ToolWithoutExecutePermissionIsReportedInTheLog) {
    TROVASK_LINUX_ONLY(
        "the execute permission is Linux's; on Windows the tool is System\\ucc.exe, and one "
        "that holds no program hangs Wine's start instead of failing it");
    fs::remove(ToolPath());
    WriteFileBytes(ToolPath(), "#!/bin/sh\n");
    EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Failed());
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", "out");
    // The error number comes from FailureCode and is not written out here, so the test follows
    // that function if the number changes.
    EXPECT_EQ(LogLines(), TLines({"", "Command Line:", "  " + commandLine,
                                  "- Error occured: Unable to execute the process.  Win32 error code: " +
                                      std::to_string(FailureCode(TFailure::NotAProgram))}));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, CaptureFileStillHeldByAWriterIsReportedInTheLog) {
    TROVASK_LINUX_ONLY("on Windows the test below");
    // Keeps a writer on the capture file for 3 s beyond the tool's own end, so the export comes to
    // read while the file is still held.
    TEnvOverride linger("UCC_STANDIN_LINGER_MS", "3000");
    ExpectCaptureReadFailureLogged();
    // Checked at once, without the waiting loop of the Windows test: when ExportPackage returns,
    // neither the writer's hold on the capture file nor a child process may remain.
    ExpectNothingLeft();
}

// The capture is read back through its own handle, so its name may go meanwhile.
TEST_F(PackageExportTest, CaptureFileDeletedByTheToolStillGivesTheOutput) {
    // The file's name is gone before the export reads the output, so a read that opened the file
    // by name would find nothing.
    TEnvOverride remove("UCC_STANDIN_REMOVE_OUTPUT", "1");
    EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Text(), "Exported 3");
    EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", "out"),
                                      StandinExportLines("Class", "uc", "out", 3)));
    ExpectNothingLeft();
}

// The output is read back through the capture's own handle: whatever is put
// under its name meanwhile (by anyone who may write the folder) is never read.
TEST_F(PackageExportTest, WhatReplacesTheCaptureFilesNameIsNotRead) {
    TROVASK_LINUX_ONLY("the replacing is done by a shell script");
    const std::string victim = FDir.File("victim.txt");
    WriteFileBytes(victim, "another file's secret\n");
    fs::remove(FToolFile);
    struct TCase {
        const char* What;
        std::string Replace; // shell commands; $out is the capture file's name
    };
    // Opening the capture file by its name would read the other file's text in the first case,
    // wait at the FIFO for a writer in the second and read the planted text in the third. The open
    // handle still leads to the tool's own output in all three.
    const TCase cases[] = {
        {"a link to another file", "ln -s '" + victim + "' \"$out\""},
        {"a FIFO", "mkfifo \"$out\""},
        {"another file", "echo 'planted text' > \"$out\""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        WriteFileBytes(ToolPath(), "#!/bin/sh\n'" + std::string(TROVASK_STANDIN) +
                                       "' \"$@\"\nout=$(readlink /proc/$$/fd/1)\nrm -f \"$out\"\n" + c.Replace + "\n");
        fs::permissions(ToolPath(), fs::perms::owner_all);
        FActivity.OpenLog(LogName());
        EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Text(), "Exported 3");
        EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", "out"),
                                          StandinExportLines("Class", "uc", "out", 3)));
        ExpectNothingLeft();
    }
    // The link pointed at this file, so the export must not have written to it or emptied it
    // through the capture's name either.
    EXPECT_EQ(ReadFileBytes(victim), "another file's secret\n");
}

// Windows' counterpart of the lingering writer above: the read, which denies
// other writers, fails while that writer still holds the file.
TEST_F(PackageExportTest, CaptureFileStillWrittenAtReadingIsReportedInTheLog) {
    TROVASK_WINDOWS_ONLY("the Linux case is part of the test above");
    TEnvOverride linger("UCC_STANDIN_LINGER_MS", "2000");
    ExpectCaptureReadFailureLogged();
    EXPECT_FALSE(ChildProcessLeft()) << "the tool itself has ended";
    // The writer, not a child of this process, ends on its own; the capture
    // file, deleted while it was held, goes with it.
    for (int i = 0; i < 1000 && CountOpenFiles(FInstallation.FInstalledPath) > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ExpectNothingLeft();
}

// What the tool leaves running in the background with its streams elsewhere
// holds no capture descriptor, so the output is read back at once.
TEST_F(PackageExportTest, QuietBackgroundJobOfTheToolDoesNotHideItsOutput) {
    TROVASK_LINUX_ONLY("the wrapper is a shell script");
    fs::remove(FToolFile);
    // The sleep outlives the script, but all three of its streams lead to /dev/null. If it kept
    // the capture file open, the read would fail as it does for the lingering writer.
    WriteFileBytes(ToolPath(),
                   "#!/bin/sh\n'" + std::string(TROVASK_STANDIN) + "' \"$@\"\nsleep 2 </dev/null >/dev/null 2>&1 &\n");
    fs::permissions(ToolPath(), fs::perms::owner_all);
    EXPECT_EQ(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Text(), "Exported 3");
    EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", "out"),
                                      StandinExportLines("Class", "uc", "out", 3)));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, UnusableInstalledPathLogsNothing) {
    WriteFileBytes(FDir.File("plain-file"), "");
    // A missing folder, a plain file in the folder's place, and the missing folder once more
    // without its trailing delimiter.
    for (const std::string& installedPath :
         {FDir.File("missing") + PathDelim, FDir.File("plain-file") + PathDelim, FDir.File("missing")}) {
        SCOPED_TRACE(installedPath);
        FInstallation.FInstalledPath = installedPath;
        EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Failed());
        // Other failed exports leave their error in the log, but without a usable installed folder
        // not even the command line is written. The missing folder must not be created either.
        EXPECT_FALSE(fs::exists(LogName()));
        EXPECT_FALSE(fs::exists(FDir.File("missing")));
        ExpectNothingLeft();
    }
}

// Windows makes capture files in at most MAX_PATH characters: a longer
// installed folder is reported in the log before anything is tried.
TEST_F(PackageExportTest, InstalledPathTooLongForTemporaryNamesIsReportedInTheLog) {
    TROVASK_WINDOWS_ONLY("Linux's temporary names have no such limit");
    // The lengths are those of the whole folder name. 247 is the first above the 246 the message
    // gives; 259 and 260 lie around MAX_PATH, which is 260 with the terminating zero counted.
    for (const std::size_t length : {247u, 251u, 259u, 260u, 303u}) {
        SCOPED_TRACE(length);
        std::string folder = FDir.File("Installed");
        folder += PathDelim;
        // Fills the name up to exactly the wanted length. The temporary folder's own path has to
        // be shorter than that, because the subtraction is unsigned.
        folder += std::string(length - folder.size(), 'x');
        FInstallation.FInstalledPath = folder;
        FActivity.OpenLog(LogName());
        EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()).Failed());
        // The error is the log's only line, without the command line that other failures have
        // above it.
        EXPECT_EQ(LogLines(), TLines({"- Error occured: Cannot make a temporary file in " + folder +
                                      ": the folder's name is longer than 246 characters"}));
        ExpectNothingLeft();
    }
}

TEST_F(PackageExportTest, FailingLogWritePassesOutAfterCleanUp) {
    // The folder of this log does not exist, so the first write to it fails.
    FActivity.OpenLog(FDir.File("no-such-folder") + PathDelim + "run.log");
    // The exception reaches the caller and is not turned into a failed outcome. The check below
    // then shows that nothing was left behind on its way out.
    EXPECT_THROW(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()), EInOutError);
    ExpectNothingLeft();
}

// The tool runs in the folder it is given, not in whatever this program's
// folder is by then; given none, in this program's folder.
TEST_F(PackageExportTest, ToolRunsInTheGivenWorkingFolderWithOnlyTheCaptureFile) {
    const std::string reportName = FDir.File("report.txt");
    TEnvOverride reportTo("UCC_STANDIN_REPORT", reportName);
    // Without a trailing delimiter the capture file still goes inside the folder.
    FInstallation.FInstalledPath = FDir.File("Installed");
    fs::create_directories(FDir.Path() / "Chosen");
    // Descriptors this process had before (from whoever started it) are not the export's doing.
    const auto inheritedFromOutside = OpenDescriptors();
    // The empty string stands for no folder given, where the tool has to report this process's
    // current folder.
    for (const std::string& workingFolder : {FDir.File("Chosen"), std::string()}) {
        SCOPED_TRACE(workingFolder);
        fs::remove(reportName);
        // Ends the test on failure, because the report read next is written by the tool itself.
        ASSERT_FALSE(FExporter.ExportPackage("Pkg.u", "Texture", FDir.File("Out"), workingFolder).Failed());

        const TStandinReport report = ReadStandinReport(reportName);
        EXPECT_EQ(fs::path(report.Cwd), workingFolder.empty() ? fs::current_path() : fs::path(workingFolder));
        EXPECT_EQ(report.Args, TLines({"batchexport", "Pkg.u", "Texture", "pcx", FDir.File("Out")}));
        const std::string capturePrefix = FDir.File("Installed") + PathDelim + "IB";
        // Standard output and standard error both have to lead to a capture file in the installed
        // folder.
        for (int stream : {1, 2}) {
            // Without an entry the at() below would throw, so the test ends here with a plain
            // failure.
            ASSERT_TRUE(report.Fds.count(stream));
            EXPECT_EQ(report.Fds.at(stream).rfind(capturePrefix, 0), 0u) << report.Fds.at(stream);
        }
        // On Windows the standard handles are themselves entries of the
        // inherited table; on Linux the capture reaches the tool as 1 and 2 only.
        for (const auto& [fd, target] : report.Fds) {
            if (fd <= 2 || inheritedFromOutside.count(fd)) continue;
            // On Linux any further descriptor is a leak, even one on the capture file. On Windows
            // an entry that leads to the capture file is accepted and anything else is reported.
            if (RunsOnLinux || target.rfind(capturePrefix, 0) != 0)
                ADD_FAILURE() << "the tool inherited descriptor " << fd << ": " << target;
        }
        ExpectNothingLeft();
    }
}

// Windows refuses some of these destinations as folder names ("*", "|" and
// '"' may not stand in one), so there the step fails before the tool runs.
TEST_F(PackageExportTest, HostileNamesReachTheToolAsDataWithoutAShell) {
    const std::string out = FDir.File("Out");
    struct TCase {
        std::string package, destination;
        TLines arguments; // after "batchexport"
        bool windowsFolderName;
    };
    // The names hold what a shell would act on: command substitution, separators, a pipe,
    // wildcards and quotes. The destination ending in a backslash is there because that backslash
    // would otherwise escape the closing quote and swallow the end of the line.
    const TCase cases[] = {
        {"$(touch pwned).u", out, {"$(touch pwned).u", "Class", "uc", out}, true},
        {"a;b|c*.u", out, {"a;b|c*.u", "Class", "uc", out}, true},
        {"`touch pwned`.u", out, {"`touch pwned`.u", "Class", "uc", out}, true},
        {"my pkg.u", out, {"my pkg.u", "Class", "uc", out}, true},
        {"Pkg.u",
         out + " $(touch pwned); rm -rf ~ & x",
         {"Pkg.u", "Class", "uc", out + " $(touch pwned); rm -rf ~ & x"},
         true},
        {"Pkg.u",
         out + " $(touch pwned); rm -rf * | x",
         {"Pkg.u", "Class", "uc", out + " $(touch pwned); rm -rf * | x"},
         false},
        {"a\"b c.u", out, {"a\"b c.u", "Class", "uc", out}, true},
        {"Pkg.u", "back\\", {"Pkg.u", "Class", "uc", "back\\"}, true},
        {"Pkg.u", out + PathDelim, {"Pkg.u", "Class", "uc", out + PathDelim}, true},
        {"Pkg.u", out + " \"GOTY\"", {"Pkg.u", "Class", "uc", out + " \"GOTY\""}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.package + " -> " + c.destination);
        const std::string reportName = FDir.File("report.txt");
        fs::remove(reportName);
        TEnvOverride reportTo("UCC_STANDIN_REPORT", reportName);
        const TExportOutcome outcome = FExporter.ExportPackage(c.package, "Class", c.destination, Work());

        if (RunsOnLinux || c.windowsFolderName) {
            EXPECT_FALSE(outcome.Failed()) << outcome.Reason;
            // The arguments are compared as the tool received them, so an error in quoting the
            // line or in splitting it again shows up here.
            TLines expected = {"batchexport"};
            expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
            EXPECT_EQ(ReadStandinReport(reportName).Args, expected);
        } else {
            // The folder is made before the tool starts, so a name Windows refuses ends the export
            // at that step, with the folder as the reason.
            EXPECT_EQ(outcome.Reason.rfind("Unable to create the folder ", 0), 0u) << outcome.Reason;
            EXPECT_FALSE(fs::exists(reportName)) << "the tool ran";
        }
        // This process and the tool both have Work as their current folder, so a touch that was
        // carried out would have left its file here.
        EXPECT_FALSE(fs::exists(fs::current_path() / "pwned")) << "something ran the text as a command";
        ExpectNothingLeft();
    }
}

} // namespace
