// Linux only: descriptors 0 to 2 are positions that the child's start
// rearranges, which Windows handles are not.
#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>

#include "system/Process.h"
#include "tests/support/ProcessFixture.h"

namespace {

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
    ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));

    const TStandinReport report = Report();
    EXPECT_EQ(report.Fds.at(0), "/dev/null");
    EXPECT_EQ(report.Fds.at(1), capture);
    EXPECT_EQ(report.Fds.at(2), capture);
}

} // namespace
