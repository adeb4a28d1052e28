/*
 * Puts this process into the state a careless launcher would hand it, calls ResetInheritedState
 * and looks at what is left. The fixture ignores SIGCHLD and leaks one inheritable descriptor; its
 * tests check the process's own state first and then what a real child sees. A separate test
 * without the fixture covers HOME.
 */
#include "system/InheritedState.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "system/Process.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"

namespace {

using ::testing::Contains;
using ::testing::Key;
using ::testing::Not;

// What a careless launcher leaves behind, undone again when the test ends.
class InheritedStateTest : public ::testing::Test {
protected:
    // While SIGCHLD is ignored the kernel reaps children by itself and their exit codes are lost,
    // so the old action is saved for TearDown.
    void SetUp() override {
        struct sigaction ignore = {};
        ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(sigaction(SIGCHLD, &ignore, &FSavedChild), 0);
        FLeaked = open(FDir.File("leaked.txt").c_str(), O_WRONLY | O_CREAT, 0600); // no O_CLOEXEC
        ASSERT_GE(FLeaked, 0);
    }
    void TearDown() override {
        sigaction(SIGCHLD, &FSavedChild, nullptr);
        close(FLeaked);
    }

    // Runs the stand-in with inheritance on, as the export step does.
    TProcess& RunStandin(const std::string& exitCode) {
        // The overrides last until this function returns, so they cover both the start of the
        // child and its whole run.
        TEnvOverrides environment({{"UCC_STANDIN_SILENT", "1"},
                                   {"UCC_STANDIN_EXIT", exitCode},
                                   {"UCC_STANDIN_REPORT", FDir.File("report.txt")}});
        FProcess.SetProgram(TROVASK_STANDIN);
        FProcess.SetArguments({"batchexport", "Pkg.u", "Class", "uc", "out"});
        FProcess.SetInheritHandles(true);
        FProcess.Execute();
        FProcess.WaitFor(PROCESS_INFINITE);
        return FProcess;
    }

    // Members are destroyed in reverse order: FProcess goes before the folder that holds the
    // child's report.
    TTempDir FDir;
    struct sigaction FSavedChild = {};
    int FLeaked = -1;
    TProcess FProcess;
};

TEST_F(InheritedStateTest, ChildSignalIsBackAtItsDefaultSoExitCodesCanBeRead) {
    ResetInheritedState();

    // A null new action makes sigaction only read the present one.
    struct sigaction current = {};
    ASSERT_EQ(sigaction(SIGCHLD, nullptr, &current), 0);
    EXPECT_EQ(current.sa_handler, SIG_DFL);
    EXPECT_EQ(RunStandin("7").GetExitCode(), 7u);
}

TEST_F(InheritedStateTest, DescriptorsLeftInheritableNoLongerReachAChild) {
    ResetInheritedState();

    EXPECT_EQ(fcntl(FLeaked, F_GETFD) & FD_CLOEXEC, FD_CLOEXEC);
    for (const int standard : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
        EXPECT_EQ(fcntl(standard, F_GETFD) & FD_CLOEXEC, 0) << standard;
    RunStandin("0");
    // The report's keys are descriptor numbers, so the child must not have the leaked number open
    // at all.
    EXPECT_THAT(ReadStandinReport(FDir.File("report.txt")).Fds, Not(Contains(Key(FLeaked))));
}

// Names made from HOME (the settings file, the logs' folder) must not follow
// the current folder, which moves: a relative HOME is anchored at the start.
TEST(InheritedHome, ARelativeHomeIsMadeAbsoluteAgainstTheStartingFolder) {
    const std::string start = std::filesystem::current_path().string();
    struct TCase {
        std::string Home, Expected;
    };
    // The folder is put in front and ".." is not resolved: started in /a/b, "../elsewhere/home"
    // becomes /a/b/../elsewhere/home. An absolute or empty HOME stays as it is.
    const TCase cases[] = {
        {"home", start + "/home"},
        {"../elsewhere/home", start + "/../elsewhere/home"},
        {"/home/user", "/home/user"},
        {"", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Home);
        TEnvOverride home("HOME", c.Home);
        ResetInheritedState();
        const char* now = std::getenv("HOME");
        // The "<unset>" text keeps a missing HOME apart from an empty one, which the last case
        // expects.
        EXPECT_EQ(now ? std::string(now) : "<unset>", c.Expected);
    }
}

} // namespace
