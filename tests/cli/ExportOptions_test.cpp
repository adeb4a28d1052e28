/*
 * Checks ParseExportOptions by itself, with no program started. A table pairs argument lists with
 * the packages, values and flags they must give, and a separate test covers help, version and the
 * lines refused with EUsageError.
 */
#include "cli/ExportOptions.h"

#include <gtest/gtest.h>

namespace {

using TWords = std::vector<std::string>;

struct TParseCase {
    const char* Name;
    TWords Arguments;
    TWords Packages;
    std::string Type, To, Game, Log;
    // Rows may leave the flags out, but they are filled by position: a row that sets only
    // Recursive must spell out false for Json first.
    bool Json = false;
    bool Recursive = false;
};

// GoogleTest finds this overload by the argument's type and shows the row's name in its messages
// instead of raw bytes.
void PrintTo(const TParseCase& value, std::ostream* out) { *out << value.Name; }

class ParseExportOptionsTable : public ::testing::TestWithParam<TParseCase> {};

TEST_P(ParseExportOptionsTable, TakesOptionsAndPackagesInAnyOrder) {
    const TParseCase& expected = GetParam();
    const TExportOptions options = ParseExportOptions(expected.Arguments);
    EXPECT_EQ(options.Packages, expected.Packages);
    EXPECT_EQ(options.Type, expected.Type);
    EXPECT_EQ(options.To, expected.To);
    EXPECT_EQ(options.Game, expected.Game);
    EXPECT_EQ(options.Log, expected.Log);
    EXPECT_EQ(options.Json, expected.Json);
    EXPECT_EQ(options.Recursive, expected.Recursive);
}

// The type comes back in the table's spelling, tExTuRe as Texture. --to=a=b is cut at the first
// equals sign only, and after -- even a second -- is a package.
INSTANTIATE_TEST_SUITE_P(
    Arguments, ParseExportOptionsTable,
    ::testing::Values(
        TParseCase{"PackagesAlone", {"a.u", "b.utx"}, {"a.u", "b.utx"}, "", "", "", ""},
        TParseCase{"ValuesBothWays", {"--to", "out", "--game=g", "a.u", "--log", "l"}, {"a.u"}, "", "out", "g", "l"},
        TParseCase{"TypeByTheTablesName", {"--type", "tExTuRe", "a.u"}, {"a.u"}, "Texture", "", "", ""},
        TParseCase{"TypeOfSeveralWords", {"--type=c++ HEADERS", "a.u"}, {"a.u"}, "C++ headers", "", "", ""},
        TParseCase{"FoldersRecursive", {"-r", "dir", "--recursive"}, {"dir"}, "", "", "", "", false, true},
        TParseCase{"ValueStartingWithADash", {"--to", "-out", "a.u"}, {"a.u"}, "", "-out", "", ""},
        TParseCase{"ValueWithEquals", {"--to=a=b", "a.u"}, {"a.u"}, "", "a=b", "", ""},
        TParseCase{"LastValueCounts", {"--type", "Class", "--type", "Sound", "a.u"}, {"a.u"}, "Sound", "", "", ""},
        TParseCase{"LoneDashIsAName", {"-", "--json"}, {"-"}, "", "", "", "", true},
        TParseCase{"AfterTwoDashes", {"--json", "--", "--type", "--"}, {"--type", "--"}, "", "", "", "", true}),
    [](const auto& info) { return std::string(info.param.Name); });

// Help and version need no package, but the rest of the line must still be valid.
TEST(ParseExportOptions, HelpAndVersionNeedNoPackage) {
    EXPECT_TRUE(ParseExportOptions({"--help"}).Help);
    EXPECT_TRUE(ParseExportOptions({"-h"}).Help);
    EXPECT_TRUE(ParseExportOptions({"--version"}).Version);
    EXPECT_THROW(ParseExportOptions({"--help", "--nonsense"}), EUsageError);
    // Without help or version, a line that names no package is refused.
    EXPECT_THROW(ParseExportOptions({}), EUsageError);
}

} // namespace
