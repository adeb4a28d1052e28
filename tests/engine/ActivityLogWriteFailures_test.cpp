// Linux only: writes refused by /dev/full and by a file size limit, which
// Windows has no counterpart of that a test can set up.
#include "engine/ActivityLog.h"

#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "system/Exception.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/TempDir.h"

namespace {

TEST(ActivityLog, FailedWriteReportsTheSystemsReasonAndClosesTheFile) {
    TActivityLog log("/dev/full", false);
    try {
        log.Add("a");
        FAIL() << "a refused write must fail Add";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), std::strerror(ENOSPC));
    }
    EXPECT_EQ(CountOpenFiles("/dev/full"), 0);
}

// Lets the files of this process grow to limit bytes only, with SIGXFSZ ignored
// so that a write beyond the limit fails instead of ending the process.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t limit) {
        getrlimit(RLIMIT_FSIZE, &FSaved);
        FSavedSignal = signal(SIGXFSZ, SIG_IGN);
        const rlimit lowered = {limit, FSaved.rlim_max};
        setrlimit(RLIMIT_FSIZE, &lowered);
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &FSaved);
        signal(SIGXFSZ, FSavedSignal);
    }

private:
    rlimit FSaved = {};
    void (*FSavedSignal)(int) = nullptr;
};

TEST(ActivityLog, WriteThatFailsPartwayLeavesNoPartOfTheLine) {
    TTempDir dir;
    const std::string name = dir.File("run.log");
    TActivityLog log(name, true);
    log.Add("12345");
    {
        TFileSizeLimit limit(10); // "abcdefgh\r\n" gets three bytes in, then fails
        EXPECT_THROW(log.Add("abcdefgh"), EInOutError);
        EXPECT_EQ(ReadFileBytes(name), "12345\r\n");
    }
    log.Add("z");
    EXPECT_EQ(ReadFileBytes(name), "12345\r\nabcdefgh\r\nz\r\n");
}

} // namespace
