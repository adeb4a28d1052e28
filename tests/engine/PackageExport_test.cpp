#include "engine/PackageExport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <vector>

#include "engine/Activity.h"
#include "engine/Exception.h"
#include "engine/Installation.h"
#include "engine/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

const std::string Rule = "=================";

// Counts the keep-alives; OnKeepAlive sees each as it happens.
class TQuietView : public TQuietRunWindow {
public:
    void SetCurrentActivity(const std::string&) override {}
    void KeepAlive() override {
        ++KeepAlives;
        if (OnKeepAlive) OnKeepAlive();
    }
    void ClearResults() override {}
    void AddResultLines(const std::vector<std::string>&) override {}
    void ShowLogPage() override {}

    int KeepAlives = 0;
    std::function<void()> OnKeepAlive;
};

TLines SplitCrLf(const std::string& bytes) {
    TLines lines;
    std::size_t start = 0;
    for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(bytes.substr(start, end - start));
    EXPECT_EQ(start, bytes.size()) << "the log must end with CR LF";
    return lines;
}

// What the stand-in prints for a package whose objects are exported.
TLines StandinExportLines(const std::string& type, const std::string& ext, const std::string& destination,
                          int objects, const TLines& progress = {}) {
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
        FToolFile = InstallStandin(ToolPath());
        FInstallation.FGameFolder = FDir.File("Game");
        FInstallation.FInstalledPath = FDir.File("Installed") + PathDelim;
        FActivity.OpenLog(LogName());
        FOldWorkingFolder = fs::current_path();
        fs::current_path(FDir.Path() / "Work");
    }
    void TearDown() override { fs::current_path(FOldWorkingFolder); }

    std::string ToolPath() const { return FDir.File("Game") + PathDelim + "System" + PathDelim + "ucc"; }
    std::string LogName() const { return FDir.File("run.log"); }
    std::string Work() const { return FDir.File("Work"); }
    TLines LogLines() const { return fs::exists(LogName()) ? SplitCrLf(ReadFileBytes(LogName())) : TLines(); }

    TLines ExpectedLog(const std::string& commandLine, const TLines& toolLines) const {
        TLines lines = {"", "Command Line:", "  " + commandLine, "ucc output:", Rule};
        lines.insert(lines.end(), toolLines.begin(), toolLines.end());
        lines.push_back(Rule);
        return lines;
    }

    // An export whose capture file cannot be read back: the log ends with the failure.
    void ExpectCaptureReadFailureLogged() {
        EXPECT_FALSE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
        const TLines lines = LogLines();
        ASSERT_EQ(lines.size(), 6u);
        EXPECT_EQ(TLines(lines.begin() + 3, lines.begin() + 5), TLines({"ucc output:", Rule}));
        const std::string prefix = "- Error occured: Cannot open file " + FInstallation.FInstalledPath + "IB";
        EXPECT_EQ(lines[5].rfind(prefix, 0), 0u) << lines[5];
    }

    // No capture file, no descriptor on one, no child left, running or not.
    void ExpectNothingLeft() const {
        for (const auto& entry : fs::directory_iterator(FDir.Path() / "Installed"))
            ADD_FAILURE() << "left behind: " << entry.path();
        EXPECT_EQ(CountOpenFiles((FDir.Path() / "Installed").string()), 0);
        EXPECT_FALSE(ChildProcessLeft());
    }

    TTempDir FDir;
    fs::path FToolFile;
    TInstallation FInstallation;
    TQuietView FView;
    TActivity FActivity{FView};
    TPackageExporter FExporter{FInstallation, FActivity};
    fs::path FOldWorkingFolder;
};

TEST(ExportCommandLine, MapsTheExportTypeAndQuotesOnlyTheDestination) {
    const std::string tool = std::string("G") + PathDelim + "System" + PathDelim + "ucc batchexport ";
    struct TCase {
        std::string type, expected;
    };
    const TCase cases[] = {
        {"Class", tool + "My Pkg.u Class uc \"D x\""},
        {"Sound", tool + "My Pkg.u Sound wav \"D x\""},
        {"Texture", tool + "My Pkg.u Texture pcx \"D x\""},
        {"class", tool + "My Pkg.u class  \"D x\""},
        {"Music", tool + "My Pkg.u Music  \"D x\""},
        {"", tool + "My Pkg.u   \"D x\""},
    };
    for (const TCase& c : cases) EXPECT_EQ(ComposeExportCommandLine("G", "My Pkg.u", c.type, "D x"), c.expected);
}

TEST_F(PackageExportTest, LogHoldsCommandLineAndToolOutputLineForLine) {
    const std::string destination = FDir.File("Out");
    const TLines progress = {"Loading Pkg.u... 0%", "Loading Pkg.u... 50%", "Loading Pkg.u... 100%"};
    struct TCase {
        const char* what;
        std::map<std::string, std::string> environment;
        TLines toolLines;
    };
    const TCase cases[] = {
        {"crlf", {}, StandinExportLines("Class", "uc", destination, 3)},
        {"lf", {{"UCC_STANDIN_EOL", "lf"}}, StandinExportLines("Class", "uc", destination, 3)},
        {"cr", {{"UCC_STANDIN_EOL", "cr"}}, StandinExportLines("Class", "uc", destination, 3)},
        {"mixed line ends", {{"UCC_STANDIN_EOL", "mixed"}, {"UCC_STANDIN_LINES", "7"}},
         StandinExportLines("Class", "uc", destination, 7)},
        {"standard error only", {{"UCC_STANDIN_STREAMS", "err"}}, StandinExportLines("Class", "uc", destination, 3)},
        {"both streams interleaved", {{"UCC_STANDIN_STREAMS", "both"}, {"UCC_STANDIN_LINES", "6"}},
         StandinExportLines("Class", "uc", destination, 6)},
        {"progress ending in bare CR", {{"UCC_STANDIN_PROGRESS", "1"}},
         StandinExportLines("Class", "uc", destination, 3, progress)},
        {"no output", {{"UCC_STANDIN_SILENT", "1"}}, {}},
        {"non-zero exit", {{"UCC_STANDIN_EXIT", "3"}}, StandinExportLines("Class", "uc", destination, 3)},
        {"tool reports a failure", {{"UCC_STANDIN_FAIL", "1"}},
         {"=======================================", "ucc stand-in: batch export for tests",
          "=======================================", "Failed to load 'Pkg.u': Can't find file 'Pkg.u'"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        FActivity.OpenLog(LogName());
        TEnvOverrides environment(c.environment);
        EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", destination, Work()));
        EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class",
                                                                   destination),
                                          c.toolLines));
        ExpectNothingLeft();
    }
}

// The window is kept alive while the tool runs, not before it starts or after it ended.
TEST_F(PackageExportTest, KeepsTheWindowAliveWhileTheToolRuns) {
    TEnvOverride sleep("UCC_STANDIN_SLEEP_MS", "300");
    const std::string destination = FDir.File("Out");
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", destination);
    std::vector<TLines> logAtKeepAlive;
    FView.OnKeepAlive = [&] { logAtKeepAlive.push_back(LogLines()); };

    EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", destination, Work()));

    ASSERT_FALSE(logAtKeepAlive.empty()) << "the step waited for the tool without keeping the window alive";
    for (const TLines& log : logAtKeepAlive) EXPECT_EQ(log, TLines({"", "Command Line:", "  " + commandLine}));
    EXPECT_EQ(LogLines(), ExpectedLog(commandLine, StandinExportLines("Class", "uc", destination, 3)));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, MissingToolIsReportedInTheLog) {
    fs::remove(FToolFile);
    EXPECT_FALSE(FExporter.ExportPackage("Pkg.u", "Sound", "out", Work()));
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Sound", "out");
    EXPECT_EQ(LogLines(), TLines({"", "Command Line:", "  " + commandLine,
                                  "- Error occured: Unable to execute the process.  Win32 error code: 2"}));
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
    writeTool(FDir.Path() / "Unreal", "the program before the blank");

    const std::string ucc = "System/ucc", amd64 = "System64/ucc-bin-amd64",
                      arm64 = "SystemARM64/ucc-bin-arm64", uccBin = "System/ucc-bin";
    enum TKind { Tool, PlainFile, Folder };
    struct TFile {
        std::string Name;
        TKind Kind;
    };
    struct TCase {
        const char* What;
        TMachine Machine;
        std::vector<TFile> Files;
        std::string Runs;
    };
    const TCase cases[] = {
        {"the user's own System/ucc", TMachine::X86_64, {{ucc, Tool}}, ucc},
        {"current patch, x86-64", TMachine::X86_64, {{amd64, Tool}}, amd64},
        {"current patch, ARM64", TMachine::Arm64, {{arm64, Tool}}, arm64},
        {"current patch, 32-bit x86", TMachine::Other, {{uccBin, Tool}}, uccBin},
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
        fs::remove(ran);

        TPackageExporter exporter(FInstallation, FActivity, c.Machine);
        EXPECT_TRUE(exporter.ExportPackage("Pkg.u", "Class", "out", Work()));
        EXPECT_EQ(ReadFileBytes(ran), c.Runs + "\n");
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
    decoy += tool.extension();
    WriteFileBytes(decoy.string(), "not a program");
    FInstallation.FGameFolder = game.string();
    EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
    EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(game.string(), "Pkg.u", "Class", "out"),
                                      StandinExportLines("Class", "uc", "out", 3)));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, ToolWithoutExecutePermissionIsReportedInTheLog) {
    TROVASK_LINUX_ONLY("the execute permission is Linux's; on Windows the tool is System\\ucc.exe, and one "
                       "that holds no program hangs Wine's start instead of failing it");
    fs::remove(ToolPath());
    WriteFileBytes(ToolPath(), "#!/bin/sh\n");
    EXPECT_FALSE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
    const std::string commandLine = ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", "out");
    EXPECT_EQ(LogLines(), TLines({"", "Command Line:", "  " + commandLine,
                                  "- Error occured: Unable to execute the process.  Win32 error code: " +
                                      std::to_string(FailureCode(TFailure::NotAProgram))}));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, CaptureFileStillHeldByAWriterIsReportedInTheLog) {
    TROVASK_LINUX_ONLY("on Windows the test below");
    TEnvOverride linger("UCC_STANDIN_LINGER_MS", "3000");
    ExpectCaptureReadFailureLogged();
    ExpectNothingLeft();
}

// The capture is read back through its own handle, so its name may go meanwhile.
TEST_F(PackageExportTest, CaptureFileDeletedByTheToolStillGivesTheOutput) {
    TEnvOverride remove("UCC_STANDIN_REMOVE_OUTPUT", "1");
    EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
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
        EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
        EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", "out"),
                                          StandinExportLines("Class", "uc", "out", 3)));
        ExpectNothingLeft();
    }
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
    WriteFileBytes(ToolPath(), "#!/bin/sh\n'" + std::string(TROVASK_STANDIN) +
                                   "' \"$@\"\nsleep 2 </dev/null >/dev/null 2>&1 &\n");
    fs::permissions(ToolPath(), fs::perms::owner_all);
    EXPECT_TRUE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
    EXPECT_EQ(LogLines(), ExpectedLog(ComposeExportCommandLine(FInstallation.FGameFolder, "Pkg.u", "Class", "out"),
                                      StandinExportLines("Class", "uc", "out", 3)));
    ExpectNothingLeft();
}

TEST_F(PackageExportTest, UnusableInstalledPathLogsNothing) {
    WriteFileBytes(FDir.File("plain-file"), "");
    for (const std::string& installedPath :
         {FDir.File("missing") + PathDelim, FDir.File("plain-file") + PathDelim, FDir.File("missing")}) {
        SCOPED_TRACE(installedPath);
        FInstallation.FInstalledPath = installedPath;
        EXPECT_FALSE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
        EXPECT_FALSE(fs::exists(LogName()));
        EXPECT_FALSE(fs::exists(FDir.File("missing")));
        ExpectNothingLeft();
    }
}

// Windows makes capture files in at most MAX_PATH characters: a longer
// installed folder is reported in the log before anything is tried.
TEST_F(PackageExportTest, InstalledPathTooLongForTemporaryNamesIsReportedInTheLog) {
    TROVASK_WINDOWS_ONLY("Linux's temporary names have no such limit");
    for (const std::size_t length : {247u, 251u, 259u, 260u, 303u}) {
        SCOPED_TRACE(length);
        std::string folder = FDir.File("Installed");
        folder += PathDelim;
        folder += std::string(length - folder.size(), 'x');
        FInstallation.FInstalledPath = folder;
        FActivity.OpenLog(LogName());
        EXPECT_FALSE(FExporter.ExportPackage("Pkg.u", "Class", "out", Work()));
        EXPECT_EQ(LogLines(), TLines({"- Error occured: Cannot make a temporary file in " + folder +
                                      ": the folder's name is longer than 246 characters"}));
        ExpectNothingLeft();
    }
}

TEST_F(PackageExportTest, FailingLogWritePassesOutAfterCleanUp) {
    FActivity.OpenLog(FDir.File("no-such-folder") + PathDelim + "run.log");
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
    for (const std::string& workingFolder : {FDir.File("Chosen"), std::string()}) {
        SCOPED_TRACE(workingFolder);
        fs::remove(reportName);
        ASSERT_TRUE(FExporter.ExportPackage("Pkg.u", "Texture", FDir.File("Out"), workingFolder));

        const TStandinReport report = ReadStandinReport(reportName);
        EXPECT_EQ(fs::path(report.Cwd), workingFolder.empty() ? fs::current_path() : fs::path(workingFolder));
        EXPECT_EQ(report.Args, TLines({"batchexport", "Pkg.u", "Texture", "pcx", FDir.File("Out")}));
        const std::string capturePrefix = FDir.File("Installed") + PathDelim + "IB";
        for (int stream : {1, 2}) {
            ASSERT_TRUE(report.Fds.count(stream));
            EXPECT_EQ(report.Fds.at(stream).rfind(capturePrefix, 0), 0u) << report.Fds.at(stream);
        }
        // On Windows the standard handles are themselves entries of the
        // inherited table; on Linux the capture reaches the tool as 1 and 2 only.
        for (const auto& [fd, target] : report.Fds) {
            if (fd <= 2 || inheritedFromOutside.count(fd)) continue;
            if (RunsOnLinux || target.rfind(capturePrefix, 0) != 0)
                ADD_FAILURE() << "the tool inherited descriptor " << fd << ": " << target;
        }
        ExpectNothingLeft();
    }
}

TEST_F(PackageExportTest, HostileNamesReachTheToolAsDataWithoutAShell) {
    const std::string out = FDir.File("Out");
    struct TCase {
        std::string package, destination;
        TLines arguments; // after "batchexport"
    };
    const TCase cases[] = {
        {"$(touch pwned).u", out, {"$(touch", "pwned).u", "Class", "uc", out}},
        {"a;b|c*.u", out, {"a;b|c*.u", "Class", "uc", out}},
        {"`touch pwned`.u", out, {"`touch", "pwned`.u", "Class", "uc", out}},
        {"my pkg.u", out, {"my", "pkg.u", "Class", "uc", out}},
        {"Pkg.u", out + " $(touch pwned); rm -rf * | x", {"Pkg.u", "Class", "uc", out + " $(touch pwned); rm -rf * | x"}},
        {"a\"b c.u", out, {"ab c.u Class uc " + out}},
        {"Pkg.u", "back\\", {"Pkg.u", "Class", "uc", "back\""}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.package + " -> " + c.destination);
        const std::string reportName = FDir.File("report.txt");
        fs::remove(reportName);
        TEnvOverride reportTo("UCC_STANDIN_REPORT", reportName);
        EXPECT_TRUE(FExporter.ExportPackage(c.package, "Class", c.destination, Work()));

        TLines expected = {"batchexport"};
        expected.insert(expected.end(), c.arguments.begin(), c.arguments.end());
        EXPECT_EQ(ReadStandinReport(reportName).Args, expected);
        EXPECT_TRUE(fs::is_empty(fs::current_path())) << "something ran the text as a command";
        ExpectNothingLeft();
    }
}

} // namespace
