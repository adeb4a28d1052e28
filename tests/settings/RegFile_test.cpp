/*
 * Tests the parsing, lookup, editing and writing of a registry text file held in memory, without
 * touching a disk. Texts are built in several encodings and line-end styles, parsed, perhaps
 * changed by SetString, and then compared byte for byte with a text made independently, so that an
 * edit may alter only its own line. Reading tests check types and decoded data through FindValue.
 * Errors arise at two points: bad structure makes Parse throw, while data that cannot be decoded
 * throws only when its value is looked up. Both name the file and the line.
 */
#include "settings/RegFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "settings/RegistryException.h"
#include "tests/support/RegFileBytes.h"
#include "tests/support/RegTestFiles.h"

namespace {

const std::string Product = "Software\\Ostrelund\\Trovask";

// Changes the first occurrence only. If the text is not there the test is marked as failed and the
// text comes back unchanged, so a wrong pattern cannot pass unnoticed.
std::string ReplaceOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

// The data includes the terminating NUL. Callers therefore build the expected string with an
// explicit length, as in std::string("o", 2), which takes in the NUL of the literal.
std::string TextValue(const TRegFile& file, TRegKey root, const std::string& path, const std::string& name) {
    const TRegFile::TValue* value = file.FindValue(root, path, name);
    if (!value) return "<missing>";
    EXPECT_EQ(value->Type, REG_SZ);
    return value->Data;
}

// A hand-written file in the forms a store file comes in. Every line not edited
// must come back byte for byte.
struct TFileForm {
    // Encode is applied once to the complete text, after the lines are joined with Eol, because a
    // byte-order mark may stand only at the start.
    const char* Name;
    std::string Eol;
    std::function<std::string(const std::string&)> Encode;
    const char* Header;
};

std::string Plain(const std::string& text) { return text; }
std::string WithUtf8Bom(const std::string& text) { return "\xEF\xBB\xBF" + text; }

// Tests below pick forms by index: 0 is 8-bit with LF, 1 is 8-bit with CR LF, and 4 is UTF-16 with
// CR LF. New forms belong at the end, or those tests would run on another form.
const std::vector<TFileForm> FileForms = {
    {"Version5Lf", "\n", Plain, "Windows Registry Editor Version 5.00"},
    {"Version5CrLf", "\r\n", Plain, "Windows Registry Editor Version 5.00"},
    {"Regedit4CrLf", "\r\n", Plain, "REGEDIT4"},
    {"Utf8BomLf", "\n", WithUtf8Bom, "Windows Registry Editor Version 5.00"},
    {"Utf16CrLf", "\r\n", Utf16File, "Windows Registry Editor Version 5.00"},
    {"Utf16Lf", "\n", Utf16File, "Windows Registry Editor Version 5.00"},
};

// Holds traps for a careless edit: a PackageLocation under another root, an indented comment
// between two values, and a further section behind the product's key. With finalEol false the last
// line has no line end.
std::string HandWritten(const TFileForm& form, const std::string& packageLocation, bool finalEol = true) {
    const std::vector<std::string> lines = {
        form.Header,
        "; Trovask settings, edited by hand",
        "",
        "[HKEY_CURRENT_USER\\Software\\Other]",
        "\"PackageLocation\"=\"elsewhere\"",
        "",
        "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]",
        "\"InstalledPath\"=\"/opt/trovask/\"",
        "  ; the package dialog starts here",
        "\"PackageLocation\"=\"" + packageLocation + "\"",
        "\"Zzz\"=dword:0000002a",
        "",
        "[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]",
        "\"Folder\"=\"/games/Unreal Tournament\"",
    };
    std::string text;
    // The line end is left out only after the last line, and only if finalEol is false.
    for (std::size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + (finalEol || i + 1 < lines.size() ? form.Eol : "");
    return form.Encode(text);
}

TEST(RegFileRoundTrip, ChangesOnlyTheValueWrittenInEveryFileForm) {
    for (const TFileForm& form : FileForms) {
        SCOPED_TRACE(form.Name);
        const std::string original = HandWritten(form, "");
        TRegFile file = TRegFile::Parse(original, "store.reg");
        // Parsing and writing without a change must give back the same bytes, before any edit is
        // tried.
        EXPECT_EQ(BytesOf(file), original);

        // The name is given in lower case on purpose. The value is found all the same, and the
        // line keeps the spelling it had in the file.
        ASSERT_EQ(file.SetString(HKEY_LOCAL_MACHINE, Product, "packagelocation", "/games/Unreal Tournament/System"),
                  ERROR_SUCCESS);
        EXPECT_EQ(BytesOf(file), HandWritten(form, "/games/Unreal Tournament/System"));
        // The value of the same name under the other root must not have changed. The length 10 is
        // nine letters and the NUL.
        EXPECT_EQ(TextValue(file, HKEY_CURRENT_USER, "Software\\Other", "PackageLocation"),
                  std::string("elsewhere", 10));
    }
}

// A large file goes out in runs, not line by line; a refused piece ends the writing.
TEST(RegFileRoundTrip, WritesLinesAsReadInRunsAndStopsAtARefusedPiece) {
    TRegFile file = TRegFile::Parse(HandWritten(FileForms[4], ""), "store.reg");
    ASSERT_EQ(file.SetString(HKEY_LOCAL_MACHINE, Product, "PackageLocation", "/x"), ERROR_SUCCESS);
    std::vector<std::string> pieces;
    ASSERT_EQ(file.WriteTo([&](const char* piece, std::size_t size) {
        pieces.emplace_back(piece, size);
        return ERROR_SUCCESS;
    }),
              ERROR_SUCCESS);
    // The byte-order mark, the lines before the value, the value, the lines after it.
    ASSERT_EQ(pieces.size(), 4u);
    // Joined in the order they were offered, the pieces are the whole file.
    EXPECT_EQ(pieces[0] + pieces[1] + pieces[2] + pieces[3], HandWritten(FileForms[4], "/x"));

    // The second piece is refused. WriteTo hands that error back as its own result and offers
    // nothing more, so the count stops at 2.
    int offered = 0;
    EXPECT_EQ(file.WriteTo([&](const char*, std::size_t) { return ++offered == 2 ? ERROR_DISK_FULL : ERROR_SUCCESS; }),
              ERROR_DISK_FULL);
    EXPECT_EQ(offered, 2);
}

TEST(RegFileRoundTrip, AddsAMissingValueAfterTheKeysLastValue) {
    // Only forms with CR LF fit here, because the expected lines below are spelled with it. One is
    // 8-bit and the other UTF-16.
    for (const TFileForm& form : {FileForms[1], FileForms[4]}) {
        SCOPED_TRACE(form.Name);
        const std::string original = HandWritten(form, "x", false);
        TRegFile file = TRegFile::Parse(original, "store.reg");

        // Quotes and backslashes in the text have to be escaped in the file: the value is written
        // as a \"quoted\" C:\\path and must read back without the additions.
        ASSERT_EQ(file.SetString(HKEY_LOCAL_MACHINE, Product, "New", "a \"quoted\" C:\\path"), ERROR_SUCCESS);
        // The game's key ends the file without a line end: the new value of the
        // last key must not be glued onto it.
        ASSERT_EQ(file.SetString(HKEY_LOCAL_MACHINE, "Software\\Unreal Technology\\Installed Apps\\UnrealTournament",
                                 "Other", "o"),
                  ERROR_SUCCESS);
        // A copy of the form that leaves the text in 8 bits. The replacements search for plain
        // strings, which would not be found in UTF-16, so the real encoding is applied only to the
        // finished text.
        TFileForm plain = form;
        plain.Encode = Plain;
        // The new value goes straight after Zzz, before the blank line that ends the section. In
        // the last section the missing line end is supplied first, and the added line gets one of
        // its own.
        const std::string expected = form.Encode(
            ReplaceOnce(ReplaceOnce(HandWritten(plain, "x", false), "\"Zzz\"=dword:0000002a\r\n",
                                    "\"Zzz\"=dword:0000002a\r\n\"New\"=\"a \\\"quoted\\\" C:\\\\path\"\r\n"),
                        "Tournament\"", "Tournament\"\r\n\"Other\"=\"o\"\r\n"));
        EXPECT_EQ(BytesOf(file), expected);

        const TRegFile reread = TRegFile::Parse(BytesOf(file), "store.reg");
        // Lookup ignores case, and the length 19 is 18 characters and the NUL.
        EXPECT_EQ(TextValue(reread, HKEY_LOCAL_MACHINE, Product, "NEW"), std::string("a \"quoted\" C:\\path", 19));
        EXPECT_EQ(TextValue(reread, HKEY_LOCAL_MACHINE, "Software\\Unreal Technology\\Installed Apps\\UnrealTournament",
                            "Other"),
                  std::string("o", 2));
    }
}

TEST(RegFileRoundTrip, AddsAKeyKnownOnlyThroughASubKeyAsANewSection) {
    const std::string original = "REGEDIT4\n\n[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\n";
    TRegFile file = TRegFile::Parse(original, "store.reg");
    // A key exists if some section name passes through it, compared by whole names: Ostrelund is
    // found through its subkey, but Ostrel is only the beginning of a name and is not.
    ASSERT_TRUE(file.KeyExists(HKEY_LOCAL_MACHINE, "software\\ostrelund"));
    ASSERT_FALSE(file.KeyExists(HKEY_LOCAL_MACHINE, "Software\\Ostrel"));

    ASSERT_EQ(file.SetString(HKEY_LOCAL_MACHINE, "Software\\Ostrelund", "", "maker"), ERROR_SUCCESS);
    // The key had no section of its own, so one is appended after a blank line and the existing
    // section stays as it was. The @ line holds the key's unnamed value.
    EXPECT_EQ(BytesOf(file), original + "\n[HKEY_LOCAL_MACHINE\\Software\\Ostrelund]\n@=\"maker\"\n");
    // SetString does not create keys. This one has neither a section nor a subkey, so the write is
    // refused.
    EXPECT_EQ(file.SetString(HKEY_LOCAL_MACHINE, "Software\\Nobody", "x", "y"), ERROR_KEY_DELETED);
}

TEST(RegFileRoundTrip, RefusesTextsTheFileCannotHold) {
    TRegFile utf16 = TRegFile::Parse(HandWritten(FileForms[4], ""), "store.reg");
    const std::string before = BytesOf(utf16);
    // A line break in a text or a name would split the line and leave a file that no longer
    // parses, so both are refused.
    EXPECT_EQ(utf16.SetString(HKEY_LOCAL_MACHINE, Product, "PackageLocation", "two\nlines"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(utf16.SetString(HKEY_LOCAL_MACHINE, Product, "Bad\rName", "x"), ERROR_INVALID_PARAMETER);
    // These bytes are not valid UTF-8, so there is no way to turn them into the UTF-16 of this
    // file.
    EXPECT_EQ(utf16.SetString(HKEY_LOCAL_MACHINE, Product, "PackageLocation", "\xFF\xFE"),
              ERROR_NO_UNICODE_TRANSLATION);
    // None of the refused writes may have changed anything, not even in part.
    EXPECT_EQ(BytesOf(utf16), before);

    // An 8-bit file takes the bytes as they are.
    TRegFile ansi = TRegFile::Parse(HandWritten(FileForms[0], ""), "store.reg");
    // A lone E9 is not valid UTF-8 either, but here nothing has to be converted.
    ASSERT_EQ(ansi.SetString(HKEY_LOCAL_MACHINE, Product, "PackageLocation", "caf\xE9"), ERROR_SUCCESS);
    EXPECT_EQ(TextValue(ansi, HKEY_LOCAL_MACHINE, Product, "PackageLocation"), std::string("caf\xE9", 5));
}

struct TExpectedValue {
    const char* Name;
    std::uint32_t Type;
    std::string Data;
};

// Each value of the product's key holds the type and data expected.
void ExpectValues(const TRegFile& file, const std::vector<TExpectedValue>& values) {
    for (const TExpectedValue& expected : values) {
        SCOPED_TRACE(expected.Name);
        const TRegFile::TValue* value = file.FindValue(HKEY_LOCAL_MACHINE, Product, expected.Name);
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Type, expected.Type);
        EXPECT_EQ(value->Data, expected.Data);
    }
}

// As the Windows or Wine registry editor exports: UTF-16LE, CR LF, hex(2)
// strings in UTF-16 over continuation lines.
TEST(RegFileRead, ReadsARegistryEditorExport) {
    // The line break in PackageLocation falls inside a character: 73 ends one line and its 00
    // starts the next. The bytes must be joined over the lines before they are decoded. The key
    // also appears twice, in different case, with a Count in each section.
    const std::string exported = Utf16File(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\r\n"
        "\"InstalledPath\"=\"C:\\\\Program Files\\\\Trovask\\\\\"\r\n"
        "\"PackageLocation\"=hex(2):43,00,3a,00,5c,00,55,00,54,00,5c,00,53,00,79,00,73,\\\r\n"
        "  00,74,00,65,00,6d,00,00,00\r\n"
        "\"Count\"=dword:0000000A\r\n"
        "\"Blob\"=hex:01,ff,\\\r\n"
        "  10\r\n"
        "@=\"caf\u00e9 \\\"quoted\\\"\"\r\n"
        "\r\n"
        "[hkey_local_machine\\SOFTWARE\\Ostrelund\\Trovask]\r\n"
        "\"COUNT\"=dword:1\r\n"
        "\r\n");
    const TRegFile file = TRegFile::Parse(exported, "export.reg");
    EXPECT_EQ(BytesOf(file), exported);

    // Texts come out in 8 bits whatever the file holds: the 26 bytes of hex(2) become the 12
    // characters of C:\UT\System and a NUL. The accented letter takes two bytes in UTF-8, which
    // makes 15 for the unnamed value. The hex data is passed on as its three bytes, without a NUL.
    ExpectValues(file, {
                           {"installedpath", REG_SZ, std::string("C:\\Program Files\\Trovask\\\0", 26)},
                           {"PackageLocation", REG_EXPAND_SZ, std::string("C:\\UT\\System\0", 13)},
                           {"Count", REG_DWORD, std::string("\x01\0\0\0", 4)}, // the later section wins
                           {"Blob", REG_BINARY, "\x01\xff\x10"},
                           {"", REG_SZ, std::string("caf\u00e9 \"quoted\"\0", 15)},
                       });
    EXPECT_EQ(file.FindValue(HKEY_LOCAL_MACHINE, Product, "Absent"), nullptr);
    EXPECT_EQ(file.FindValue(HKEY_CURRENT_USER, Product, "Count"), nullptr);
}

// Wine's registry editor writes line breaks in texts as \r and \n; and data
// that cannot be decoded spoils nothing but the reading of its own value.
TEST(RegFileRead, OddDataIsKeptAsItsBytesAndTheFileStaysUsable) {
    // Odd has three bytes, which is one and a half UTF-16 characters, and Surrogate holds D800
    // without the second half it needs. Parse accepts both.
    const std::string exported = Utf16File(
        "Windows Registry Editor Version 5.00\r\n"
        "\r\n"
        "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\r\n"
        "\"Notes\"=\"l1\\r\\nl2\"\r\n"
        "\"Odd\"=hex(2):41,00,\\\r\n"
        "  42\r\n"
        "\"Surrogate\"=hex(1):00,d8,00,00\r\n"
        "\"PackageLocation\"=\"\"\r\n");
    TRegFile file = TRegFile::Parse(exported, "export.reg");
    ExpectValues(file, {
                           {"Notes", REG_SZ, std::string("l1\r\nl2\0", 7)},
                       });
    struct TUndecodable {
        const char* Name;
        const char* Line;
    };
    for (const TUndecodable& c : {TUndecodable{"Odd", "line 5"}, TUndecodable{"Surrogate", "line 7"}}) {
        try {
            file.FindValue(HKEY_LOCAL_MACHINE, Product, c.Name);
            ADD_FAILURE() << c.Name << " read as text";
        } catch (const ERegistryException& error) {
            EXPECT_NE(error.Message().find("'export.reg', " + std::string(c.Line) + ":"), std::string::npos)
                << error.Message();
        }
    }

    // Writing another value must still work, with the undecodable ones going back out exactly as
    // they came in.
    ASSERT_EQ(file.SetString(HKEY_LOCAL_MACHINE, Product, "PackageLocation", "/p"), ERROR_SUCCESS);
    std::string expected = exported;
    const std::string empty = Utf16File("\"PackageLocation\"=\"\"").substr(2); // without the byte-order mark
    // The search runs on encoded bytes. The pattern must lose its two-byte mark, since inside the
    // file no such mark stands before the line.
    expected.replace(expected.find(empty), empty.size(), Utf16File("\"PackageLocation\"=\"/p\"").substr(2));
    EXPECT_EQ(BytesOf(file), expected);
}

TEST(RegFileRead, MalformedFilesNameTheFileAndTheLine) {
    const std::string header = "Windows Registry Editor Version 5.00\n";
    const std::string key = "[HKEY_LOCAL_MACHINE\\Software\\X]\n";
    struct TCase {
        const char* Name;
        std::string Bytes;
        int Line;
        const char* Says;
    };
    const TCase cases[] = {
        {"empty", "", 1, "empty"},
        {"only a byte-order mark", "\xFF\xFE", 1, "empty"},
        {"bad header", "Windows Registry Editor Version 4.00\n", 1, "first line must be"},
        {"binary",
         std::string("\x7F"
                     "ELF\x02\x01\x01\0\0\0",
                     10),
         1, "first line must be"},
        {"nul inside", header + key + std::string("\"a\"=\"b\0\"\n", 9), 3, "NUL"},
        {"unterminated string", header + key + "\"a\"=\"no end\n", 3, "unterminated string"},
        {"unterminated name", header + key + "\"a=\"x\"\n", 3, "expected '='"},
        {"bad escape", header + key + "\"a\"=\"C:\\Games\"\n", 3, "escape"},
        {"text after string", header + key + "\"a\"=\"x\" y\n", 3, "after the string"},
        {"bad hex byte", header + key + "\"a\"=hex:01,\\\n  zz\n", 3, "bad hex byte 'zz'"},
        {"long hex byte", header + key + "\"a\"=hex:123\n", 3, "bad hex byte"},
        {"bad hex type", header + key + "\"a\"=hex(q):00\n", 3, "hex(N)"},
        {"dangling continuation", header + key + "\"a\"=hex:00,\\\n", 3, "continuation"},
        {"bad dword", header + key + "\n\"a\"=dword:123456789\n", 4, "dword"},
        {"unknown data", header + key + "\"a\"=word:1\n", 3, "unknown value data"},
        {"value before key", header + "\"a\"=\"b\"\n", 2, "before the first key"},
        {"unknown root", header + "[HKEY_NOWHERE\\X]\n", 2, "unknown root key 'HKEY_NOWHERE'"},
        {"unclosed key", header + "[HKEY_LOCAL_MACHINE\\X\n", 2, "must end in ']'"},
        {"empty key name", header + "[HKEY_LOCAL_MACHINE\\A\\\\B]\n", 2, "empty key name"},
        {"key deletion", header + "[-HKEY_LOCAL_MACHINE\\A]\n", 2, "deletion"},
        {"value deletion", header + key + "\"a\"=-\n", 3, "deletion"},
        {"stray text", header + "hello\n", 2, "expected a key line"},
        {"odd UTF-16", Utf16File("REGEDIT4\r\n") + "x", 2, "half a character"},
        {"lone surrogate", Utf16File("REGEDIT4\r\n;") + std::string("\x00\xD8", 2), 2, "UTF-16"},
    };
    for (const TCase& test : cases) {
        SCOPED_TRACE(test.Name);
        try {
            // The name is used only in messages, and the contents come from the bytes passed in.
            TRegFile::Parse(test.Bytes, "/cfg/registry.reg");
            ADD_FAILURE() << "parsed";
        } catch (const ERegistryException& failure) {
            const std::string message = failure.Message();
            EXPECT_NE(message.find("'/cfg/registry.reg', line " + std::to_string(test.Line) + ":"), std::string::npos)
                << message;
            // Only a part of the wording is compared, so messages can be rephrased as long as they
            // keep the words listed, the file name and the line.
            EXPECT_NE(message.find(test.Says), std::string::npos) << message;
        }
    }
}

} // namespace
