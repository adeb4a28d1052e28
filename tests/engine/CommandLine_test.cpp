/*
 * Checks command lines at three levels: argument text alone, whole lines whose first word follows
 * a rule of its own, and the search for a program name in a line that may hold unquoted blanks.
 * The first two compare tables of lines with expected word lists. The search is driven through a
 * callback that gets each reading in turn and ends the search by returning true, so a callback
 * that refuses them all reveals their full order.
 */
#include "engine/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TWords = std::vector<std::string>;

// An empty Words means no argument at all, which is not the same as one empty argument, as {"",
// "x"} has in front.
struct TSplitCase {
    const char* Line;
    TWords Words;
};

// The argument rules, with the documented examples of the Microsoft C runtime.
TEST(SplitArguments, FollowsTheWindowsArgumentRules) {
    // Backslashes count only before a quote: three and a quote give one backslash and a literal
    // quote (a\"b), four and a quote give two backslashes and open a quoted part, so the blank
    // after b stays in the word.
    const TSplitCase cases[] = {
        {"", {}},
        {" \t ", {}},
        {"a b\tc", {"a", "b", "c"}},
        {"  a   b  ", {"a", "b"}},
        {"\"abc\" d e", {"abc", "d", "e"}},
        {"a\\\\b d\"e f\"g h", {"a\\\\b", "de fg", "h"}},
        {"a\\\\\\\"b c d", {"a\\\"b", "c", "d"}},
        {"a\\\\\\\\\"b c\" d e", {"a\\\\b c", "d", "e"}},
        {"a\"b\"\" c d", {"ab\" c d"}},
        {"\"\" x", {"", "x"}},
        {"\"open quote to the end", {"open quote to the end"}},
        {"trailing\\\\", {"trailing\\\\"}},
        {"C:\\dir\\ \"C:\\with blank\\\\\"", {"C:\\dir\\", "C:\\with blank\\"}},
    };
    for (const TSplitCase& c : cases) EXPECT_EQ(SplitArguments(c.Line), c.Words) << "line: " << c.Line;
}

// The program name keeps its backslashes and drops its quotes; the rest are arguments.
TEST(SplitCommandLine, ReadsTheProgramNameByItsOwnRule) {
    // In the program name a backslash does not escape a quote, so C:\dir\"x" reads as C:\dir\x,
    // while a\"b in the argument after it keeps its quote. A leading blank ends an empty program
    // name.
    const TSplitCase cases[] = {
        {"", {}},
        {"ucc", {"ucc"}},
        {"/ut/System/ucc batchexport Pkg.u class uc /out",
         {"/ut/System/ucc", "batchexport", "Pkg.u", "class", "uc", "/out"}},
        {"\"/my game/System/ucc\" batchexport", {"/my game/System/ucc", "batchexport"}},
        {"C:\\\"Program Files\"\\x.exe a", {"C:\\Program Files\\x.exe", "a"}},
        {"C:\\dir\\\"x\" \"a\\\"b\"", {"C:\\dir\\x", "a\"b"}},
        {"prog\t\"two words\"", {"prog", "two words"}},
        {" lead", {"", "lead"}},
    };
    for (const TSplitCase& c : cases) EXPECT_EQ(SplitCommandLine(c.Line), c.Words) << "line: " << c.Line;
}

using TReadings = std::vector<std::pair<std::string, std::string>>;

// Every reading of the line as program and argument text, none accepted.
TReadings AllReadings(const std::string& line) {
    TReadings readings;
    const bool accepted = FindProgramCandidate(line, [&](const std::string& program, std::size_t rest) {
        readings.emplace_back(program, line.substr(rest));
        return false;
    });
    EXPECT_FALSE(accepted);
    return readings;
}

TEST(FindProgramCandidate, UnquotedLineTriesEachPrefixBeforeABlankThenTheWholeLine) {
    EXPECT_EQ(AllReadings("/my game/ucc x  y"), (TReadings{
                                                    {"/my", " game/ucc x  y"},
                                                    {"/my game/ucc", " x  y"},
                                                    {"/my game/ucc x", "  y"},
                                                    {"/my game/ucc x ", " y"},
                                                    {"/my game/ucc x  y", ""},
                                                }));
}

// The quotes settle where the name ends, so there is nothing to try further. The rest is compared
// after splitting, which leaves open whether it begins with the blank.
TEST(FindProgramCandidate, QuotedLineNamesOneProgram) {
    const TReadings readings = AllReadings("\"/my game/ucc\" \"a b\" c");
    ASSERT_EQ(readings.size(), 1u);
    EXPECT_EQ(readings[0].first, "/my game/ucc");
    EXPECT_EQ(SplitArguments(readings[0].second), (TWords{"a b", "c"}));
}

TEST(FindProgramCandidate, StopsAtTheFirstAcceptedReading) {
    std::vector<std::string> offered;
    EXPECT_TRUE(FindProgramCandidate("a b c d", [&](const std::string& program, std::size_t rest) {
        offered.push_back(program);
        // In "a b c d" the rest after "a" starts at 1 and after "a b" at 3, so the second reading
        // is accepted and the longer ones are not offered.
        return rest == 3;
    }));
    EXPECT_EQ(offered, (std::vector<std::string>{"a", "a b"}));
}

} // namespace
