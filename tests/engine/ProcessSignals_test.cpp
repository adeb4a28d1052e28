// Linux only: what a signal does to the child and to what it started.
#include <signal.h>

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/Process.h"
#include "tests/support/ProcessFixture.h"
#include "tests/support/TestPlatform.h"

namespace {

// A child that ignores SIGTERM, and its background process too, is killed
// once the grace is over, with everything it started.
TEST_F(ProcessTest, StopKillsWhatIgnoresTheRequestToEnd) {
    TProcess process;
    UseStandin(process, {"UCC_STANDIN_IGNORE_TERM=1", "UCC_STANDIN_LINGER_MS=60000", "UCC_STANDIN_SLEEP_MS=60000"});
    process.Execute();
    const std::uint32_t background = BackgroundProcess();
    ASSERT_NE(background, 0u);

    process.Stop();
    EXPECT_TRUE(process.WaitFor(0));
    const TProcessEnd end = process.HowItEnded();
    EXPECT_EQ(end.Kind, TProcessEnd::TKind::Signalled);
    EXPECT_EQ(end.Signal, SIGKILL);
    EXPECT_EQ(process.GetExitCode(), 128u + SIGKILL);
    EXPECT_TRUE(EndsSoon(background));
}

} // namespace
