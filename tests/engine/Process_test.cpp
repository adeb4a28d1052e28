#include "engine/Process.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/EnvOverride.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"
#include "tests/support/Threads.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string Standin = TROVASK_STANDIN;
const std::string NotStarted = "Process has not been started.";
const std::string AlreadyStarted = "Process has already been started.";
const std::string ExecuteFailed = "Unable to execute the process.  Win32 error code: ";

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }


// The state letter of a process in /proc, or '\0' once no such process exists.
char ProcessState(std::uint32_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return '\0';
    const std::size_t close = line.rfind(')');
    return close + 2 < line.size() ? line[close + 2] : '?';
}

// True once the process is gone altogether (ended and reaped). Gives up after
// a generous while, so that a lingering zombie fails rather than hangs.
bool GoneSoon(std::uint32_t pid) {
    for (int i = 0; i < 1000; ++i) {
        if (ProcessState(pid) == '\0') return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

const std::string BatchExportArgs = " batchexport Pkg.u class uc out";
const std::vector<std::string> BatchExportWords = {"batchexport", "Pkg.u", "class", "uc", "out"};

class ProcessTest : public ::testing::Test {
protected:
    // Points the object at the stand-in, run silently as a batch export, with
    // this environment (a Windows block) and more settings on top.
    void UseStandin(TProcess& process, const std::vector<std::string>& settings = {},
                    const std::string& program = Quoted(Standin)) {
        FBlock.clear();
        for (const std::string& setting : settings) FBlock += setting + '\0';
        FBlock += "UCC_STANDIN_SILENT=1";
        FBlock += '\0';
        FBlock += "UCC_STANDIN_REPORT=" + ReportFile();
        FBlock += '\0';
        process.SetEnvironment(FBlock.c_str()); // c_str adds the block's final NUL
        process.SetCommandLine(program + BatchExportArgs);
    }

    std::string ReportFile() const { return FDir.File("report.txt"); }
    TStandinReport Report() const { return ReadStandinReport(ReportFile()); }

    TTempDir FDir;
    std::string FBlock;
};

template <typename TException>
void ExpectFailure(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no exception; expected: " << message;
    } catch (const TException& failure) {
        EXPECT_EQ(failure.Message(), message);
    }
}

TEST_F(ProcessTest, FreshObjectHoldsNoChild) {
    auto process = std::make_unique<TProcess>();
    EXPECT_TRUE(process->TerminateOnFree());
    EXPECT_FALSE(process->InheritHandles());
    EXPECT_EQ(process->Environment(), nullptr);
    EXPECT_EQ(process->StartupInfo().cb, 68u);
    EXPECT_EQ(process->StartupInfo().dwFlags, 0u);
    EXPECT_EQ(process->StartupInfo().hStdInput, NullHandle);
    EXPECT_EQ(process->StartupInfo().hStdOutput, NullHandle);
    EXPECT_EQ(process->StartupInfo().hStdError, NullHandle);

    ExpectFailure<EProcessNotStarted>([&] { process->WaitFor(0); }, NotStarted);
    ExpectFailure<EProcessNotStarted>([&] { process->GetExitCode(); }, NotStarted);
    process->Terminate(1);
    process->CloseHandles();
    EXPECT_EQ(process->ProcessInfo().hProcess, NullHandle);
    EXPECT_EQ(process->ProcessInfo().dwProcessId, 0u);
    ExpectFailure<EProcessNotStarted>([&] { process->GetExitCode(); }, NotStarted);
    process.reset();
}

TEST_F(ProcessTest, StdHandleSettersAddTheFlagAndKeepOtherBits) {
    TProcess process;
    process.SetStdError(7);
    EXPECT_EQ(process.StartupInfo().hStdError, 7);
    EXPECT_EQ(process.StartupInfo().hStdOutput, NullHandle);
    EXPECT_EQ(process.StartupInfo().dwFlags, STARTF_USESTDHANDLES);
    process.SetStdOutput(9);
    EXPECT_EQ(process.StartupInfo().hStdOutput, 9);
    EXPECT_EQ(process.StartupInfo().hStdError, 7);
    EXPECT_EQ(process.StartupInfo().dwFlags, STARTF_USESTDHANDLES);
}

TEST_F(ProcessTest, SecondExecuteFailsAndLeavesTheFirstChildRunning) {
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_SLEEP_MS=1000", "UCC_STANDIN_EXIT=3"});
    process.Execute();
    const TProcessInformation first = process.ProcessInfo();

    ExpectFailure<EProcessAlreadyStarted>([&] { process.Execute(); }, AlreadyStarted);

    EXPECT_EQ(process.ProcessInfo().hProcess, first.hProcess);
    EXPECT_EQ(process.ProcessInfo().dwProcessId, first.dwProcessId);
    EXPECT_FALSE(process.WaitFor(0));
    EXPECT_EQ(process.GetExitCode(), STILL_ACTIVE);
    ASSERT_TRUE(process.WaitFor(INFINITE));
    EXPECT_EQ(process.GetExitCode(), 3u) << "the first child ran to its own end";
    const std::string report = ReadFileBytes(ReportFile());
    EXPECT_EQ(report.find("cwd="), report.rfind("cwd=")) << "and no second one started";
}

// Each failure names the errno that stopped the start; the object stays idle
// and keeps its settings.
TEST_F(ProcessTest, FailedStartReportsTheCodeAndStaysIdle) {
    WriteFileBytes(FDir.File("not-a-program"), "plain text");
    const struct {
        const char* Name;
        std::function<void(TProcess&)> Spoil;
        int Code;
    } failures[] = {
        {"missing program", [&](TProcess& p) { p.SetCommandLine(FDir.File("no-such-tool") + BatchExportArgs); },
         ENOENT},
        {"missing current directory", [&](TProcess& p) { p.SetCurrentDirectory(FDir.File("no-such-folder")); },
         ENOENT},
        {"program without execute permission", [&](TProcess& p) { p.SetCommandLine(FDir.File("not-a-program")); },
         EACCES},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.Name);
        TProcess process;
        UseStandin(process, {"UCC_STANDIN_EXIT=8"});
        failure.Spoil(process);

        ExpectFailure<EProcessError>([&] { process.Execute(); }, ExecuteFailed + std::to_string(failure.Code));
        EXPECT_EQ(process.ProcessInfo().hProcess, NullHandle);
        ExpectFailure<EProcessNotStarted>([&] { process.WaitFor(INFINITE); }, NotStarted);
        EXPECT_FALSE(fs::exists(ReportFile()));

        // Mended, the same object starts with the settings it kept.
        process.SetCurrentDirectory("");
        process.SetCommandLine(Quoted(Standin) + BatchExportArgs);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(INFINITE));
        EXPECT_EQ(process.GetExitCode(), 8u);
        fs::remove(ReportFile());
    }
}

TEST_F(ProcessTest, WaitForTimesOutOnlyWhileTheChildRuns) {
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_SLEEP_MS=300"});
    process.Execute();
    EXPECT_FALSE(process.WaitFor(0));
    EXPECT_FALSE(process.WaitFor(20));
    EXPECT_EQ(process.GetExitCode(), STILL_ACTIVE);
    EXPECT_TRUE(process.WaitFor(INFINITE));
    EXPECT_TRUE(process.WaitFor(0)) << "an ended child is waited for at once";
    EXPECT_EQ(process.GetExitCode(), 0u);
    EXPECT_TRUE(process.WaitFor(0)) << "also once its end has been collected";
}

TEST_F(ProcessTest, ExitCodeIsTheChildsOwn) {
    for (const int code : {0, 1, 3, 255}) {
        SCOPED_TRACE(code);
        TProcess process;
        UseStandin(process, {"UCC_STANDIN_EXIT=" + std::to_string(code)});
        process.Execute();
        ASSERT_TRUE(process.WaitFor(INFINITE));
        EXPECT_EQ(process.GetExitCode(), static_cast<std::uint32_t>(code));
        EXPECT_EQ(process.GetExitCode(), static_cast<std::uint32_t>(code)) << "asking again";
    }
}

TEST_F(ProcessTest, TerminateSetsTheCodeOfARunningChildOnly) {
    TProcess running;
    UseStandin(running, {"UCC_STANDIN_SLEEP_MS=60000"});
    running.Execute();
    running.Terminate(42);
    running.Terminate(43); // the first termination decides
    ASSERT_TRUE(running.WaitFor(INFINITE));
    EXPECT_EQ(running.GetExitCode(), 42u);

    TProcess ended;
    UseStandin(ended, {"UCC_STANDIN_EXIT=5"});
    ended.Execute();
    ASSERT_TRUE(ended.WaitFor(INFINITE));
    ended.Terminate(42);
    EXPECT_EQ(ended.GetExitCode(), 5u);
    ended.Terminate(42);
    EXPECT_EQ(ended.GetExitCode(), 5u) << "after its end was collected";

    // Ended by someone else's signal, even SIGKILL: Terminate no longer applies.
    for (const int signal : {SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        TProcess signalled;
        UseStandin(signalled, {"UCC_STANDIN_SLEEP_MS=60000"});
        signalled.Execute();
        kill(static_cast<pid_t>(signalled.ProcessInfo().dwProcessId), signal);
        ASSERT_TRUE(signalled.WaitFor(INFINITE));
        signalled.Terminate(42);
        EXPECT_EQ(signalled.GetExitCode(), 128u + static_cast<std::uint32_t>(signal));
    }
}

TEST_F(ProcessTest, DestroyWithTerminateOnFreeKillsAndReapsTheChild) {
    auto process = std::make_unique<TProcess>();
    UseStandin(*process, {"UCC_STANDIN_SLEEP_MS=60000"});
    process->Execute();
    const std::uint32_t pid = process->ProcessInfo().dwProcessId;
    ASSERT_NE(ProcessState(pid), '\0');
    process.reset();
    EXPECT_TRUE(GoneSoon(pid));
}

TEST_F(ProcessTest, DestroyWithoutTerminateOnFreeLeavesTheChildRunningAndReapsItLater) {
    auto process = std::make_unique<TProcess>();
    process->SetTerminateOnFree(false);
    UseStandin(*process, {"UCC_STANDIN_SLEEP_MS=60000"});
    process->Execute();
    const std::uint32_t pid = process->ProcessInfo().dwProcessId;
    process.reset();

    const char state = ProcessState(pid);
    EXPECT_TRUE(state == 'S' || state == 'R') << "state " << state;
    ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
    EXPECT_TRUE(GoneSoon(pid)) << "the ended child must not stay a zombie";
}

TEST_F(ProcessTest, ChildrenLeftRunningShareOneReaper) {
    std::vector<std::uint32_t> pids;
    const int threadsBefore = ThreadCount();
    for (int i = 0; i < 6; ++i) {
        TProcess process;
        process.SetTerminateOnFree(false);
        UseStandin(process, {"UCC_STANDIN_SLEEP_MS=60000"});
        process.Execute();
        pids.push_back(process.ProcessInfo().dwProcessId);
    }
    EXPECT_LE(ThreadCount(), threadsBefore + 1);
    for (const std::uint32_t pid : pids) {
        ASSERT_EQ(kill(static_cast<pid_t>(pid), SIGKILL), 0);
        EXPECT_TRUE(GoneSoon(pid)) << "the ended child must not stay a zombie";
    }
}

TEST_F(ProcessTest, DestroyAfterTheChildEndedReapsItAtOnce) {
    for (const bool terminateOnFree : {true, false}) {
        SCOPED_TRACE(terminateOnFree);
        auto process = std::make_unique<TProcess>();
        process->SetTerminateOnFree(terminateOnFree);
        UseStandin(*process, {"UCC_STANDIN_EXIT=9"});
        process->Execute();
        const std::uint32_t pid = process->ProcessInfo().dwProcessId;
        ASSERT_TRUE(process->WaitFor(INFINITE));
        EXPECT_EQ(ProcessState(pid), 'Z') << "held until the handles close";
        process.reset();
        EXPECT_EQ(ProcessState(pid), '\0');
    }
}

TEST_F(ProcessTest, CloseHandlesMakesTheObjectIdleAndReusable) {
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_EXIT=4"});
    process.Execute();
    ASSERT_TRUE(process.WaitFor(INFINITE));
    const std::uint32_t firstPid = process.ProcessInfo().dwProcessId;
    process.CloseHandles();

    EXPECT_EQ(process.ProcessInfo().hProcess, NullHandle);
    EXPECT_EQ(process.ProcessInfo().dwProcessId, firstPid) << "identifiers remain";
    ExpectFailure<EProcessNotStarted>([&] { process.GetExitCode(); }, NotStarted);
    ExpectFailure<EProcessNotStarted>([&] { process.WaitFor(0); }, NotStarted);

    process.Execute();
    ASSERT_TRUE(process.WaitFor(INFINITE));
    EXPECT_NE(process.ProcessInfo().dwProcessId, firstPid);
    EXPECT_EQ(process.GetExitCode(), 4u);
    const std::string report = ReadFileBytes(ReportFile());
    EXPECT_NE(report.find("cwd="), report.rfind("cwd=")) << "two runs reported";
}

// Once a standard handle is set the child gets exactly the three of the
// record; unset ones, standard input always, are /dev/null.
TEST_F(ProcessTest, OnlyStandardOutputSetLeavesInputAndErrorOnDevNull) {
    const std::string capture = FDir.File("capture.txt");
    const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    TProcess process;
    UseStandin(process, {});
    process.SetEnvironment(nullptr); // not silent: the banner goes to the capture
    process.SetStdOutput(fd);
    {
        TEnvOverride reportTo("UCC_STANDIN_REPORT", ReportFile());
        process.Execute();
    }
    ASSERT_TRUE(process.WaitFor(INFINITE));
    close(fd);

    const TStandinReport report = Report();
    EXPECT_EQ(report.Fds.at(0), "/dev/null");
    EXPECT_EQ(report.Fds.at(1), capture);
    EXPECT_EQ(report.Fds.at(2), "/dev/null");
    EXPECT_NE(ReadFileBytes(capture).find("Success"), std::string::npos);
}

// A handle given among the caller's own 0..2 still reaches the child, even
// though the child's 0..2 are rearranged before it runs.
TEST_F(ProcessTest, StandardHandleThatIsTheCallersStandardInputStillArrives) {
    const std::string capture = FDir.File("capture.txt");
    const int saved = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
    ASSERT_GE(saved, 0);
    const int fd = open(capture.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(dup2(fd, STDIN_FILENO), STDIN_FILENO);
    close(fd);

    TProcess process;
    UseStandin(process);
    process.SetStdOutput(STDIN_FILENO);
    process.SetStdError(STDIN_FILENO);
    process.Execute();
    dup2(saved, STDIN_FILENO);
    close(saved);
    ASSERT_TRUE(process.WaitFor(INFINITE));

    const TStandinReport report = Report();
    EXPECT_EQ(report.Fds.at(0), "/dev/null");
    EXPECT_EQ(report.Fds.at(1), capture);
    EXPECT_EQ(report.Fds.at(2), capture);
}

TEST_F(ProcessTest, ChildGetsInheritableDescriptorsOnlyWhenAskedTo) {
    const std::string inheritable = FDir.File("inheritable.txt");
    const std::string private_ = FDir.File("private.txt");
    const int open1 = open(inheritable.c_str(), O_WRONLY | O_CREAT, 0600);
    const int open2 = open(private_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(open1, 0);
    ASSERT_GE(open2, 0);
    TProcess other; // its process descriptor must not reach the next child either
    UseStandin(other, {"UCC_STANDIN_SLEEP_MS=60000"});
    other.SetCommandLine(Quoted(Standin));
    other.Execute();

    for (const bool inherit : {false, true}) {
        SCOPED_TRACE(inherit);
        TProcess process;
        UseStandin(process);
        process.SetInheritHandles(inherit);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(INFINITE));

        std::map<int, std::string> beyondStandard = Report().Fds;
        beyondStandard.erase(0);
        beyondStandard.erase(1);
        beyondStandard.erase(2);
        std::vector<std::string> targets;
        for (const auto& entry : beyondStandard) targets.push_back(entry.second);
        // With inheritance on, whatever this test was given inheritable passes on too.
        if (inherit) {
            EXPECT_THAT(targets, Contains(inheritable));
            EXPECT_THAT(targets, Not(Contains(private_)));
            EXPECT_THAT(targets, Not(Contains(HasSubstr("pidfd"))));
        } else {
            EXPECT_THAT(targets, IsEmpty());
        }
        fs::remove(ReportFile());
    }
    close(open1);
    close(open2);
}

TEST_F(ProcessTest, ChildStartsInTheCurrentDirectoryOrTheCallersFolder) {
    const fs::path folder = FDir.Path() / "work folder";
    fs::create_directory(folder);
    for (const bool setFolder : {false, true}) {
        SCOPED_TRACE(setFolder);
        TProcess process;
        UseStandin(process);
        if (setFolder) process.SetCurrentDirectory(folder.string());
        process.Execute();
        ASSERT_TRUE(process.WaitFor(INFINITE));
        EXPECT_EQ(Report().Cwd, setFolder ? folder.string() : fs::current_path().string());
        fs::remove(ReportFile());
    }
}

// The program is found as Windows finds it from the command line: an unquoted
// path with blanks by trying longer prefixes, each of which is a program only
// when it is an executable regular file.
TEST_F(ProcessTest, ProgramIsFoundFromTheCommandLine) {
    const fs::path game = FDir.Path() / "my game" / "System";
    fs::create_directories(game);
    fs::create_symlink(Standin, game / "ucc");
    const std::string tool = (game / "ucc").string();
    const fs::path shorter = FDir.Path() / "my"; // what the first blank-ended prefix names

    enum TShorter { Nothing, Folder, PlainFile };
    struct TCase {
        const char* Name;
        TShorter Shorter;
        std::string CommandLine; // without the batch export arguments
    };
    const TCase cases[] = {
        {"unquoted path with blanks", Nothing, tool},
        {"shorter prefix is a folder", Folder, tool},
        {"shorter prefix is a file that is not executable", PlainFile, tool},
        {"quoted path", PlainFile, Quoted(tool)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        fs::remove(shorter);
        if (c.Shorter == Folder) fs::create_directory(shorter);
        if (c.Shorter == PlainFile) WriteFileBytes(shorter.string(), "#!/bin/sh\nexit 9\n");

        TProcess process;
        UseStandin(process, {}, c.CommandLine);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(INFINITE));
        EXPECT_EQ(process.GetExitCode(), 0u);
        EXPECT_EQ(Report().Args, BatchExportWords);
        fs::remove(ReportFile());
    }
}

TEST_F(ProcessTest, ArgumentsFollowTheWindowsQuotingRules) {
    TProcess process;
    UseStandin(process);
    process.SetCommandLine(Quoted(Standin) + " batchexport \"C:\\My Maps\\Pkg.u\" class \"a\\\"b\" \"out dir\\\\\"");
    process.Execute();
    ASSERT_TRUE(process.WaitFor(INFINITE));
    EXPECT_EQ(Report().Args,
              (std::vector<std::string>{"batchexport", "C:\\My Maps\\Pkg.u", "class", "a\"b", "out dir\\"}));
}

TEST_F(ProcessTest, ApplicationNameIsTheProgramAndTheCommandLineGivesTheArguments) {
    TProcess process;
    UseStandin(process);
    process.SetApplicationName(Standin);
    process.SetCommandLine("ucc-is-not-looked-up" + BatchExportArgs);
    process.Execute();
    ASSERT_TRUE(process.WaitFor(INFINITE));
    EXPECT_EQ(Report().Args, BatchExportWords);
}

TEST_F(ProcessTest, RelativeProgramIsFoundFromTheCallersFolderNotTheChilds) {
    const fs::path before = fs::current_path();
    fs::create_symlink(Standin, FDir.Path() / "ucc");
    fs::create_directory(FDir.Path() / "elsewhere");
    fs::current_path(FDir.Path());
    TProcess process;
    UseStandin(process, {}, "./ucc");
    process.SetCurrentDirectory("elsewhere");
    try {
        process.Execute();
    } catch (...) {
        fs::current_path(before);
        throw;
    }
    fs::current_path(before);
    ASSERT_TRUE(process.WaitFor(INFINITE));
    EXPECT_EQ(Report().Cwd, (FDir.Path() / "elsewhere").string());
}

TEST_F(ProcessTest, BareNameIsLookedForAlongThePath) {
    // An earlier folder's namesake that is no program is passed over.
    fs::create_directory(FDir.Path() / "early");
    WriteFileBytes((FDir.Path() / "early" / "ucc").string(), "not a program");
    fs::create_directory(FDir.Path() / "bin");
    fs::create_symlink(Standin, FDir.Path() / "bin" / "ucc");
    TProcess process;
    UseStandin(process, {}, "ucc");
    {
        TEnvOverride path("PATH", "/nonexistent:" + FDir.File("early") + ":" + FDir.File("bin"));
        process.Execute();
    }
    ASSERT_TRUE(process.WaitFor(INFINITE));
    EXPECT_EQ(Report().Args, BatchExportWords);
}

TEST_F(ProcessTest, EnvironmentIsTheBlockOrElseTheCallers) {
    TProcess inherited;
    UseStandin(inherited);
    inherited.SetEnvironment(nullptr);
    {
        TEnvOverrides callers({{"UCC_STANDIN_EXIT", "6"}, {"UCC_STANDIN_SILENT", "1"}});
        inherited.Execute();
    }
    ASSERT_TRUE(inherited.WaitFor(INFINITE));
    EXPECT_EQ(inherited.GetExitCode(), 6u);

    TProcess given;
    UseStandin(given, {"UCC_STANDIN_EXIT=7"});
    given.Execute();
    ASSERT_TRUE(given.WaitFor(INFINITE));
    EXPECT_EQ(given.GetExitCode(), 7u);
}

} // namespace
