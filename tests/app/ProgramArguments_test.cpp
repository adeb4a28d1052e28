// The program's command line: how the arguments are read, and the program
// itself started with --help, --version, an unknown option or packages.
#include "app/ProgramArguments.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "system/CaptureFile.h"
#include "system/Platform.h"
#include "system/Process.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"

namespace {

using TWords = std::vector<std::string>;
using TAction = TProgramArguments::TAction;

struct TReadCase {
    const char* Name;
    TWords Arguments;
    bool QtOptionsLeft;
    TAction Action;
    TWords Paths;
    std::string Refused;
};

class ReadArguments : public ::testing::TestWithParam<TReadCase> {};

TEST_P(ReadArguments, GivesWhatTheCommandLineAsksFor) {
    const TReadCase& c = GetParam();
    const TProgramArguments read = ReadProgramArguments(c.Arguments, c.QtOptionsLeft);
    EXPECT_EQ(read.Action, c.Action);
    EXPECT_EQ(read.Paths, c.Paths);
    EXPECT_EQ(read.Refused, c.Refused);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadArguments,
    ::testing::Values(
        TReadCase{"None", {}, false, TAction::Run, {}, ""},
        TReadCase{
            "FilesAndFoldersInOrder", {"b.u", "Maps", "a.utx"}, false, TAction::Run, {"b.u", "Maps", "a.utx"}, ""},
        TReadCase{"HelpAnywhere", {"a.u", "--help", "--bogus"}, true, TAction::ShowHelp, {}, ""},
        TReadCase{"ShortHelp", {"-h"}, false, TAction::ShowHelp, {}, ""},
        TReadCase{"Version", {"--version", "a.u"}, true, TAction::ShowVersion, {}, ""},
        TReadCase{"UnknownLongOption", {"a.u", "--subfolders"}, true, TAction::Refuse, {}, "--subfolders"},
        TReadCase{
            "QtsOptionWaitsForQt", {"-platform", "offscreen", "a.u"}, true, TAction::Run, {"offscreen", "a.u"}, ""},
        TReadCase{"SingleDashLeftByQt", {"a.u", "-x"}, false, TAction::Refuse, {}, "-x"},
        TReadCase{"AfterDoubleDashAllArePaths", {"--", "--help", "-x.u"}, false, TAction::Run, {"--help", "-x.u"}, ""}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ProgramArguments, PathsAreMadeAbsoluteAgainstTheCurrentFolder) {
    const std::string here = std::filesystem::current_path().string();
    const std::string absolute = here + PathDelim + "x.u";
    EXPECT_EQ(AbsolutePaths({"x.u", std::string(".") + PathDelim + "x.u", absolute}),
              TWords({absolute, absolute, absolute}));
}

// --- The program started with them ------------------------------------------

struct TRun {
    int ExitCode = -1;
    TWords Output, Errors;
};

// The file is read by name, sharing it: under Wine the program's start may
// leave a process of Wine's own that holds a copy of the handle.
TWords ReadBack(TCaptureFile& capture) {
    capture.CloseHandle();
    TWords lines;
    std::istringstream text(ReadFileBytes(capture.FileName()));
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Runs the program, by default on no display: a command line that needs none
// ends before the application starts, one that needs one fails to start it.
TRun RunProgram(const TWords& arguments, const std::string& platform = "no-such-platform") {
    TTempDir dir;
    TCaptureFile output, errors;
    if (!output.Make(dir.WithDelim()) || !output.Open() || !errors.Make(dir.WithDelim()) || !errors.Open()) return {};
    TEnvOverride platformSet("QT_QPA_PLATFORM", platform);
    TProcess process;
    process.SetProgram(TROVASK_PROGRAM);
    process.SetArguments(arguments);
    process.SetStdOutput(output.Handle());
    process.SetStdError(errors.Handle());
    process.SetInheritHandles(true);
    process.Execute();
    process.WaitFor(0xFFFFFFFF);
    TRun run;
    run.ExitCode = static_cast<int>(process.HowItEnded().ExitCode);
    run.Output = ReadBack(output);
    run.Errors = ReadBack(errors);
    return run;
}

TEST(Program, HelpAndVersionPrintAndEndWithZero) {
    const TRun help = RunProgram({"--help"});
    EXPECT_EQ(help.ExitCode, 0);
    ASSERT_FALSE(help.Output.empty());
    EXPECT_EQ(help.Output.front(), UsageLine());
    EXPECT_GT(help.Output.size(), 5u);
    EXPECT_TRUE(help.Errors.empty());

    const TRun version = RunProgram({"a.u", "--version"});
    EXPECT_EQ(version.ExitCode, 0);
    EXPECT_EQ(version.Output, TWords({std::string("Trovask ") + TROVASK_VERSION}));
}

TEST(Program, AnUnknownOptionPrintsTheUsageAndEndsWithTwo) {
    const std::pair<TWords, std::string> cases[] = {{{"--bogus"}, "--bogus"},
                                                    {{"a.u", "--subfolders", "b.u"}, "--subfolders"}};
    for (const auto& [arguments, option] : cases) {
        const TRun run = RunProgram(arguments);
        EXPECT_EQ(run.ExitCode, 2);
        EXPECT_TRUE(run.Output.empty());
        EXPECT_EQ(run.Errors, TWords({"trovask: unknown option " + option, UsageLine()}));
    }
    // A single-dash option is Qt's to take; what Qt does not know is refused once it has started.
    const TRun run = RunProgram({"-platform", "offscreen", "a.u", "-x"}, "offscreen");
    EXPECT_EQ(run.ExitCode, 2);
    // Qt may have a word of its own first (no runtime folder, say).
    ASSERT_GE(run.Errors.size(), 2u);
    EXPECT_EQ(TWords(run.Errors.end() - 2, run.Errors.end()), TWords({"trovask: unknown option -x", UsageLine()}));
}

} // namespace
