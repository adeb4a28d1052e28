// The "nothing left open" checks of the other suites must see a file held open.
#include "tests/support/OpenFiles.h"

#include <gtest/gtest.h>

#include "system/TextFile.h"
#include "tests/support/TempDir.h"

namespace {

TEST(OpenFiles, AFileHeldOpenIsCountedUntilItIsClosed) {
    TTempDir dir;
    const std::string name = dir.File("held.txt");
    {
        TPlainFile file(name, TPlainFile::TMode::Create);
        EXPECT_EQ(CountOpenFiles(name), 1);
        EXPECT_EQ(CountOpenFiles(dir.Path().string()), 1) << "counted through its folder too";
    }
    EXPECT_EQ(CountOpenFiles(name), 0);
    EXPECT_EQ(CountOpenFiles(dir.Path().string()), 0);
}

} // namespace
