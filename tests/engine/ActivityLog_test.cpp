/*
 * Tests the activity log against real files in temporary folders, then the helpers that compose
 * its file name and make GUID strings. The log opens its file for each Add and closes it again, so
 * the tests can read the bytes between calls. Lines that could not be written stay in the log
 * object and go out, in order, ahead of the next line that can be written. The GUID tests use
 * fixed bytes for the exact layout and fresh GUIDs for form and uniqueness.
 */
#include "engine/ActivityLog.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <filesystem>
#include <set>
#include <vector>

#include "system/Exception.h"
#include "system/Platform.h"
#include "system/Guid.h"
#include "tests/support/OpenFiles.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

TEST(ActivityLog, WritesEachLineWithCrLfAndNothingElse) {
    TTempDir dir;
    const std::string name = dir.File("run.log");
    TActivityLog log(name, true);
    EXPECT_FALSE(std::filesystem::exists(name)) << "construction must not create the file";

    log.Add("a");
    EXPECT_EQ(ReadFileBytes(name), "a\r\n") << "each line must be on disk when Add returns";
    log.Add("");
    log.Add("b");
    EXPECT_EQ(ReadFileBytes(name), "a\r\n\r\nb\r\n");
    EXPECT_EQ(CountOpenFiles(name), 0) << "the file is closed after every line";
}

TEST(ActivityLog, ABlockOfLinesIsWrittenWholeOrStaysPendingWhole) {
    TTempDir dir;
    const std::string folder = dir.File("logs");
    const std::string name = folder + PathDelim + "run.log";
    TActivityLog log(name, true);
    // The folder does not exist yet, so the whole block fails and stays pending. Once the folder
    // is there, the next Add writes a, the blank line and b before its own c and d.
    EXPECT_THROW(log.Add(std::vector<std::string>{"a", "", "b"}), EInOutError);
    std::filesystem::create_directory(folder);
    log.Add(std::vector<std::string>{"c", "d"});
    EXPECT_EQ(ReadFileBytes(name), "a\r\n\r\nb\r\nc\r\nd\r\n");
    // An empty block writes nothing, not even a line end, whereas adding an empty string writes a
    // blank line.
    log.Add(std::vector<std::string>{});
    log.Add("e");
    EXPECT_EQ(ReadFileBytes(name), "a\r\n\r\nb\r\nc\r\nd\r\ne\r\n");
    EXPECT_EQ(CountOpenFiles(name), 0);
}

TEST(ActivityLog, DeleteExistingDecidesBetweenFreshFileAndAppending) {
    struct TCase {
        bool deleteExisting;
        bool addLine;
        const char* expected; // nullptr: the file must not exist
    };
    // The first row shows that the old file goes even when no line is ever added, so deletion does
    // not wait for the first write. The third shows that a log opened for appending leaves the
    // file untouched until a line comes.
    const TCase cases[] = {
        {true, false, nullptr},
        {true, true, "new\r\n"},
        {false, false, "old\r\n"},
        {false, true, "old\r\nnew\r\n"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "deleteExisting=" << c.deleteExisting << " addLine=" << c.addLine);
        TTempDir dir;
        const std::string name = dir.File("run.log");
        WriteFileBytes(name, "old\r\n");
        {
            // The inner scope destroys the log before the file is checked, so the result covers
            // its whole lifetime.
            TActivityLog log(name, c.deleteExisting);
            if (c.addLine) log.Add("new");
        }
        if (c.expected)
            EXPECT_EQ(ReadFileBytes(name), c.expected);
        else
            EXPECT_FALSE(std::filesystem::exists(name));
    }
}

TEST(ActivityLog, LineThatCannotBeWrittenStaysPendingAndIsWrittenFirstLater) {
    TTempDir dir;
    const std::string folder = dir.File("logs");
    const std::string name = folder + PathDelim + "run.log";
    TActivityLog log(name, true);

    try {
        log.Add("a");
        FAIL() << "adding to a log in a missing folder must fail";
    } catch (const EInOutError& error) {
        EXPECT_EQ(error.Message(), FailureMessage(TFailure::MissingFolderInPath));
    }
    // A second failure must neither drop nor reorder what is pending: b queues behind a, and the
    // later Add of c writes all three.
    EXPECT_THROW(log.Add("b"), EInOutError);

    std::filesystem::create_directory(folder);
    log.Add("c");
    EXPECT_EQ(ReadFileBytes(name), "a\r\nb\r\nc\r\n");
    log.Add("d");
    EXPECT_EQ(ReadFileBytes(name), "a\r\nb\r\nc\r\nd\r\n") << "written lines are not written again";
}

TEST(ActivityLog, DeleteExistingLeavesAFolderOfThatNameAlone) {
    TTempDir dir;
    const std::string name = dir.File("run.log");
    std::filesystem::create_directory(name);
    // Deleting the existing file must not extend to a folder of that name, and construction must
    // not throw over it either.
    TActivityLog log(name, true);
    EXPECT_TRUE(std::filesystem::is_directory(name));
}

TEST(ActivityLog, FileNameFollowsInstalledPathCaptionAndGuidGroup) {
    const std::string logs = std::string("D:") + PathDelim + "Logs";
    const std::string guid = "{0A1B2C3D-1111-4222-8333-444455556666}";
    struct TCase {
        std::string installedPath, guid, expected;
    };
    // The name is the caption, an underscore and the GUID's first group, taken from after the
    // opening character up to the first hyphen: "{A-12}" gives A. Without a hyphen, or with
    // nothing between the two, the group is empty but the name is still composed. A path delimiter
    // is added only when a non-empty folder lacks one.
    const TCase cases[] = {
        {logs + PathDelim, guid, logs + PathDelim + "Trovask_0A1B2C3D.log"},
        {logs, guid, logs + PathDelim + "Trovask_0A1B2C3D.log"}, // inside the folder all the same
        {"", guid, "Trovask_0A1B2C3D.log"},                      // the current folder
        {logs + PathDelim, "", logs + PathDelim + "Trovask_.log"},
        {logs + PathDelim, "{0A1B2C3D}", logs + PathDelim + "Trovask_.log"}, // no hyphen
        {logs + PathDelim, "{-12}", logs + PathDelim + "Trovask_.log"},      // empty group
        {logs + PathDelim, "-12", logs + PathDelim + "Trovask_.log"},        // hyphen first
        {logs + PathDelim, "{A-12}", logs + PathDelim + "Trovask_A.log"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.installedPath + " / " + c.guid);
        EXPECT_EQ(ComposeLogFileName(c.installedPath, "Trovask", c.guid), c.expected);
    }
}

TEST(GuidString, FormatsBytesInOrderWithVersionFourBits) {
    std::array<std::uint8_t, 16> ascending{};
    // Multiplying by 0x11 gives 00, 11, 22 up to FF, so each byte shows its own position in the
    // text. Only byte 6 changes, from 66 to 46 for the version; byte 8 is 88, whose top two bits
    // are already the required 10.
    for (std::size_t i = 0; i < ascending.size(); ++i) ascending[i] = static_cast<std::uint8_t>(i * 0x11);
    EXPECT_EQ(GuidStringFromRandomBytes(ascending), "{00112233-4455-4677-8899-AABBCCDDEEFF}");

    std::array<std::uint8_t, 16> ones;
    // All ones and all zeros show that the fixed bits are both set and cleared: byte 6 becomes 4F
    // or 40, and byte 8 becomes BF or 80.
    ones.fill(0xFF);
    EXPECT_EQ(GuidStringFromRandomBytes(ones), "{FFFFFFFF-FFFF-4FFF-BFFF-FFFFFFFFFFFF}");
    std::array<std::uint8_t, 16> zeros{};
    EXPECT_EQ(GuidStringFromRandomBytes(zeros), "{00000000-0000-4000-8000-000000000000}");
}

// {XXXXXXXX-XXXX-4XXX-YXXX-XXXXXXXXXXXX}: uppercase hexadecimal, version 4, Y one of 8, 9, A, B.
bool HasRandomGuidForm(const std::string& text) {
    const std::string shape = "{########-####-4###-Y###-############}";
    // Equal lengths must be established first, since the loop indexes text by positions in shape.
    if (text.size() != shape.size()) return false;
    const std::string hex = "0123456789ABCDEF";
    for (std::size_t i = 0; i < shape.size(); ++i) {
        // Characters of the shape other than # and Y stand for themselves, which covers the
        // braces, the hyphens and the version digit 4.
        const bool ok = shape[i] == '#'   ? hex.find(text[i]) != std::string::npos
                        : shape[i] == 'Y' ? std::string("89AB").find(text[i]) != std::string::npos
                                          : text[i] == shape[i];
        if (!ok) return false;
    }
    return true;
}

TEST(GuidString, NewGuidsHaveTheRegistryFormAndDiffer) {
    std::set<std::string> seen;
    for (int i = 0; i < 20; ++i) {
        const std::string guid = CreateGuidString();
        EXPECT_TRUE(HasRandomGuidForm(guid)) << guid;
        seen.insert(guid);
    }
    // The set drops duplicates, so a size of 20 means that no two GUIDs were equal.
    EXPECT_EQ(seen.size(), 20u);
}

} // namespace
