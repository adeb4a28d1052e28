/*
 * Starts real child processes through TProcess and checks what the object reports before, during
 * and after a child's life. The usual path is UseStandin to prepare the object, Execute, WaitFor,
 * then GetExitCode or the report file the child leaves behind. Runs within one test share that
 * report file, so some tests remove it between runs and others count its entries to tell one run
 * from two. Tests about the object's destruction copy the process id first, since afterwards only
 * ChildState and GoneSoon can tell what became of the child.
 */
#include "engine/Process.h"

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
#include "tests/support/ProcessFixture.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/Threads.h"

namespace {

namespace fs = std::filesystem;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

const std::string NotStarted = "Process has not been started.";
const std::string AlreadyStarted = "Process has already been started.";
// The two blanks after the full stop and the one at the end belong to the message, as
// ExpectFailure compares the whole text once the code's digits are appended.
const std::string ExecuteFailed = "Unable to execute the process.  Win32 error code: ";

// True once the process is gone altogether (ended and reaped). Gives up after
// a generous while, so that a lingering zombie fails rather than hangs.
bool GoneSoon(std::uint32_t pid) {
    // A thousand polls with 10 ms of sleep after each make at least ten seconds before the answer
    // is false.
    for (int i = 0; i < 1000; ++i) {
        if (ChildState(pid) == TChildState::Gone) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Passes only when the action throws TException, or a type derived from it, with exactly this
// message. An exception of another type is not caught here and goes on to GoogleTest, which fails
// the test. Both failures recorded here are non-fatal, so the calling test carries on with its
// next check.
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
    // On an idle object Terminate and CloseHandles do nothing and do not throw, unlike WaitFor and
    // GetExitCode. The checks after them make sure that neither call left the object looking
    // started.
    process->Terminate(1);
    process->CloseHandles();
    EXPECT_EQ(process->ProcessInfo().hProcess, NullHandle);
    EXPECT_EQ(process->ProcessInfo().dwProcessId, 0u);
    ExpectFailure<EProcessNotStarted>([&] { process->GetExitCode(); }, NotStarted);
    // Destroying an object that never had a child has to work as well, with TerminateOnFree still
    // on.
    process.reset();
}

TEST_F(ProcessTest, StdHandleSettersAddTheFlagAndKeepOtherBits) {
    TProcess process;
    // Nothing is executed here, so 7 and 9 need not be open handles; they are only stored and read
    // back.
    process.SetStdError(7);
    EXPECT_EQ(process.StartupInfo().hStdError, 7);
    EXPECT_EQ(process.StartupInfo().hStdOutput, NullHandle);
    EXPECT_EQ(process.StartupInfo().dwFlags, PROCESS_STARTF_USESTDHANDLES);
    // Setting the second handle must leave the first at 7, and the flag, being set already, must
    // stay as it is.
    process.SetStdOutput(9);
    EXPECT_EQ(process.StartupInfo().hStdOutput, 9);
    EXPECT_EQ(process.StartupInfo().hStdError, 7);
    EXPECT_EQ(process.StartupInfo().dwFlags, PROCESS_STARTF_USESTDHANDLES);
}

TEST_F(ProcessTest, SecondExecuteFailsAndLeavesTheFirstChildRunning) {
    TProcess process;
    // The second of sleep keeps the first child alive through the failing Execute and the checks
    // after it. Exit code 3 then shows that this child, and no replacement, is the one the object
    // still holds.
    UseStandin(process, {"UCC_STANDIN_SLEEP_MS=1000", "UCC_STANDIN_EXIT=3"});
    process.Execute();
    const TProcessInformation first = process.ProcessInfo();

    ExpectFailure<EProcessAlreadyStarted>([&] { process.Execute(); }, AlreadyStarted);

    EXPECT_EQ(process.ProcessInfo().hProcess, first.hProcess);
    EXPECT_EQ(process.ProcessInfo().dwProcessId, first.dwProcessId);
    EXPECT_FALSE(process.WaitFor(0));
    // While the child runs, GetExitCode gives this value instead of throwing.
    EXPECT_EQ(process.GetExitCode(), PROCESS_STILL_ACTIVE);
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(process.GetExitCode(), 3u) << "the first child ran to its own end";
    // find gives the first "cwd=" and rfind the last, so equal positions mean that there is no
    // second entry from another run.
    const std::string report = ReadFileBytes(ReportFile());
    EXPECT_EQ(report.find("cwd="), report.rfind("cwd=")) << "and no second one started";
}

// Each failure names the platform's code that stopped the start; the object
// stays idle and keeps its settings.
TEST_F(ProcessTest, FailedStartReportsTheCodeAndStaysIdle) {
    WriteFileBytes(FDir.File("not-a-program"), "plain text");
    // Each Spoil runs after UseStandin and breaks a single setting, so the code in the message can
    // be tied to that one cause.
    const struct {
        const char* Name;
        std::function<void(TProcess&)> Spoil;
        TFailure Failure;
    } failures[] = {
        {"missing program", [&](TProcess& p) { p.SetCommandLine(FDir.File("no-such-tool") + BatchExportArgs); },
         TFailure::MissingProgram},
        {"missing current directory", [&](TProcess& p) { p.SetCurrentDirectory(FDir.File("no-such-folder")); },
         TFailure::MissingStartFolder},
        {"a text file for the program", [&](TProcess& p) { p.SetCommandLine(FDir.File("not-a-program")); },
         TFailure::NotAProgram},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.Name);
        TProcess process;
        // Exit code 8 is set before the spoiling and not again after the mending, so getting 8 at
        // the end shows that the environment survived the failed start.
        UseStandin(process, {"UCC_STANDIN_EXIT=8"});
        failure.Spoil(process);

        ExpectFailure<EProcessError>([&] { process.Execute(); }, ExecuteFailed + std::to_string(FailureCode(failure.Failure)));
        EXPECT_EQ(process.ProcessInfo().hProcess, NullHandle);
        // An object that wrongly believed it had a child could wait here forever; an idle one
        // throws at once, whatever the timeout.
        ExpectFailure<EProcessNotStarted>([&] { process.WaitFor(PROCESS_INFINITE); }, NotStarted);
        EXPECT_FALSE(fs::exists(ReportFile()));

        // Mended, the same object starts with the settings it kept.
        process.SetCurrentDirectory("");
        process.SetCommandLine(Quoted(Standin) + BatchExportArgs);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        EXPECT_EQ(process.GetExitCode(), 8u);
        // The next round checks that a failed start leaves no report, so this run's report has to
        // go.
        fs::remove(ReportFile());
    }
}

TEST_F(ProcessTest, WaitForTimesOutOnlyWhileTheChildRuns) {
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_SLEEP_MS=300"});
    process.Execute();
    EXPECT_FALSE(process.WaitFor(0));
    // 20 ms is far below the child's 300 ms of sleep, so this wait has to run out, while the one
    // before it only polls.
    EXPECT_FALSE(process.WaitFor(20));
    EXPECT_EQ(process.GetExitCode(), PROCESS_STILL_ACTIVE);
    EXPECT_TRUE(process.WaitFor(PROCESS_INFINITE));
    // The order counts: the first WaitFor(0) comes before GetExitCode has been asked about the
    // ended child, the second after it. Both have to return true without waiting.
    EXPECT_TRUE(process.WaitFor(0)) << "an ended child is waited for at once";
    EXPECT_EQ(process.GetExitCode(), 0u);
    EXPECT_TRUE(process.WaitFor(0)) << "also once its end has been collected";
}

TEST_F(ProcessTest, ExitCodeIsTheChildsOwn) {
    // A Linux exit status carries eight bits, so 0 and 255 are the two ends of what a child can
    // report there.
    for (const int code : {0, 1, 3, 255}) {
        SCOPED_TRACE(code);
        TProcess process;
        UseStandin(process, {"UCC_STANDIN_EXIT=" + std::to_string(code)});
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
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
    // Until the child has ended GetExitCode would give PROCESS_STILL_ACTIVE, so the wait comes
    // first.
    ASSERT_TRUE(running.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(running.GetExitCode(), 42u);

    TProcess ended;
    UseStandin(ended, {"UCC_STANDIN_EXIT=5"});
    ended.Execute();
    ASSERT_TRUE(ended.WaitFor(PROCESS_INFINITE));
    // An ended child is tried in two states, before its exit code has been asked for and after. In
    // both, its own 5 stays and 42 is dropped.
    ended.Terminate(42);
    EXPECT_EQ(ended.GetExitCode(), 5u);
    ended.Terminate(42);
    EXPECT_EQ(ended.GetExitCode(), 5u) << "after its end was collected";

    // Ended by someone else, even by force: Terminate no longer applies.
    for (const TOutsideEnd& outside : OutsideEnds()) {
        SCOPED_TRACE(outside.Name);
        TProcess ended;
        UseStandin(ended, {"UCC_STANDIN_SLEEP_MS=60000"});
        ended.Execute();
        // The end comes by process id, past the object, which then has to report the code
        // belonging to that way of ending and not the 42 passed to Terminate afterwards.
        outside.End(ended.ProcessInfo().dwProcessId);
        ASSERT_TRUE(ended.WaitFor(PROCESS_INFINITE));
        ended.Terminate(42);
        EXPECT_EQ(ended.GetExitCode(), outside.ExitCode);
    }
}

TEST_F(ProcessTest, DestroyWithTerminateOnFreeKillsAndReapsTheChild) {
    auto process = std::make_unique<TProcess>();
    // Left alone the child would sleep for a minute, much longer than GoneSoon is meant to poll,
    // so its disappearance is the destructor's doing.
    UseStandin(*process, {"UCC_STANDIN_SLEEP_MS=60000"});
    process->Execute();
    const std::uint32_t pid = process->ProcessInfo().dwProcessId;
    ASSERT_EQ(ChildState(pid), TChildState::Running);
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

    EXPECT_EQ(ChildState(pid), TChildState::Running);
    // The object is gone, so the child can be ended only by its process id. back() needs
    // OutsideEnds to hold at least one entry.
    OutsideEnds().back().End(pid);
    EXPECT_TRUE(GoneSoon(pid)) << "the ended child must not stay a zombie";
}

TEST_F(ProcessTest, ChildrenLeftRunningShareOneReaper) {
    TROVASK_LINUX_ONLY("the reaper of children left running is Linux's; Windows keeps nothing about a child");
    std::vector<std::uint32_t> pids;
    // Counted before the first child is left behind, so that a thread started for any of the six
    // shows up in the difference.
    const int threadsBefore = ThreadCount();
    for (int i = 0; i < 6; ++i) {
        // The object dies at the end of each round while its child sleeps on, so six children are
        // left running at once.
        TProcess process;
        process.SetTerminateOnFree(false);
        UseStandin(process, {"UCC_STANDIN_SLEEP_MS=60000"});
        process.Execute();
        pids.push_back(process.ProcessInfo().dwProcessId);
    }
    // One thread per child would give six more. The bound also holds when no thread is added, as
    // when the reaper was already running before the count.
    EXPECT_LE(ThreadCount(), threadsBefore + 1);
    for (const std::uint32_t pid : pids) {
        OutsideEnds().back().End(pid);
        EXPECT_TRUE(GoneSoon(pid)) << "the ended child must not stay a zombie";
    }
}

TEST_F(ProcessTest, DestroyAfterTheChildEndedReapsItAtOnce) {
    for (const bool terminateOnFree : {true, false}) {
        SCOPED_TRACE(terminateOnFree);
        auto process = std::make_unique<TProcess>();
        // Both settings have to give the same result, because a child that has ended leaves
        // nothing to terminate.
        process->SetTerminateOnFree(terminateOnFree);
        UseStandin(*process, {"UCC_STANDIN_EXIT=9"});
        process->Execute();
        const std::uint32_t pid = process->ProcessInfo().dwProcessId;
        // Waiting must not reap the child: its process id stays taken until the object lets go of
        // its handles.
        ASSERT_TRUE(process->WaitFor(PROCESS_INFINITE));
        EXPECT_EQ(ChildState(pid), TChildState::Ended) << "held until the handles close";
        process.reset();
        // Linux reaps it at once; Windows frees a process when the system drops
        // its last handle, which Wine does a moment later.
        if (RunsOnLinux) {
            EXPECT_EQ(ChildState(pid), TChildState::Gone);
        }
        EXPECT_TRUE(GoneSoon(pid));
    }
}

TEST_F(ProcessTest, CloseHandlesMakesTheObjectIdleAndReusable) {
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_EXIT=4"});
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    const std::uint32_t firstPid = process.ProcessInfo().dwProcessId;
    process.CloseHandles();

    EXPECT_EQ(process.ProcessInfo().hProcess, NullHandle);
    EXPECT_EQ(process.ProcessInfo().dwProcessId, firstPid) << "identifiers remain";
    ExpectFailure<EProcessNotStarted>([&] { process.GetExitCode(); }, NotStarted);
    ExpectFailure<EProcessNotStarted>([&] { process.WaitFor(0); }, NotStarted);

    // No setting is given again, so exit code 4 from this run shows that the command line and the
    // environment outlive CloseHandles.
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_NE(process.ProcessInfo().dwProcessId, firstPid);
    EXPECT_EQ(process.GetExitCode(), 4u);
    const std::string report = ReadFileBytes(ReportFile());
    // The report is not removed between the runs and the second run adds to it, so the first and
    // last "cwd=" have to differ.
    EXPECT_NE(report.find("cwd="), report.rfind("cwd=")) << "two runs reported";
}

// Once a standard handle is set the child gets exactly the three of the
// record; unset ones, standard input always, are /dev/null on Linux and no
// handle on Windows.
TEST_F(ProcessTest, OnlyStandardOutputSetLeavesInputAndErrorUnset) {
    const std::string capture = FDir.File("capture.txt");
    const THandle fd = OpenForChild(capture, true);
    ASSERT_NE(fd, NullHandle);
    TProcess process;
    UseStandin(process, {});
    process.SetEnvironment(nullptr); // not silent: the banner goes to the capture
    process.SetStdOutput(fd);
    {
        // Without an environment block the child gets the caller's variables, so the report's path
        // has to be in this process's own environment while Execute runs. It is put back right
        // after.
        TEnvOverride reportTo("UCC_STANDIN_REPORT", ReportFile());
        process.Execute();
    }
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    // Setting the handle does not hand it over: the test opened it and closes it itself.
    CloseForChild(fd);

    const TStandinReport report = Report();
    EXPECT_EQ(report.Fds.at(0), UnsetStandardHandle);
    EXPECT_EQ(report.Fds.at(1), capture);
    EXPECT_EQ(report.Fds.at(2), UnsetStandardHandle);
    EXPECT_NE(ReadFileBytes(capture).find("Success"), std::string::npos);
}

TEST_F(ProcessTest, ChildGetsInheritableDescriptorsOnlyWhenAskedTo) {
    const std::string inheritable = FDir.File("inheritable.txt");
    const std::string private_ = FDir.File("private.txt");
    // The second argument makes the handle inheritable or not. The two files differ in nothing
    // else, so it alone decides which one may reach the child.
    const THandle open1 = OpenForChild(inheritable, true);
    const THandle open2 = OpenForChild(private_, false);
    ASSERT_NE(open1, NullHandle);
    ASSERT_NE(open2, NullHandle);
    TProcess other; // its process descriptor must not reach the next child either
    UseStandin(other, {"UCC_STANDIN_SLEEP_MS=60000"});
    other.SetCommandLine(Quoted(Standin));
    other.Execute();
    // Without the batch export arguments it ends at once; its handles stay held.
    ASSERT_TRUE(other.WaitFor(PROCESS_INFINITE));
    // Clears anything the other child may have reported, so that Report() in the first round
    // describes that round's child.
    fs::remove(ReportFile());

    for (const bool inherit : {false, true}) {
        SCOPED_TRACE(inherit);
        TProcess process;
        UseStandin(process);
        process.SetInheritHandles(inherit);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));

        std::map<int, std::string> beyondStandard = Report().Fds;
        // The three standard descriptors are dropped, since a child may have them whatever the
        // inherit setting is.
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
            // With inheritance off even the handle opened as inheritable must stay behind.
            EXPECT_THAT(targets, IsEmpty());
        }
        fs::remove(ReportFile());
    }
    CloseForChild(open1);
    CloseForChild(open2);
}

TEST_F(ProcessTest, ChildStartsInTheCurrentDirectoryOrTheCallersFolder) {
    // The blank must not split the folder's name, as it could split an unquoted command line.
    const fs::path folder = FDir.Path() / "work folder";
    fs::create_directory(folder);
    for (const bool setFolder : {false, true}) {
        SCOPED_TRACE(setFolder);
        TProcess process;
        UseStandin(process);
        if (setFolder) process.SetCurrentDirectory(folder.string());
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        EXPECT_EQ(Report().Cwd, setFolder ? folder.string() : fs::current_path().string());
        fs::remove(ReportFile());
    }
}

// The program is found as Windows finds it from the command line: an unquoted
// path with blanks by trying longer prefixes, of which a folder is no program.
TEST_F(ProcessTest, ProgramIsFoundFromTheCommandLine) {
    // Unquoted, a path such as /tmp/x/my game/System/ucc is first tried as /tmp/x/my and only then
    // as the longer prefix that names the tool.
    const fs::path game = FDir.Path() / "my game" / "System";
    fs::create_directories(game);
    InstallStandin(game / "ucc");
    const std::string tool = (game / "ucc").string();
    // The three runs differ in what the short prefix meets: at first nothing of that name exists,
    // then a folder does, and at last the quotes make the whole path a single name.
    ExpectTheStandinRunsFrom(tool);
    fs::create_directory(FDir.Path() / "my"); // what the first blank-ended prefix names
    ExpectTheStandinRunsFrom(tool);
    ExpectTheStandinRunsFrom(Quoted(tool));
}

// A prefix is a program only when it is an executable regular file.
TEST_F(ProcessTest, APrefixThatIsAFileButNoProgramIsPassedOver) {
    TROVASK_LINUX_ONLY("the execute permission is Linux's; Windows (Wine) starts a named file it finds");
    const fs::path game = FDir.Path() / "my game" / "System";
    fs::create_directories(game);
    InstallStandin(game / "ucc");
    // The text is a working script that would end with 9, so it is the missing execute permission
    // that rules the file out, not its contents.
    WriteFileBytes((FDir.Path() / "my").string(), "#!/bin/sh\nexit 9\n");
    ExpectTheStandinRunsFrom((game / "ucc").string());
}

TEST_F(ProcessTest, ArgumentsFollowTheWindowsQuotingRules) {
    TProcess process;
    UseStandin(process);
    // Without the C++ escapes the last two arguments read "a\"b" and "out dir\\". A backslash
    // before a quote makes the quote literal, giving a"b, and a doubled one before the closing
    // quote gives a single backslash, so the argument ends there. The backslashes in C:\My Maps
    // stand before no quote and stay as they are.
    process.SetCommandLine(Quoted(Standin) + " batchexport \"C:\\My Maps\\Pkg.u\" class \"a\\\"b\" \"out dir\\\\\"");
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(Report().Args,
              (std::vector<std::string>{"batchexport", "C:\\My Maps\\Pkg.u", "class", "a\"b", "out dir\\"}));
}

TEST_F(ProcessTest, ApplicationNameIsTheProgramAndTheCommandLineGivesTheArguments) {
    TProcess process;
    UseStandin(process);
    process.SetApplicationName(Standin);
    // With an application name set, the first word here is neither searched for nor passed on as
    // an argument; only the words after it reach the child.
    process.SetCommandLine("ucc-is-not-looked-up" + BatchExportArgs);
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(Report().Args, BatchExportWords);
}

TEST_F(ProcessTest, RelativeProgramIsFoundFromTheCallersFolderNotTheChilds) {
    const fs::path before = fs::current_path();
    // The program lies beside the folder "elsewhere" and not in it, so looking from the child's
    // folder would not find it.
    InstallStandin(FDir.Path() / "ucc");
    fs::create_directory(FDir.Path() / "elsewhere");
    fs::current_path(FDir.Path());
    TProcess process;
    UseStandin(process, {}, std::string(".") + PathDelim + "ucc");
    process.SetCurrentDirectory("elsewhere");
    // The current folder belongs to the whole test process, so it is restored even when Execute
    // throws; otherwise later tests would start from a temporary folder.
    try {
        process.Execute();
    } catch (...) {
        fs::current_path(before);
        throw;
    }
    // This comes before the ASSERT, which leaves the test at once when it fails and would skip the
    // restoring.
    fs::current_path(before);
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(Report().Cwd, (FDir.Path() / "elsewhere").string());
}

TEST_F(ProcessTest, BareNameIsLookedForAlongThePath) {
    // An earlier folder's namesake that is no program is passed over.
    fs::create_directory(FDir.Path() / "early");
    WriteFileBytes((FDir.Path() / "early" / "ucc").string(), "not a program");
    fs::create_directory(FDir.Path() / "bin");
    InstallStandin(FDir.Path() / "bin" / "ucc");
    TProcess process;
    UseStandin(process, {}, "ucc");
    {
        // The search has to get past a folder that does not exist and one whose "ucc" is plain
        // text before it reaches "bin". The override is needed only during Execute, when the name
        // is looked up.
        TEnvOverride path("PATH", FDir.File("nonexistent") + PathListSeparator + FDir.File("early") + PathListSeparator +
                                      FDir.File("bin"));
        process.Execute();
    }
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(Report().Args, BatchExportWords);
}

TEST_F(ProcessTest, EnvironmentIsTheBlockOrElseTheCallers) {
    TProcess inherited;
    UseStandin(inherited);
    // Null takes away the block that UseStandin set, so that 6 can reach the child only from the
    // caller's variables.
    inherited.SetEnvironment(nullptr);
    {
        TEnvOverrides callers({{"UCC_STANDIN_EXIT", "6"}, {"UCC_STANDIN_SILENT", "1"}});
        inherited.Execute();
    }
    ASSERT_TRUE(inherited.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(inherited.GetExitCode(), 6u);

    // Here the caller's overrides are gone again and 7 comes from the block alone.
    TProcess given;
    UseStandin(given, {"UCC_STANDIN_EXIT=7"});
    given.Execute();
    ASSERT_TRUE(given.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(given.GetExitCode(), 7u);
}

} // namespace
