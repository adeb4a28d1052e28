// The program as a script runs it: a child process in a game sandbox whose
// tool is the stand-in, its exit code, its output and the log it leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <thread>

#include "cli/StopSignals.h"
#include "engine/ExportTypes.h"
#include "engine/PackageExport.h"
#include "system/Platform.h"
#include "system/Process.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

#ifndef _WIN32
#include <dirent.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

const std::string Program = TROVASK_EXPORT_PROGRAM;

// Splits at line feeds and drops one carriage return before each, so both kinds of line end
// compare alike: "a\r\nb\n" gives a and b. A final line end adds no empty line, and empty text
// gives no lines.
TLines SplitLines(const std::string& text) {
    TLines lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The search goes on behind the inserted text, so a replacement that contains the searched text is
// not replaced again. The searched text must not be empty.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// What one run left behind. The exit code says something about the program's own decision only
// when Exited is true.
struct TProgramRun {
    bool Exited = false; // ended by its own exit, not by a signal
    std::uint32_t ExitCode = 0;
    std::string Out;
    std::string Err;
    TLines OutLines() const { return SplitLines(Out); }
};

// GoogleTest builds a new fixture for each test, so each has its own game, output folder and
// environment. Start launches the program with its output going to files, Finish waits and
// collects them, and Run does both. A test that must act on the running program calls the two
// halves itself.
class ExportProgramTest : public ::testing::Test {
protected:
    ExportProgramTest() { FGame.WriteStore(""); }

    // The stand-in's settings (over silence and its report) are this
    // program's environment for the test, and so the tool's.
    void UseStandin(const std::map<std::string, std::string>& settings) {
        // The report file is set first, so that a test's own settings, written over it, win.
        std::map<std::string, std::string> environment = {{"UCC_STANDIN_REPORT", ReportFile()}};
        for (const auto& [name, value] : settings) environment[name] = value;
        // The former overrides end before the new ones begin, so two sets are never in force
        // together.
        FEnvironment.reset();
        FEnvironment.emplace(environment);
    }

    // Output goes to files rather than pipes, so the program cannot block on a full pipe while the
    // test waits for it. The two handles stay in the fixture until Finish closes them, so one
    // fixture runs one program at a time.
    void Start(TProcess& process, const TLines& arguments, const std::string& workingFolder = "") {
        FOut = OpenForChild(FOutput.File("out.txt"), true);
        FErr = OpenForChild(FOutput.File("err.txt"), true);
        process.SetProgram(Program);
        process.SetArguments(arguments);
        process.SetWorkingFolder(workingFolder);
        process.SetStdOutput(FOut);
        process.SetStdError(FErr);
        process.SetInheritHandles(true);
        process.Execute();
    }

    TProgramRun Finish(TProcess& process) {
        process.WaitFor(PROCESS_INFINITE);
        TProgramRun run;
        run.ExitCode = process.GetExitCode();
        run.Exited = process.HowItEnded().Kind == TProcessEnd::TKind::Exited;
        // The files are read only after the program has ended and the handles are closed, when
        // nothing more from the program can arrive. Waiting again for a process that a test has
        // already waited for is fine here.
        CloseForChild(FOut);
        CloseForChild(FErr);
        run.Out = ReadFileBytes(FOutput.File("out.txt"));
        run.Err = ReadFileBytes(FOutput.File("err.txt"));
        return run;
    }

    TProgramRun Run(const TLines& arguments, const std::string& workingFolder = "") {
        TProcess process;
        Start(process, arguments, workingFolder);
        return Finish(process);
    }

    std::string ReportFile() const { return FOutput.File("standin.txt"); }
    bool ToolRan() const { return fs::exists(ReportFile()); }
    TStandinReport Report() const { return ReadStandinReport(ReportFile()); }

    // The log files the runs left in the installed folder.
    std::vector<std::string> LogFiles(const std::string& folder) const {
        // The directory iterator gives no fixed order, so the tests only count these files or take
        // the single one.
        std::vector<std::string> logs;
        for (const auto& entry : fs::directory_iterator(folder))
            if (entry.path().extension() == ".log") logs.push_back(entry.path().string());
        return logs;
    }

    // The "Log: <file>" line that ends a run's text, which must name a file in `folder`.
    std::string NamedLog(const TProgramRun& run, const std::string& folder) {
        const TLines lines = run.OutLines();
        // An EXPECT does not leave the function, and ASSERT cannot be used in one that returns a
        // value, so the return below keeps back() away from an empty list.
        EXPECT_FALSE(lines.empty());
        if (lines.empty()) return "";
        // rfind from position 0 can match only at the very start, which makes this a "starts with"
        // test; the other checks of this form work the same way.
        EXPECT_EQ(lines.back().rfind("Log: " + folder, 0), 0u) << lines.back();
        // Five characters are the length of "Log: ", so "Log: /x/a.log" gives /x/a.log.
        const std::string log = lines.back().substr(5);
        EXPECT_TRUE(fs::is_regular_file(log)) << log;
        return log;
    }

    TGameSandbox FGame;
    TTempDir FOutput;
    // Empty until UseStandin fills it. Members are destroyed in reverse order, so the overrides
    // end before the folders they refer to are destroyed.
    std::optional<TEnvOverrides> FEnvironment;
    // These two are open only between Start and Finish.
    THandle FOut = NullHandle;
    THandle FErr = NullHandle;
};

// Puts the delimiter before each part: /g with out and Class gives /g/out/Class. A part may hold
// slashes of its own, as the folder test's Sub/c.uax does.
std::string JoinedPath(const std::string& folder, const std::vector<std::string>& parts) {
    std::string path = folder;
    for (const std::string& part : parts) path += PathDelim + part;
    return path;
}

// ---- options: what the tool is given, where the log goes

struct TOptionCase {
    const char* Name;
    TLines Options;      // "{to}" stands for a destination root of the test's
    std::string Package; // the file's name
    std::string Type;    // the row's export type, as the log's command line has it composed
    std::string Class;   // what the tool gets
    std::string Ext;
    bool UnderTo; // the destination lies under {to}, else under the game's folder
};

void PrintTo(const TOptionCase& option, std::ostream* out) { *out << option.Name; }

// The fixture already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class OptionTable : public ExportProgramTest, public ::testing::WithParamInterface<TOptionCase> {};

TEST_P(OptionTable, GivesTheToolTheWindowsCommandLineAndWritesTheLog) {
    const TOptionCase& option = GetParam();
    UseStandin({});
    const std::string package = FGame.AddPackage(option.Package);
    const TTempDir to;
    TLines arguments;
    // The destination root is a temporary folder known only at run time, so the table holds a
    // placeholder for it.
    for (const std::string& word : option.Options) arguments.push_back(Replaced(word, "{to}", to.Path().string()));
    arguments.push_back(package);

    const TProgramRun run = Run(arguments);

    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    // The part before the first dot names the package's folder: CTF-Face.unr gives CTF-Face.
    const std::string name = option.Package.substr(0, option.Package.find('.'));
    // Below the root come the package's name and then the class, not the export type: Botpack.u as
    // "Texture as BMP" ends in Botpack/Texture.
    const std::string destination =
        JoinedPath(option.UnderTo ? to.Path().string() : FGame.GameFolder(), {name, option.Class});
    // The whole list is compared, so a missing, extra or misplaced word fails the test as well as
    // a wrong one.
    EXPECT_EQ(Report().Args, (TLines{"batchexport", package, option.Class, option.Ext, destination}));
    // The result, the summary and the log's name make three lines; the check guards the indexing
    // below.
    ASSERT_GE(run.OutLines().size(), 3u) << run.Out;
    // A map holds one level; the stand-in exports three objects of every other class.
    const int exported = option.Class == "Level" ? 1 : 3;
    EXPECT_EQ(run.OutLines()[0], "[1/1] " + option.Package + ": Exported " + std::to_string(exported));
    EXPECT_EQ(run.OutLines()[1], "1 package: 1 exported");
    // The log is the window's: its command line as the window composes it.
    const std::string log = NamedLog(run, FGame.InstalledPath());
    // The log is compared as raw bytes, so its CR LF line ends are checked too.
    EXPECT_TRUE(Contains(ReadFileBytes(log),
                         "Command Line:\r\n  " +
                             ComposeExportCommandLine(FGame.GameFolder(), package, option.Type, destination) + "\r\n"));
}

// Without --type the package's kind decides: .u gives classes as uc, .utx textures as pcx, and
// .unr the Level class as t3d. The root with a trailing slash must not lead to a doubled delimiter
// in the destination.
INSTANTIATE_TEST_SUITE_P(
    Options, OptionTable,
    ::testing::Values(
        TOptionCase{"Defaults", {}, "Botpack.u", "Class", "Class", "uc", false},
        TOptionCase{"DefaultByKindTextures", {}, "Skins.utx", "Texture", "Texture", "pcx", false},
        TOptionCase{"DefaultByKindMap", {}, "CTF-Face.unr", "Map", "Level", "t3d", false},
        TOptionCase{"TypeInAnyCase", {"--type", "sound"}, "Botpack.u", "Sound", "Sound", "wav", false},
        TOptionCase{
            "TypeAfterEquals", {"--type=TEXTURE AS PNG"}, "Botpack.u", "Texture as PNG", "Texture", "png", false},
        TOptionCase{"TypeWithAnotherClass", {"--type", "C++ headers"}, "Botpack.u", "C++ headers", "Class", "h", false},
        TOptionCase{"DestinationRoot", {"--to", "{to}"}, "Botpack.u", "Class", "Class", "uc", true},
        TOptionCase{"RootWithDelimiterAndType",
                    {"--to={to}/", "--type", "Texture as BMP"},
                    "Botpack.u",
                    "Texture as BMP",
                    "Texture",
                    "bmp",
                    true},
        TOptionCase{"OptionsEnded", {"--type", "Sound", "--"}, "Botpack.u", "Sound", "Sound", "wav", false}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- folders: every package in them, in the walk's order; subfolders with --recursive

struct TFolderCase {
    const char* Name;
    TLines Options;
    TLines Exported; // the packages, as the tool got them, under the package folder
};

void PrintTo(const TFolderCase& folder, std::ostream* out) { *out << folder.Name; }

class FolderTable : public ExportProgramTest, public ::testing::WithParamInterface<TFolderCase> {};

TEST_P(FolderTable, ExportsThePackagesOfAFolder) {
    UseStandin({});
    // The subfolders exist in every case, so the row without an option also shows that they are
    // left alone.
    fs::create_directories(fs::path(FGame.PackageFolder()) / "Sub" / "Deeper");
    // The files are not created in the expected order, so the program has to sort them. The text
    // file must be passed over quietly here, although naming it outright is a usage error.
    for (const char* name : {"b.u", "A.utx", "notes.txt", "Sub/c.uax", "Sub/Deeper/d.umx"})
        WriteFileBytes(JoinedPath(FGame.PackageFolder(), {name}), "package");
    TLines arguments = GetParam().Options;
    arguments.push_back(FGame.PackageFolder());

    const TProgramRun run = Run(arguments);

    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    TLines packages;
    const TLines args = Report().Args;
    // Each run of the tool adds five words to the report: batchexport, package, class, extension
    // and destination. The packages therefore stand at 1, 6, 11 and so on. They are compared
    // relative to the folder and with forward slashes, so one table serves both platforms.
    for (std::size_t i = 1; i < args.size(); i += 5)
        packages.push_back(fs::path(args[i]).lexically_relative(FGame.PackageFolder()).generic_string());
    EXPECT_EQ(packages, GetParam().Exported);
    // The two extra lines are the summary and the log's name, so two packages give four lines.
    EXPECT_EQ(run.OutLines().size(), GetParam().Exported.size() + 2) << run.Out;
}

INSTANTIATE_TEST_SUITE_P(
    Folders, FolderTable,
    ::testing::Values(TFolderCase{"OwnFilesOnly", {}, {"A.utx", "b.u"}},
                      TFolderCase{"Recursive", {"--recursive"}, {"A.utx", "b.u", "Sub/c.uax", "Sub/Deeper/d.umx"}},
                      TFolderCase{"RecursiveShort", {"-r"}, {"A.utx", "b.u", "Sub/c.uax", "Sub/Deeper/d.umx"}}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExportProgramTest, AfterTwoDashesEveryArgumentIsAPackage) {
    UseStandin({});
    const std::string package = FGame.AddPackage("--json.u");
    const TProgramRun run = Run({"--", package});
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    ASSERT_FALSE(run.OutLines().empty());
    EXPECT_EQ(run.OutLines()[0], "[1/1] --json.u: Exported 3");
}

// Relative paths are taken against the folder the program starts in: the
// tool, which changes to its own folder, gets them whole.
TEST_F(ExportProgramTest, RelativePathsReachTheToolWhole) {
    UseStandin({});
    const std::string package = FGame.AddPackage("Botpack.u");
    // The program starts in the package folder, so both the package and the destination "out" must
    // be resolved there before the tool sees them.
    const TProgramRun run = Run({"--to", "out", "Botpack.u"}, FGame.PackageFolder());
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(Report().Args, (TLines{"batchexport", package, "Class", "uc",
                                     JoinedPath(FGame.PackageFolder(), {"out", "Botpack", "Class"})}));
}

// --game and --log stand for the settings: another game's tool runs, the log goes elsewhere.
TEST_F(ExportProgramTest, GameAndLogFoldersReplaceTheSettings) {
    UseStandin({});
    // The package stays in the first game while --game names the second, so the default
    // destination below shows which of the two folders was used.
    const TGameSandbox other("Other Game");
    const TTempDir logs;
    const std::string package = FGame.AddPackage("Botpack.u");
    const TProgramRun run = Run({"--game", other.GameFolder(), "--log", logs.Path().string(), package});
    EXPECT_EQ(run.ExitCode, 0u) << run.Err;
    EXPECT_EQ(Report().Args.back(), JoinedPath(other.GameFolder(), {"Botpack", "Class"}));
    NamedLog(run, logs.WithDelim());
    // One log here and none in the first game's folder together show that the log was moved, not
    // written twice.
    EXPECT_EQ(LogFiles(logs.Path().string()).size(), 1u);
    EXPECT_TRUE(LogFiles(FGame.InstalledPath()).empty());
}

// --jobs runs the tools side by side, each named its own log and ini copies
// on its command line; without it the user's setting counts (none stored: one
// at a time, with the command line as ever).
TEST_F(ExportProgramTest, JobsExportThePackagesAtOnceEachToolWithFilesOfItsOwn) {
    UseStandin({});
    const std::vector<std::string> packages = {FGame.AddPackage("Botpack.u"), FGame.AddPackage("Engine.u")};
    // Counts the lines that carry the log switch. A tool with files of its own has it once on its
    // command line, so two tools side by side give 2 and a serial run gives 0.
    const auto switches = [](const std::vector<std::string>& log) {
        return std::count_if(log.begin(), log.end(),
                             [](const std::string& line) { return line.find(" -LOG=") != std::string::npos; });
    };
    const TProgramRun serial = Run(packages);
    EXPECT_EQ(serial.ExitCode, 0u) << serial.Err;
    EXPECT_EQ(switches(ReadCrLfLines(NamedLog(serial, FGame.InstalledPath()))), 0);

    // This run leaves a second log beside the first; NamedLog takes the right one from the run's
    // own output.
    const TProgramRun atOnce = Run({"--jobs", "2", packages[0], packages[1]});
    EXPECT_EQ(atOnce.ExitCode, 0u) << atOnce.Err;
    EXPECT_EQ(switches(ReadCrLfLines(NamedLog(atOnce, FGame.InstalledPath()))), 2);
    ASSERT_GE(atOnce.OutLines().size(), 3u) << atOnce.Out;
    // The two result lines come first. Their order is left open here, and only the summary after
    // them is compared.
    EXPECT_EQ(atOnce.OutLines()[2], "2 packages: 2 exported");
}

TEST_F(ExportProgramTest, WithoutSettingsItNamesThemAndNeedsBothFolders) {
    TROVASK_LINUX_ONLY("the settings are a file whose absence a test can arrange");
    UseStandin({});
    const std::string package = FGame.AddPackage("Botpack.u");
    // The settings now point to a file that was never created. The override holds to the end of
    // the test and so covers both runs.
    const TEnvOverride noStore("TROVASK_REGISTRY", FOutput.File("missing.reg"));
    // With only the game's folder given, the log folder would still have to come from the
    // settings, so the run must fail before any tool starts. The message has to name both the key
    // and the file that was looked for.
    const TProgramRun partial = Run({"--game", FGame.GameFolder(), package});
    EXPECT_EQ(partial.ExitCode, 1u);
    EXPECT_TRUE(Contains(partial.Err, "No Software\\Ostrelund\\Trovask\\ available in registry.")) << partial.Err;
    EXPECT_TRUE(Contains(partial.Err, FOutput.File("missing.reg"))) << partial.Err;
    EXPECT_FALSE(ToolRan());

    // With both folders on the command line the missing settings no longer matter.
    const TProgramRun whole = Run({"--game", FGame.GameFolder(), "--log", FGame.InstalledPath(), package});
    EXPECT_EQ(whole.ExitCode, 0u) << whole.Err;
    EXPECT_TRUE(ToolRan());
}

// ---- usage errors: exit code 2, a message naming the fault, nothing run or written

struct TUsageCase {
    const char* Name;
    // "{pkg}" a package file, "{txt}" a text file, "{empty}" a folder without
    // packages, "{none}" a path that does not exist
    TLines Arguments;
    std::string Named; // what the message must name
};

void PrintTo(const TUsageCase& usage, std::ostream* out) { *out << usage.Name; }

// Each row is a command line that must be refused before anything is exported.
class UsageErrors : public ExportProgramTest, public ::testing::WithParamInterface<TUsageCase> {};

TEST_P(UsageErrors, ExitWithTwoAndNameTheFault) {
    UseStandin({});
    const std::string package = FGame.AddPackage("Botpack.u");
    const std::string none = FOutput.File("none");
    const std::string text = FGame.AddPackage("readme.txt");
    const TTempDir empty;
    // The same expansion serves the arguments and the expected message, so a row can expect a path
    // that is known only at run time.
    const auto expand = [&](std::string word) {
        word = Replaced(word, "{pkg}", package);
        word = Replaced(word, "{txt}", text);
        word = Replaced(word, "{empty}", empty.Path().string());
        return Replaced(word, "{none}", none);
    };
    TLines arguments;
    for (const std::string& word : GetParam().Arguments) arguments.push_back(expand(word));

    const TProgramRun run = Run(arguments);

    EXPECT_EQ(run.ExitCode, 2u);
    EXPECT_TRUE(Contains(run.Err, expand(GetParam().Named))) << run.Err;
    EXPECT_TRUE(Contains(run.Err, "--help")) << run.Err;
    // The message belongs on the error stream alone, so a script that reads the results gets no
    // stray text.
    EXPECT_EQ(run.Out, "");
    // Some rows name a good package before the bad argument, so this also shows that the whole
    // line is checked before the first export.
    EXPECT_FALSE(ToolRan());
    EXPECT_TRUE(LogFiles(FGame.InstalledPath()).empty());
}

// A flag given a value is reported as an unknown option, value included, and an empty value counts
// as a missing one. A folder without packages must also bring the hint about --recursive.
INSTANTIATE_TEST_SUITE_P(
    Arguments, UsageErrors,
    ::testing::Values(TUsageCase{"UnknownOption", {"--bogus", "{pkg}"}, "unknown option --bogus"},
                      TUsageCase{"FlagWithValue", {"--json=yes", "{pkg}"}, "unknown option --json=yes"},
                      TUsageCase{"UnknownType", {"--type", "Mesh", "{pkg}"}, "unknown export type 'Mesh'"},
                      TUsageCase{"JobsNotANumber", {"--jobs", "two", "{pkg}"}, "--jobs takes a whole number from 1 up"},
                      TUsageCase{"MissingValue", {"{pkg}", "--to"}, "--to needs a value"},
                      TUsageCase{"EmptyValue", {"--type=", "{pkg}"}, "--type needs a value"},
                      TUsageCase{"NoPackage", {"--type", "Sound"}, "no package given"},
                      TUsageCase{"MissingPackage", {"{pkg}", "{none}"}, "no such package file: {none}"},
                      TUsageCase{"NotAPackage", {"{pkg}", "{txt}"}, "{txt}"},
                      TUsageCase{"FolderWithoutPackages", {"{empty}"}, "no packages in {empty} (--recursive"},
                      TUsageCase{"MissingGame", {"--game", "{none}", "{pkg}"}, "--game: no such folder: {none}"},
                      TUsageCase{"MissingLogFolder", {"--log", "{none}", "{pkg}"}, "--log: no such folder: {none}"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST_F(ExportProgramTest, HelpAndVersion) {
    const TProgramRun help = Run({"--help"});
    EXPECT_EQ(help.ExitCode, 0u);
    EXPECT_EQ(help.Out.rfind("Usage: trovask-export", 0), 0u) << help.Out;
    // The names come from the export table itself, so a type added there must appear in the help
    // without a change here.
    for (const TExportType& type : ExportTypes) EXPECT_TRUE(Contains(help.Out, type.Name)) << type.Name;
    const TProgramRun version = Run({"--version", "--bogus"});
    EXPECT_EQ(version.ExitCode, 2u) << "an unknown option is a usage error, whatever else is asked";
    const TProgramRun plain = Run({"--version"});
    EXPECT_EQ(plain.ExitCode, 0u);
    // The two literals are joined at compile time, so the version macro must be a string literal.
    // The comparison also rules out any further line.
    EXPECT_EQ(plain.OutLines(), TLines{"trovask-export " TROVASK_VERSION});
}

// ---- what the tool did, as the engine's own runs of the stand-in see it

struct TStandinCase {
    const char* Name;
    std::map<std::string, std::string> Settings;
    std::uint32_t ExitCode;
    // Compared only as the start of the result, so the program may add details after it.
    std::string Result;  // the text line's result for each package
    std::string Outcome; // the JSON line's
    // Last and with a default, so that only rows meant for Linux need to give it.
    bool LinuxOnly = false;
};

void PrintTo(const TStandinCase& standin, std::ostream* out) { *out << standin.Name; }

class StandinRuns : public ExportProgramTest, public ::testing::WithParamInterface<TStandinCase> {};

TEST_P(StandinRuns, ReportEachPackageAndExitAsTheOutcomesSay) {
    const TStandinCase& standin = GetParam();
    if (standin.LinuxOnly) TROVASK_LINUX_ONLY("the tool ends by a signal");
    UseStandin(standin.Settings);
    const std::string alpha = FGame.AddPackage("Alpha.u");
    const std::string beta = FGame.AddPackage("Beta.utx");

    // The same packages run twice, once for the text output and once for JSON, and both must end
    // with the same exit code.
    const TProgramRun text = Run({alpha, beta});
    EXPECT_EQ(text.ExitCode, standin.ExitCode) << text.Err;
    const TLines lines = text.OutLines();
    // Two results, the summary and the log's name.
    ASSERT_EQ(lines.size(), 4u) << text.Out;
    EXPECT_EQ(lines[0].rfind("[1/2] Alpha.u: " + standin.Result, 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("[2/2] Beta.utx: " + standin.Result, 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("2 packages: ", 0), 0u) << lines[2];

    const TProgramRun json = Run({"--json", alpha, beta});
    EXPECT_EQ(json.ExitCode, standin.ExitCode) << json.Err;
    const TLines records = json.OutLines();
    // One record for each package and a closing one with the totals; unlike the text output, no
    // line names the log.
    ASSERT_EQ(records.size(), 3u) << json.Out;
    for (const std::string& record : {records[0], records[1]}) {
        EXPECT_TRUE(Contains(record, "\"outcome\":\"" + standin.Outcome + "\"")) << record;
        // The closing quote is left out on purpose, since the result may go on after the expected
        // start.
        EXPECT_TRUE(Contains(record, "\"result\":\"" + standin.Result)) << record;
    }
    EXPECT_TRUE(Contains(records[2], "\"" + standin.Outcome + "\":2")) << records[2];
    // The brace in the searched text requires the exit code to be the record's last field.
    EXPECT_TRUE(Contains(records[2], "\"exit_code\":" + std::to_string(standin.ExitCode) + "}")) << records[2];
}

// Warnings and a run without objects still count as success and exit with 0. A failure found in
// the tool's output gives 1 even when the tool itself exits with zero, as for the unknown
// commandlet.
INSTANTIATE_TEST_SUITE_P(
    Standin, StandinRuns,
    ::testing::Values(
        TStandinCase{"Exported", {}, 0, "Exported 3", "exported"},
        TStandinCase{"Warnings", {{"UCC_STANDIN_WARNINGS", "2"}}, 0, "Exported 3, 2 warnings", "exported"},
        TStandinCase{"NoObjects", {{"UCC_STANDIN_LINES", "0"}}, 0, "Nothing exported", "nothing_exported"},
        TStandinCase{"Silent", {{"UCC_STANDIN_SILENT", "1"}}, 0, "Nothing exported", "nothing_exported"},
        TStandinCase{"LoadFails", {{"UCC_STANDIN_FAIL", "load"}}, 1, "Failed: Failed loading package", "failed"},
        TStandinCase{"UnknownCommandletExitsWithZero",
                     {{"UCC_STANDIN_FAIL", "commandlet"}},
                     1,
                     "Failed: Commandlet batchexport not found",
                     "failed"},
        TStandinCase{
            "ProtectionFault", {{"UCC_STANDIN_FAIL", "gpf"}}, 1, "Failed: General protection fault!", "failed"},
        TStandinCase{"ExitCodeAlone", {{"UCC_STANDIN_EXIT", "3"}}, 1, "Failed: exit code 3", "failed"},
        TStandinCase{"Crash", {{"UCC_STANDIN_SIGNAL", "11"}}, 1, "Failed: ended by signal SIGSEGV", "failed", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// ---- a stop from the system

#ifndef _WIN32
// The processes whose command line mentions `text`; ended ones have none.
std::vector<std::string> ProcessesMentioning(const std::string& text) {
    // Stays empty when /proc cannot be read, so a caller must first see it find something before
    // an empty answer means that nothing runs.
    std::vector<std::string> found;
    DIR* proc = opendir("/proc");
    if (!proc) return found;
    while (const dirent* entry = readdir(proc)) {
        // Only the folders of processes have names that start with a digit.
        if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
        // A process may end between the listing and this read; the file then gives no text and
        // matches nothing.
        std::ifstream file("/proc/" + std::string(entry->d_name) + "/cmdline", std::ios::binary);
        std::string commandLine((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The kernel separates the arguments with null characters; spaces make the line searchable
        // across arguments and readable in a failure message.
        for (char& c : commandLine)
            if (c == '\0') c = ' ';
        if (Contains(commandLine, text)) found.push_back(std::string(entry->d_name) + ": " + commandLine);
    }
    closedir(proc);
    return found;
}
#endif

// The parameter is the signal to send.
class StopSignals : public ExportProgramTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignals, StopTheToolsWholeTreeWriteTheStopLineAndExitWith130) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: signals sent to the program";
#else
    // Both times are 30 seconds, twice the limit checked below, so an end within that limit comes
    // from the stop and not from the tool finishing by itself.
    UseStandin({{"UCC_STANDIN_SLEEP_MS", "30000"}, {"UCC_STANDIN_LINGER_MS", "30000"}});
    const std::string alpha = FGame.AddPackage("Alpha.u");
    const std::string beta = FGame.AddPackage("Beta.u");
    TProcess process;
    Start(process, {alpha, beta});
    // Once the tool has started its background process, both run.
    for (int i = 0; i < 1000 && (!ToolRan() || Report().Children.empty()); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_FALSE(Report().Children.empty()) << "the tool did not start its background process";
    // Shows that the search does find the running tools, without which the empty list expected at
    // the end would prove nothing.
    ASSERT_FALSE(ProcessesMentioning(FGame.GameFolder()).empty());
    const auto sent = std::chrono::steady_clock::now();
    // The signal goes to the program alone, not to its process group, so ending the tools is left
    // to the program.
    kill(static_cast<pid_t>(process.ProcessId()), GetParam());

    // The bounded wait turns a hang into a failure; Finish below waits without a limit, but by
    // then the process has ended.
    ASSERT_TRUE(process.WaitFor(20000)) << "the program did not end";
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(15));
    const TProgramRun run = Finish(process);
    EXPECT_TRUE(run.Exited) << "the signal ended the program itself";
    // 130 is the shell's 128 + 2 for SIGINT, and the same code is expected for SIGTERM.
    EXPECT_EQ(run.ExitCode, 130u) << run.Err;
    // The background process must be gone too, not only the tool that started it.
    EXPECT_EQ(ProcessesMentioning(FGame.GameFolder()), std::vector<std::string>{});
    // Five words are one run of the tool, the one for Alpha.
    EXPECT_EQ(Report().Args.size(), 5u) << "the second package must not be exported";
    const TLines lines = run.OutLines();
    // Beta gets no result line because it never ran; it appears only in the summary as not run.
    ASSERT_EQ(lines.size(), 3u) << run.Out;
    EXPECT_EQ(lines[0], "[1/2] Alpha.u: Stopped");
    EXPECT_EQ(lines[1], "2 packages: 1 stopped, 1 not run");
    const TLines log = SplitLines(ReadFileBytes(NamedLog(run, FGame.InstalledPath())));
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back(), "Export run stopped.");
#endif
}

// A reader that goes away (a pipe into `head`) stops the run as a stop
// request does, instead of ending the program with the tool left running.
TEST_F(ExportProgramTest, AClosedOutputPipeStopsTheRun) {
#ifdef _WIN32
    GTEST_SKIP() << "Linux only: a pipe's reader closed";
#else
    UseStandin({{"UCC_STANDIN_SLEEP_MS", "200"}});
    const std::string alpha = FGame.AddPackage("Alpha.u");
    const std::string beta = FGame.AddPackage("Beta.u");
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    // Closed before the program starts, so its very first write to the output already fails.
    close(pipeEnds[0]);
    const THandle err = OpenForChild(FOutput.File("err.txt"), true);
    TProcess process;
    process.SetProgram(Program);
    process.SetArguments({alpha, beta});
    process.SetStdOutput(pipeEnds[1]);
    process.SetStdError(err);
    process.SetInheritHandles(true);
    process.Execute();
    // The program has its own copy of this end, so the test gives up the one it no longer needs.
    close(pipeEnds[1]);
    process.WaitFor(PROCESS_INFINITE);
    CloseForChild(err);

    // A write to a pipe without a reader raises SIGPIPE, which by default ends the process; an
    // ordinary exit shows that the program dealt with it.
    EXPECT_EQ(process.HowItEnded().Kind, TProcessEnd::TKind::Exited) << "ended by SIGPIPE";
    // The exit code is 1 and not 130, since nobody asked for a stop: the results could not be
    // delivered.
    EXPECT_EQ(process.GetExitCode(), 1u);
    EXPECT_TRUE(Contains(ReadFileBytes(FOutput.File("err.txt")), "the results could not be written"));
    EXPECT_EQ(Report().Args.size(), 5u) << "the second package must not be exported";
    // The line that names the log went to the closed pipe, so the log is looked up in its folder
    // instead.
    const std::vector<std::string> logs = LogFiles(FGame.InstalledPath());
    ASSERT_EQ(logs.size(), 1u);
    EXPECT_EQ(SplitLines(ReadFileBytes(logs[0])).back(), "Export run stopped.");
#endif
}

// A request the starter had the program ignore (nohup, trap '' INT) stays
// ignored; the others still stop the run.
TEST(StopSignalsWatch, ARequestTheStarterIgnoredStaysIgnored) {
    TROVASK_LINUX_ONLY("Windows sends a console program events, not signals");
    // Stands in for the starter: the signal must be ignored before the watch is made, because that
    // is when the watch can see it.
    const auto former = std::signal(SIGINT, SIG_IGN);
    {
        // The block ends the watch before the last check, which looks at what the watch leaves
        // behind.
        const TStopSignals watch;
        std::raise(SIGINT);
        EXPECT_FALSE(TStopSignals::Requested());
        // raise returns only after the handler has run, so the request can be checked at once.
        // Without a handler, SIGTERM would end the whole test program.
        std::raise(SIGTERM);
        EXPECT_TRUE(TStopSignals::Requested());
    }
    // signal returns the handler it replaces, so one call puts the former one back and shows that
    // SIGINT was still ignored after the watch had ended.
    EXPECT_EQ(std::signal(SIGINT, former), SIG_IGN);
}

// The generator gives the tests readable names in place of numbers.
INSTANTIATE_TEST_SUITE_P(Signals, StopSignals, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

} // namespace
