// Windows only: the process interface beside <windows.h>, which defines the
// plain Win32 names as macros and comes first here on purpose.
#include <windows.h>

#include "engine/Process.h"

#include <gtest/gtest.h>

namespace {

static_assert(PROCESS_INFINITE == INFINITE);
static_assert(PROCESS_STILL_ACTIVE == STILL_ACTIVE);
static_assert(PROCESS_STARTF_USESTDHANDLES == STARTF_USESTDHANDLES);

TEST(Win32Names, AStandardHandleSetsWin32sFlag) {
    TProcess process;
    process.SetStdOutput(reinterpret_cast<THandle>(GetStdHandle(STD_OUTPUT_HANDLE)));
    EXPECT_EQ(process.StartupInfo().dwFlags, static_cast<std::uint32_t>(STARTF_USESTDHANDLES));
}

} // namespace
