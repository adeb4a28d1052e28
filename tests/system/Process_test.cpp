#include "system/Process.h"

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

// These texts are compared whole, so the final full stop and, in the last one, the two blanks
// before "Win32" are part of the check.
const std::string NotStarted = "Process has not been started.";
const std::string AlreadyStarted = "Process has already been started.";
const std::string ExecuteFailed = "Unable to execute the process.  Win32 error code: ";

// True once the process is gone altogether (ended and reaped). Gives up after
// a generous while, so that a lingering zombie fails rather than hangs.
bool GoneSoon(std::uint32_t pid) {
    // 1000 looks with 10 ms between them make about ten seconds before it gives up.
    for (int i = 0; i < 1000; ++i) {
        if (ChildState(pid) == TChildState::Gone) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Passes only if action throws a TException with exactly this message. An exception of an
// unrelated type is not caught here and fails the test through GoogleTest. Both checks are
// non-fatal, so the calling test goes on.
template <typename TException>
void ExpectFailure(const std::function<void()>& action, const std::string& message) {
    try {
        action();
        ADD_FAILURE() << "no exception; expected: " << message;
    } catch (const TException& failure) {
        EXPECT_EQ(failure.Message(), message);
    }
}

// Without a child, the questions about one throw, while Terminate, Stop and CloseHandles do
// nothing and leave the object as idle as before.
TEST_F(ProcessTest, FreshObjectHoldsNoChild) {
    auto process = std::make_unique<TProcess>();
    EXPECT_TRUE(process->TerminateOnFree());
    EXPECT_FALSE(process->InheritHandles());

    ExpectFailure<EProcessNotStarted>([&] { process->WaitFor(0); }, NotStarted);
    ExpectFailure<EProcessNotStarted>([&] { process->GetExitCode(); }, NotStarted);
    ExpectFailure<EProcessNotStarted>([&] { process->HowItEnded(); }, NotStarted);
    process->Terminate(1);
    process->Stop();
    process->CloseHandles();
    EXPECT_EQ(process->ProcessId(), 0u);
    ExpectFailure<EProcessNotStarted>([&] { process->GetExitCode(); }, NotStarted);
    // The destructor has TerminateOnFree on here but no child to end, which must work as well.
    process.reset();
}

TEST_F(ProcessTest, SecondExecuteFailsAndLeavesTheFirstChildRunning) {
    TProcess process;
    // The child sleeps for a second so that it still runs when the second Execute is refused and
    // the checks after it are made.
    UseStandin(process, {"UCC_STANDIN_SLEEP_MS=1000", "UCC_STANDIN_EXIT=3"});
    process.Execute();
    const std::uint32_t first = process.ProcessId();

    ExpectFailure<EProcessAlreadyStarted>([&] { process.Execute(); }, AlreadyStarted);

    EXPECT_EQ(process.ProcessId(), first);
    EXPECT_FALSE(process.WaitFor(0));
    // A running child is no error for GetExitCode: it answers PROCESS_STILL_ACTIVE instead of
    // throwing as it does on an idle object.
    EXPECT_EQ(process.GetExitCode(), PROCESS_STILL_ACTIVE);
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(process.GetExitCode(), 3u) << "the first child ran to its own end";
    const std::string report = ReadFileBytes(ReportFile());
    // The first and the last "cwd=" are at the same place only if there are not two of them; a
    // second child would have added its own.
    EXPECT_EQ(report.find("cwd="), report.rfind("cwd=")) << "and no second one started";
}

// Each failure names the platform's code that stopped the start; the object
// stays idle and keeps its settings.
TEST_F(ProcessTest, FailedStartReportsTheCodeAndStaysIdle) {
    // This file exists but cannot be run, which sets its case apart from the missing program.
    WriteFileBytes(FDir.File("not-a-program"), "plain text");
    const struct {
        const char* Name;
        std::function<void(TProcess&)> Spoil;
        TFailure Failure;
    } failures[] = {
        {"missing program", [&](TProcess& p) { p.SetProgram(FDir.File("no-such-tool")); }, TFailure::MissingProgram},
        {"missing working folder", [&](TProcess& p) { p.SetWorkingFolder(FDir.File("no-such-folder")); },
         TFailure::MissingStartFolder},
        {"a text file for the program", [&](TProcess& p) { p.SetProgram(FDir.File("not-a-program")); },
         TFailure::NotAProgram},
    };
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.Name);
        TProcess process;
        UseStandin(process, {"UCC_STANDIN_EXIT=8"});
        // Spoiling comes after UseStandin, so one setting is bad and the others are still good
        // when the start fails.
        failure.Spoil(process);

        ExpectFailure<EProcessError>([&] { process.Execute(); },
                                     ExecuteFailed + std::to_string(FailureCode(failure.Failure)));
        // A failed start leaves no trace: no process id, nothing to wait for and no report from a
        // child.
        EXPECT_EQ(process.ProcessId(), 0u);
        ExpectFailure<EProcessNotStarted>([&] { process.WaitFor(PROCESS_INFINITE); }, NotStarted);
        EXPECT_FALSE(fs::exists(ReportFile()));

        // Mended, the same object starts with the settings it kept.
        process.SetWorkingFolder("");
        process.SetProgram(Standin);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        EXPECT_EQ(process.GetExitCode(), 8u);
        // The next case checks that its failed start left no report, so this run's must go first.
        fs::remove(ReportFile());
    }
}

TEST_F(ProcessTest, WaitForTimesOutOnlyWhileTheChildRuns) {
    TProcess process;
    // The waits of 0 and 20 ms are meant to run out well within the child's 300 ms.
    UseStandin(process, {"UCC_STANDIN_SLEEP_MS=300"});
    process.Execute();
    EXPECT_FALSE(process.WaitFor(0));
    EXPECT_FALSE(process.WaitFor(20));
    EXPECT_EQ(process.GetExitCode(), PROCESS_STILL_ACTIVE);
    EXPECT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_TRUE(process.WaitFor(0)) << "an ended child is waited for at once";
    EXPECT_EQ(process.GetExitCode(), 0u);
    EXPECT_TRUE(process.WaitFor(0)) << "also once its end has been collected";
}

TEST_F(ProcessTest, ExitCodeIsTheChildsOwn) {
    // 255 is the highest exit code Linux hands on, as it keeps only the low eight bits.
    for (const int code : {0, 1, 3, 255}) {
        SCOPED_TRACE(code);
        TProcess process;
        UseStandin(process, {"UCC_STANDIN_EXIT=" + std::to_string(code)});
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        EXPECT_EQ(process.GetExitCode(), static_cast<std::uint32_t>(code));
        // The second question must get the same answer although the first may already have
        // collected the child's end.
        EXPECT_EQ(process.GetExitCode(), static_cast<std::uint32_t>(code)) << "asking again";
        const TProcessEnd end = process.HowItEnded();
        EXPECT_EQ(end.Kind, TProcessEnd::TKind::Exited);
        EXPECT_EQ(end.ExitCode, static_cast<std::uint32_t>(code));
    }
}

TEST_F(ProcessTest, TerminateSetsTheCodeOfARunningChildOnly) {
    TProcess running;
    UseStandin(running, {"UCC_STANDIN_SLEEP_MS=60000"});
    running.Execute();
    running.Terminate(42);
    running.Terminate(43); // the first termination decides
    ASSERT_TRUE(running.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(running.GetExitCode(), 42u);

    TProcess ended;
    UseStandin(ended, {"UCC_STANDIN_EXIT=5"});
    ended.Execute();
    ASSERT_TRUE(ended.WaitFor(PROCESS_INFINITE));
    // Terminate is tried on both sides of the first GetExitCode, before and after the end is
    // collected; the child's own 5 stands both times.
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
        outside.End(ended.ProcessId());
        ASSERT_TRUE(ended.WaitFor(PROCESS_INFINITE));
        ended.Terminate(42);
        // On Linux the expected code is 128 plus the signal, as EndedBy takes it apart; the 42
        // given too late must not show.
        EXPECT_EQ(ended.GetExitCode(), outside.ExitCode);
    }
}

TEST_F(ProcessTest, DestroyWithTerminateOnFreeKillsAndReapsTheChild) {
    auto process = std::make_unique<TProcess>();
    UseStandin(*process, {"UCC_STANDIN_SLEEP_MS=60000"});
    process->Execute();
    // The id is copied before the object goes, as it is the only way to ask about the child
    // afterwards.
    const std::uint32_t pid = process->ProcessId();
    // Seen running here, the child can only be gone in time through the destructor, as by itself
    // it would sleep for a minute.
    ASSERT_EQ(ChildState(pid), TChildState::Running);
    process.reset();
    EXPECT_TRUE(GoneSoon(pid));
}

TEST_F(ProcessTest, DestroyWithoutTerminateOnFreeLeavesTheChildRunningAndReapsItLater) {
    auto process = std::make_unique<TProcess>();
    process->SetTerminateOnFree(false);
    UseStandin(*process, {"UCC_STANDIN_SLEEP_MS=60000"});
    process->Execute();
    const std::uint32_t pid = process->ProcessId();
    process.reset();

    EXPECT_EQ(ChildState(pid), TChildState::Running);
    // No object is left to end the child, so the test does it by id; otherwise it would sleep out
    // its 60 seconds.
    OutsideEnds().back().End(pid);
    EXPECT_TRUE(GoneSoon(pid)) << "the ended child must not stay a zombie";
}

TEST_F(ProcessTest, ChildrenLeftRunningShareOneReaper) {
    TROVASK_LINUX_ONLY("the reaper of children left running is Linux's; Windows keeps nothing about a child");
    std::vector<std::uint32_t> pids;
    // Taken before the first child is left behind. The reaper may already run from an earlier
    // test, and then the count does not rise at all; hence "at most one more" below. A thread for
    // each child would make it six.
    const int threadsBefore = ThreadCount();
    for (int i = 0; i < 6; ++i) {
        // The object is destroyed at the end of each pass and leaves its child running.
        TProcess process;
        process.SetTerminateOnFree(false);
        UseStandin(process, {"UCC_STANDIN_SLEEP_MS=60000"});
        process.Execute();
        pids.push_back(process.ProcessId());
    }
    EXPECT_LE(ThreadCount(), threadsBefore + 1);
    // Each child must be gone while those after it still sleep, so the reaper cannot hold back
    // until all of them have ended.
    for (const std::uint32_t pid : pids) {
        OutsideEnds().back().End(pid);
        EXPECT_TRUE(GoneSoon(pid)) << "the ended child must not stay a zombie";
    }
}

TEST_F(ProcessTest, DestroyAfterTheChildEndedReapsItAtOnce) {
    // An ended child leaves nothing to kill, so both settings must lead to the same result.
    for (const bool terminateOnFree : {true, false}) {
        SCOPED_TRACE(terminateOnFree);
        auto process = std::make_unique<TProcess>();
        process->SetTerminateOnFree(terminateOnFree);
        UseStandin(*process, {"UCC_STANDIN_EXIT=9"});
        process->Execute();
        const std::uint32_t pid = process->ProcessId();
        ASSERT_TRUE(process->WaitFor(PROCESS_INFINITE));
        // WaitFor alone does not free the process: its entry stays, and on Linux its id cannot go
        // to another process meanwhile.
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
    // Must be read before CloseHandles, after which ProcessId is 0.
    const std::uint32_t firstPid = process.ProcessId();
    process.CloseHandles();

    EXPECT_EQ(process.ProcessId(), 0u);
    ExpectFailure<EProcessNotStarted>([&] { process.GetExitCode(); }, NotStarted);
    ExpectFailure<EProcessNotStarted>([&] { process.WaitFor(0); }, NotStarted);

    // No setting is made again: program, arguments and environment outlast CloseHandles, as the
    // exit code 4 below shows.
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_NE(process.ProcessId(), firstPid);
    EXPECT_EQ(process.GetExitCode(), 4u);
    const std::string report = ReadFileBytes(ReportFile());
    // The first and the last "cwd=" differ only if there are at least two, one from each run.
    EXPECT_NE(report.find("cwd="), report.rfind("cwd=")) << "two runs reported";
}

// Once a standard handle is set the child gets exactly three; unset ones,
// standard input always, are /dev/null on Linux and no handle on Windows.
TEST_F(ProcessTest, OnlyStandardOutputSetLeavesInputAndErrorUnset) {
    const std::string capture = FDir.File("capture.txt");
    const THandle fd = OpenForChild(capture, true);
    ASSERT_NE(fd, NullHandle);
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_SILENT=0"}); // the banner goes to the capture
    process.SetStdOutput(fd);
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    CloseForChild(fd);

    const TStandinReport report = Report();
    EXPECT_EQ(report.Fds.at(0), UnsetStandardHandle);
    EXPECT_EQ(report.Fds.at(1), capture);
    EXPECT_EQ(report.Fds.at(2), UnsetStandardHandle);
    // The banner's text shows that the child's output really went into the file, not only that
    // descriptor 1 names it.
    EXPECT_NE(ReadFileBytes(capture).find("Success"), std::string::npos);
}

TEST_F(ProcessTest, ChildGetsInheritableDescriptorsOnlyWhenAskedTo) {
    const std::string inheritable = FDir.File("inheritable.txt");
    const std::string private_ = FDir.File("private.txt");
    // Two files that differ only in the flag: the first may be inherited, the second may not.
    const THandle open1 = OpenForChild(inheritable, true);
    const THandle open2 = OpenForChild(private_, false);
    ASSERT_NE(open1, NullHandle);
    ASSERT_NE(open2, NullHandle);
    TProcess other; // its process descriptor must not reach the next child either
    UseStandin(other, {"UCC_STANDIN_SLEEP_MS=60000"});
    other.SetArguments({});
    other.Execute();
    // Without the batch export arguments it ends at once; its handles stay held.
    ASSERT_TRUE(other.WaitFor(PROCESS_INFINITE));
    // Clears away whatever the other child reported, so that Report() below reads the run under
    // test.
    fs::remove(ReportFile());

    for (const bool inherit : {false, true}) {
        SCOPED_TRACE(inherit);
        TProcess process;
        UseStandin(process);
        process.SetInheritHandles(inherit);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));

        std::map<int, std::string> beyondStandard = Report().Fds;
        // Descriptors 0 to 2 are left out of the comparison, whatever they point to.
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
            // With inheritance off even the file opened as inheritable must not arrive, though it
            // is still open here.
            EXPECT_THAT(targets, IsEmpty());
        }
        fs::remove(ReportFile());
    }
    // Both files stay open until the two passes are over; closed earlier, they could not reach a
    // child and the checks would prove nothing.
    CloseForChild(open1);
    CloseForChild(open2);
}

TEST_F(ProcessTest, ChildStartsInTheWorkingFolderOrTheCallersFolder) {
    // The blank in the name would show a path that is cut or split on its way to the child.
    const fs::path folder = FDir.Path() / "work folder";
    fs::create_directory(folder);
    for (const bool setFolder : {false, true}) {
        SCOPED_TRACE(setFolder);
        TProcess process;
        UseStandin(process);
        if (setFolder) process.SetWorkingFolder(folder.string());
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        // The report gives the folder as the child itself saw it; without a setting it must be
        // this program's current one.
        EXPECT_EQ(Report().Cwd, setFolder ? folder.string() : fs::current_path().string());
        fs::remove(ReportFile());
    }
}

// The child gets this program's environment, the variables set on top of it.
TEST_F(ProcessTest, ChildGetsThisProgramsEnvironmentWithTheVariablesSet) {
    struct TCase {
        const char* What;
        std::vector<std::string> Own; // this program's, besides the fixture's report file
        TEnvironmentVariables Set;
        std::uint32_t ExitCode;
    };
    // The exit code tells which value the child saw: 3 is this program's own, 5 has replaced that
    // 3, and 4 was set for the child alone.
    const TCase cases[] = {
        {"none set", {"UCC_STANDIN_EXIT=3"}, {}, 3},
        {"one in place of this program's", {"UCC_STANDIN_EXIT=3"}, {{"UCC_STANDIN_EXIT", "5"}}, 5},
        {"one this program lacks", {}, {{"UCC_STANDIN_EXIT", "4"}}, 4},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TProcess process;
        UseStandin(process, c.Own);
        process.SetEnvironment(c.Set);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        EXPECT_EQ(process.GetExitCode(), c.ExitCode);
        // The report file, named in this program's environment alone.
        EXPECT_TRUE(fs::exists(ReportFile()));
        fs::remove(ReportFile());
    }
}

// Each argument reaches the child whole, whatever blanks, quotes and
// backslashes it holds: on Windows through the one command line.
TEST_F(ProcessTest, ArgumentsArriveAsGiven) {
    // The words hold what quoting can get wrong: blanks, a tab, quotes, an empty word and
    // backslashes before a quote. On a Windows command line "out dir\" needs its last backslash
    // doubled, or it would escape the closing quote.
    const std::vector<std::string> arguments = {
        "batchexport",         "C:\\My Maps\\Pkg.u",      "a\"b",       "out dir\\",    "", "tab\there",
        "\\\\server\\share\\", "$(touch pwned); `x` | *", "\"quoted\"", "back\\\"slash"};
    TProcess process;
    UseStandin(process);
    process.SetArguments(arguments);
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(Report().Args, arguments);
    // A shell reading the arguments would run the touch command and leave this file in the current
    // folder.
    EXPECT_FALSE(fs::exists(fs::current_path() / "pwned"));
}

TEST_F(ProcessTest, RelativeProgramIsFoundFromTheCallersFolderNotTheChilds) {
    const fs::path before = fs::current_path();
    const std::string file = InstallStandin(FDir.Path() / "ucc").filename().string();
    fs::create_directory(FDir.Path() / "elsewhere");
    // The current folder belongs to the whole process, so it is put back on both ways out of
    // Execute, the exception included.
    fs::current_path(FDir.Path());
    TProcess process;
    UseStandin(process);
    process.SetProgram(std::string(".") + PathDelim + file);
    // This folder is relative as well and holds no program, so a child that looked for "./ucc"
    // after changing into it would find nothing.
    process.SetWorkingFolder("elsewhere");
    try {
        process.Execute();
    } catch (...) {
        fs::current_path(before);
        throw;
    }
    // Comes before the ASSERT, which leaves the test when it fails and would otherwise keep later
    // tests in a temporary folder.
    fs::current_path(before);
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(Report().Cwd, (FDir.Path() / "elsewhere").string());
    EXPECT_EQ(Report().Args, BatchExportWords);
}

// A plain file named by the part of the program's path before a blank is
// never run in its place.
TEST_F(ProcessTest, ProgramWithBlanksInItsPathRunsItselfNotAFileBeforeTheBlank) {
    const fs::path game = FDir.Path() / "my game" / "System";
    fs::create_directories(game);
    const fs::path tool = InstallStandin(game / "ucc");
    // For ".../my game/System/ucc.exe" the part before the blank is ".../my", and the decoy
    // becomes "my.exe"; with no extension on the tool it is plain "my".
    fs::path decoy = FDir.Path() / "my";
    decoy += tool.extension();
    WriteFileBytes(decoy.string(), "not a program");
    TProcess process;
    UseStandin(process);
    process.SetProgram(tool.string());
    process.Execute();
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(process.GetExitCode(), 0u);
    EXPECT_EQ(Report().Args, BatchExportWords);
}

// How a child that a signal (Linux) or a forced end (Windows) stopped with this exit code shows.
TProcessEnd EndedBy(std::uint32_t exitCode) {
    TProcessEnd end;
    // On Linux 137 becomes signal 9 with ExitCode 0; on Windows it stays the exit code and Signal
    // is 0.
    end.Kind = RunsOnLinux ? TProcessEnd::TKind::Signalled : TProcessEnd::TKind::Exited;
    end.Signal = RunsOnLinux ? static_cast<int>(exitCode - 128) : 0;
    end.ExitCode = RunsOnLinux ? 0 : exitCode;
    return end;
}

// The fields are compared one by one, so a failure shows which of them differs.
void ExpectEnd(const TProcessEnd& actual, const TProcessEnd& expected) {
    EXPECT_EQ(actual.Kind, expected.Kind);
    EXPECT_EQ(actual.ExitCode, expected.ExitCode);
    EXPECT_EQ(actual.Signal, expected.Signal);
}

TEST_F(ProcessTest, HowItEndedTellsTheExitCodeOrTheSignal) {
    for (const TOutsideEnd& outside : OutsideEnds()) {
        SCOPED_TRACE(outside.Name);
        TProcess process;
        UseStandin(process, {"UCC_STANDIN_SLEEP_MS=60000"});
        process.Execute();
        // Asked while the child runs, HowItEnded answers Running; it throws only when there is no
        // child.
        EXPECT_EQ(process.HowItEnded().Kind, TProcessEnd::TKind::Running);
        outside.End(process.ProcessId());
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        ExpectEnd(process.HowItEnded(), EndedBy(outside.ExitCode));
        EXPECT_EQ(process.GetExitCode(), outside.ExitCode);
    }

    // Terminate's code is the exit code; on Linux the child still ended by a signal, SIGKILL.
    TProcess terminated;
    UseStandin(terminated, {"UCC_STANDIN_SLEEP_MS=60000"});
    terminated.Execute();
    terminated.Terminate(42);
    ASSERT_TRUE(terminated.WaitFor(PROCESS_INFINITE));
    EXPECT_EQ(terminated.GetExitCode(), 42u);
    // 128 + 9 is taken apart into signal 9, so on Linux HowItEnded and GetExitCode tell different
    // things here, while on Windows both say 42.
    ExpectEnd(terminated.HowItEnded(), EndedBy(RunsOnLinux ? 128 + 9 : 42));
}

// Stop ends the child and what it started, also after the child itself has
// ended, and also what left the child's process group and session.
TEST_F(ProcessTest, StopEndsTheChildAndEveryProcessItStarted) {
    // The four cases cross two questions: whether the child still runs when Stop is called, and
    // whether its background process has left for a session of its own.
    const struct {
        const char* Name;
        bool ChildRuns;
        const char* OwnSession;
    } cases[] = {{"child still running", true, "0"},
                 {"child already ended", false, "0"},
                 {"child still running, its process in a session of its own", true, "1"},
                 {"child already ended, its process in a session of its own", false, "1"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        // No case may read the report of the one before it.
        fs::remove(ReportFile());
        TProcess process;
        // The background process would stay for a minute, far longer than the test looks, so its
        // end in time is due to Stop.
        UseStandin(process, {"UCC_STANDIN_LINGER_MS=60000", std::string("UCC_STANDIN_LINGER_SETSID=") + c.OwnSession,
                             c.ChildRuns ? "UCC_STANDIN_SLEEP_MS=60000" : "UCC_STANDIN_EXIT=6"});
        process.Execute();
        const std::uint32_t background = BackgroundProcess();
        ASSERT_NE(background, 0u);
        if (!c.ChildRuns) {
            // Lets the child end by itself with code 6 first, so that Stop meets only what it left
            // behind.
            ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        }
        // Shows that the background process outlives the child and that Stop still has something
        // to end.
        ASSERT_EQ(ChildState(background), TChildState::Running);

        process.Stop();
        EXPECT_TRUE(process.WaitFor(0)) << "Stop returns once the child has ended";
        EXPECT_TRUE(EndsSoon(background)) << "the process the child started still runs";
        if (c.ChildRuns) {
            // A child that Stop ended has StoppedExitCode, and HowItEnded must describe the same
            // end.
            EXPECT_EQ(process.GetExitCode(), StoppedExitCode);
            ExpectEnd(process.HowItEnded(), EndedBy(StoppedExitCode));
        } else {
            EXPECT_EQ(process.GetExitCode(), 6u) << "an ended child keeps its code";
        }
    }
}

} // namespace
