/*
 * Table tests for two text functions: JsonString, which turns program text into a quoted JSON
 * string, and ValidUtf8, which keeps well-formed UTF-8 and puts a replacement character in place
 * of other bytes. Each table row becomes its own named test. The two closing tests check the
 * encoding JsonString starts from, which differs between Linux and Windows, so each of them is for
 * one platform.
 */
#include "cli/JsonText.h"

#include <gtest/gtest.h>

#include "tests/support/TestPlatform.h"

namespace {

struct TJsonCase {
    const char* Name;
    std::string Text;
    std::string Json;
};

// GoogleTest finds this by argument type and prints the row's name when a test fails, not a dump
// of the struct.
void PrintTo(const TJsonCase& value, std::ostream* out) { *out << value.Name; }

class JsonStringTable : public ::testing::TestWithParam<TJsonCase> {};

TEST_P(JsonStringTable, QuotesAndEscapesWhatJsonReserves) { EXPECT_EQ(JsonString(GetParam().Text), GetParam().Json); }

INSTANTIATE_TEST_SUITE_P(Texts, JsonStringTable,
                         ::testing::Values(TJsonCase{"Empty", "", "\"\""},
                                           TJsonCase{"Plain", "Botpack.u", "\"Botpack.u\""},
                                           TJsonCase{"QuoteAndBackslash", "C:\\a \"b\"", "\"C:\\\\a \\\"b\\\"\""},
                                           TJsonCase{"LineEndsAndTab", "a\r\nb\tc", "\"a\\r\\nb\\tc\""},
                                           TJsonCase{"OtherControls",
                                                     std::string("a\x01\x1F", 3) + std::string(1, '\0'),
                                                     "\"a\\u0001\\u001F\\u0000\""},
                                           TJsonCase{"DeleteStaysAsItIs", "\x7F", "\"\x7F\""}),
                         [](const auto& info) { return std::string(info.param.Name); });

struct TUtf8Case {
    const char* Name;
    std::string Bytes;
    std::string Valid;
};

void PrintTo(const TUtf8Case& value, std::ostream* out) { *out << value.Name; }

class ValidUtf8Table : public ::testing::TestWithParam<TUtf8Case> {};

TEST_P(ValidUtf8Table, KeepsUtf8AndReplacesEveryOtherByte) { EXPECT_EQ(ValidUtf8(GetParam().Bytes), GetParam().Valid); }

const std::string Fffd = "\xEF\xBF\xBD";

// Replacement is counted per byte, not per broken sequence: the cut-off E2 82 gives two marks and
// the surrogate ED A0 80 gives three. F4 90 80 80 would encode 0x110000, one past the last code
// point 0x10FFFF, and gives four.
INSTANTIATE_TEST_SUITE_P(Bytes, ValidUtf8Table,
                         ::testing::Values(TUtf8Case{"Ascii", "abc", "abc"},
                                           TUtf8Case{"TwoThreeFourBytes", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80",
                                                     "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80"},
                                           TUtf8Case{"Latin1Byte", "caf\xE9!", "caf" + Fffd + "!"},
                                           TUtf8Case{"CutShortAtTheEnd", "a\xE2\x82", "a" + Fffd + Fffd},
                                           TUtf8Case{"OverlongSlash", "\xC0\xAF", Fffd + Fffd},
                                           TUtf8Case{"Surrogate", "\xED\xA0\x80", Fffd + Fffd + Fffd},
                                           TUtf8Case{"PastTheLastCharacter", "\xF4\x90\x80\x80",
                                                     Fffd + Fffd + Fffd + Fffd},
                                           TUtf8Case{"LoneContinuation", "\x80x", Fffd + "x"}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(JsonString, TheProgramsTextBecomesUtf8) {
    TROVASK_LINUX_ONLY("the program's text is UTF-8 already");
    // C3 A9 is a complete character and stays, while the lone E9 would need two more bytes and is
    // replaced before the closing quote is added.
    EXPECT_EQ(JsonString("caf\xC3\xA9 \xE9"), "\"caf\xC3\xA9 " + Fffd + "\"");
}

TEST(JsonString, TheAnsiCodePageBecomesUtf8) {
    TROVASK_WINDOWS_ONLY("the program's text is in the ANSI code page");
    // Under every Western code page and Wine's default, 0xE9 is e with an acute accent.
    EXPECT_EQ(JsonString("caf\xE9"), "\"caf\xC3\xA9\"");
}

} // namespace
