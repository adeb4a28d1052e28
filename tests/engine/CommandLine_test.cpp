#include "engine/CommandLine.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TWords = std::vector<std::string>;

struct TSplitCase {
    const char* Line;
    TWords Words;
};

// The argument rules, with the documented examples of the Microsoft C runtime.
TEST(SplitArguments, FollowsTheWindowsArgumentRules) {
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

TEST(ProgramCandidates, UnquotedLineTriesEachPrefixBeforeABlankThenTheWholeLine) {
    const std::vector<TProgramCandidate> candidates = ProgramCandidates("/my game/ucc x  y");
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"/my", " game/ucc x  y"},
        {"/my game/ucc", " x  y"},
        {"/my game/ucc x", "  y"},
        {"/my game/ucc x ", " y"},
        {"/my game/ucc x  y", ""},
    };
    ASSERT_EQ(candidates.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(candidates[i].Program, expected[i].first) << i;
        EXPECT_EQ(candidates[i].Arguments, expected[i].second) << i;
    }
}

TEST(ProgramCandidates, QuotedLineNamesOneProgram) {
    const std::vector<TProgramCandidate> candidates = ProgramCandidates("\"/my game/ucc\" \"a b\" c");
    ASSERT_EQ(candidates.size(), 1u);
    EXPECT_EQ(candidates[0].Program, "/my game/ucc");
    EXPECT_EQ(SplitArguments(candidates[0].Arguments), (TWords{"a b", "c"}));
}

} // namespace
