/*
 * Tests how activity messages reach the log file and the window, and how a finished log is copied
 * back to the screen. A fake window records the label, the memo lines and the number of fills.
 * Messages go to the log first and then to the label, so a failed write leaves the label as it
 * was. Copying a log splits its bytes into lines and hands them to the memo in one call, and a
 * failure to read is shown there instead of being thrown.
 */
#include "engine/Activity.h"

#include <gtest/gtest.h>

#include <vector>

#include "system/Exception.h"
#include "system/Platform.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

class TFakeView : public TQuietRunWindow {
public:
    void SetCurrentActivity(const std::string& caption) override { Label = caption; }
    void AddResultLines(std::vector<std::string> lines) override {
        Memo.insert(Memo.end(), lines.begin(), lines.end());
        ++Fills;
    }

    // A start value that no test writes, so an untouched label can be told from one set to an
    // empty text.
    std::string Label = "(unchanged)";
    std::vector<std::string> Memo;
    int Fills = 0;
};

using TLines = std::vector<std::string>;

class ActivityTest : public testing::Test {
protected:
    TTempDir FDir;
    TFakeView FView;
    // Declared after FView because it is constructed from it; members are built in this order and
    // destroyed in reverse.
    TActivity FActivity{FView};
};

TEST_F(ActivityTest, WriteActivityAndWriteErrorGoToLogAndLabel) {
    const std::string name = FDir.File("run.log");
    FActivity.OpenLog(name);

    FActivity.WriteActivity("step");
    EXPECT_EQ(FView.Label, "step");
    FActivity.WriteError("x");
    EXPECT_EQ(FView.Label, "x");
    // The banner line goes to the log only, while the label shows just the error text.
    EXPECT_EQ(ReadFileBytes(name), "step\r\n**** ERROR ****\r\nx\r\n");
}

TEST_F(ActivityTest, FailedLogWriteLeavesTheLabelAlone) {
    FActivity.OpenLog(FDir.File("missing") + PathDelim + "run.log");
    EXPECT_THROW(FActivity.WriteActivity("step"), EInOutError);
    EXPECT_EQ(FView.Label, "(unchanged)");
}

TEST_F(ActivityTest, WithoutLogLinesShowOnTheLabelOnly) {
    EXPECT_NO_THROW(FActivity.WriteError("no run"));
    EXPECT_EQ(FView.Label, "no run");
}

TEST_F(ActivityTest, WriteLogToScreenCopiesTheLogIntoTheMemo) {
    // Longer than three chunks of 64 * 1024 = 65536 bytes, so the line has to be joined across
    // several reads.
    const std::string longLine(200000, 'x');
    // A CR that ends one read chunk and its LF that starts the next are one line end.
    const std::string chunkEdge(64 * 1024 - 1, 'y');
    struct TCase {
        const char* what;
        std::string bytes;
        TLines lines;
    };
    // The literal is split after \x1A because a following c would be read as another hex digit.
    // Text before Ctrl-Z still counts as a line, but a line containing the stats marker is dropped
    // whole, along with what follows. In the last row 65535 characters put the CR at byte 65536,
    // the end of the first chunk.
    const TCase cases[] = {
        {"empty file", "", {}},
        {"crlf", "a\r\nb\r\n", {"a", "b"}},
        {"mixed ends", "a\rb\nc\r\nd", {"a", "b", "c", "d"}},
        {"blank lines", "\r\na\r\n\r\n\nb\r\n", {"", "a", "", "", "b"}},
        {"ctrl-z ends the text",
         "a\r\nb\x1A"
         "c\r\nd\r\n",
         {"a", "b"}},
        {"stats line ends the copy", "a\r\nb\r\nx**** STATS ****y\r\nc\r\n", {"a", "b"}},
        {"stats on its own", "**** STATS ****\r\na\r\n", {}},
        {"no length limit", longLine + "\r\nz\r\n", {longLine, "z"}},
        {"line end across chunks", chunkEdge + "\r\nz", {chunkEdge, "z"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = FDir.File("screen.log");
        WriteFileBytes(name, c.bytes);
        FView.Memo = {"kept"};
        FView.Fills = 0;
        FActivity.WriteLogToScreen(name);
        TLines expected = {"kept", "", "**** LOG ****"};
        expected.insert(expected.end(), c.lines.begin(), c.lines.end());
        EXPECT_EQ(FView.Memo, expected);
        EXPECT_EQ(FView.Fills, 1) << "the memo gets the copy as one fill";
    }
}

TEST_F(ActivityTest, WriteLogToScreenReportsFailuresInTheMemoAlone) {
    const std::string held = FDir.File("held.log");
    WriteFileBytes(held, "a\r\n");
    // The handle must stay open through the loop, since the third case fails only while a writer
    // holds the file.
    const THandle writer = OpenForChild(held, false); // as a tool still running would
    ASSERT_NE(writer, NullHandle);
    struct TCase {
        std::string name;
        TFailure failure;
    };
    const TCase cases[] = {
        {FDir.File("missing.log"), TFailure::MissingFile},
        {FDir.Path().string(), TFailure::FolderReadAsFile},
        {held, TFailure::HeldByWriter},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        FView.Memo.clear();
        FView.Fills = 0;
        FActivity.WriteLogToScreen(c.name);
        // On failure the message stands alone, without the blank line and LOG heading that start a
        // successful copy.
        EXPECT_EQ(FView.Memo, TLines({"WriteLogToScreen: " + FailureMessage(c.failure)}));
        EXPECT_EQ(FView.Fills, 1);
    }
    CloseForChild(writer);
}

TEST_F(ActivityTest, LogReadsBackAsWritten) {
    const std::string name = FDir.File("run.log");
    // Blank lines at the start and in the middle, leading spaces and quotes must all survive the
    // round trip.
    const TLines lines = {"", "Command Line:", "  ucc batchexport A.u Class uc \"d\"", "", "end"};
    {
        TActivityLog log(name, true);
        for (const std::string& line : lines) log.Add(line);
    }
    FActivity.WriteLogToScreen(name);
    TLines expected = {"", "**** LOG ****"};
    expected.insert(expected.end(), lines.begin(), lines.end());
    EXPECT_EQ(FView.Memo, expected);
}

} // namespace
