/*
 * Checks that a capture file is written through the descriptor that created it, so a symbolic link
 * put at its path later receives nothing.
 */
#include "system/CaptureFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

TEST(CaptureFile, OpenHandsOutTheDescriptorThatMadeTheFileNeverANameSwappedIn) {
    TTempDir dir;
    const std::string victim = dir.File("victim.txt");
    WriteFileBytes(victim, "precious");
    std::string madeName;
    {
        TCaptureFile capture;
        ASSERT_TRUE(capture.Make(dir.WithDelim()));
        madeName = capture.FileName();
        EXPECT_EQ(fs::path(madeName).filename().string().rfind("IB", 0), 0u) << madeName;
        EXPECT_EQ(fs::status(madeName).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

        // Someone who may write the folder puts a link where the file was.
        fs::remove(madeName);
        // From here the path leads to victim.txt, and a second open by name would put the 11 bytes
        // there.
        fs::create_symlink(victim, madeName);
        ASSERT_TRUE(capture.Open());
        const int fd = static_cast<int>(capture.Handle());
        EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "only the child's standard streams may carry it";
        ASSERT_EQ(write(fd, "tool output", 11), 11);
    }
    EXPECT_EQ(ReadFileBytes(victim), "precious");
    // Looks at the link itself: exists(madeName) would follow it to victim.txt, which is still
    // there, and fail.
    EXPECT_FALSE(fs::exists(fs::symlink_status(madeName)));
}

} // namespace
