/*
 * Runs WithVariables over a table of entry lists and variables and compares the whole resulting
 * list, so the order of the entries counts as well as their text.
 */
#include "system/Environment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using TEntries = std::vector<std::string>;

TEST(EnvironmentTest, EachVariableTakesTheEntryOfItsNameOrIsAddedAtTheEnd) {
    struct TCase {
        const char* What;
        TEntries Entries;
        TEnvironmentVariables Variables;
        bool IgnoreCase;
        TEntries Expected;
    };
    // With A=1, B=2, A=3 and A set to x the result is A=x, B=2: the first place is kept and the
    // later duplicate goes. An entry that starts with '=' or has none matches no variable and
    // passes through unchanged.
    const TCase cases[] = {
        {"none", {"A=1", "B=2"}, {}, false, {"A=1", "B=2"}},
        {"in place", {"A=1", "B=2", "C=3"}, {{"B", "x"}}, false, {"A=1", "B=x", "C=3"}},
        {"added", {"A=1"}, {{"WINEPREFIX", "/p"}}, false, {"A=1", "WINEPREFIX=/p"}},
        {"a longer name is another", {"AB=1", "A=2"}, {{"A", "x"}}, false, {"AB=1", "A=x"}},
        {"a shorter name is another", {"A=1"}, {{"AB", "x"}}, false, {"A=1", "AB=x"}},
        {"values with '='", {"A=x=y"}, {{"A", "b=c"}}, false, {"A=b=c"}},
        {"empty value", {"A=1"}, {{"A", ""}}, false, {"A="}},
        {"a name twice leaves one", {"A=1", "B=2", "A=3"}, {{"A", "x"}}, false, {"A=x", "B=2"}},
        {"the last of one name wins", {}, {{"A", "1"}, {"A", "2"}}, false, {"A=2"}},
        {"letter case counts", {"Path=/bin"}, {{"PATH", "/usr"}}, false, {"Path=/bin", "PATH=/usr"}},
        {"letter case ignored", {"Path=/bin"}, {{"PATH", "/usr"}}, true, {"PATH=/usr"}},
        {"a drive's entry is no name", {"=C:=C:\\ut", "C=1"}, {{"C", "2"}}, true, {"=C:=C:\\ut", "C=2"}},
        {"an entry without '='", {"A", "B=1"}, {{"A", "x"}}, false, {"A", "B=1", "A=x"}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The letter case flag decides the match alone; the result carries the variable's
        // spelling, PATH in place of Path.
        EXPECT_EQ(WithVariables(c.Entries, c.Variables, c.IgnoreCase), c.Expected);
    }
}

} // namespace
