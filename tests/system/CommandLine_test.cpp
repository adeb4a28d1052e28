#include "system/CommandLine.h"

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

// The joined line names the program in quotes and reads back, by the rules
// above, as exactly the arguments it was made of.
TEST(JoinCommandLine, ReadsBackAsTheSameArguments) {
    const std::string program = "C:\\Unreal Tournament\\System\\ucc.exe";
    const TWords cases[] = {
        {},
        {"batchexport", "Pkg.u", "Class", "uc", "C:\\out"},
        {"two words", "tab\there", ""},
        {"a\"b", "\"", "\"\"", "end\\\""},
        {"trailing\\", "C:\\with blank\\", "\\\\server\\share"},
        {"back\\\\\"slashes", "\\\"", "mid\\\\dle"},
        {"$(touch pwned);", "`x`", "|", "*", "%PATH%"},
    };
    for (const TWords& arguments : cases) {
        const std::string line = JoinCommandLine(program, arguments);
        const std::string quotedProgram = "\"" + program + "\"";
        ASSERT_EQ(line.substr(0, quotedProgram.size()), quotedProgram) << line;
        EXPECT_EQ(SplitArguments(line.substr(quotedProgram.size())), arguments) << "line: " << line;
    }
    // Arguments that need nothing stay as they are, so the common line reads as written.
    EXPECT_EQ(JoinCommandLine("ucc", {"batchexport", "Pkg.u", "Class", "uc", "C:\\out"}),
              "\"ucc\" batchexport Pkg.u Class uc C:\\out");
}

} // namespace
