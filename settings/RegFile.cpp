/*
 * Parses registry files in their text form, looks up keys and values in them, and edits them so
 * that untouched lines keep their exact bytes. Parse cuts the bytes into FLines, then Index builds
 * FSections and FValues, which refer to lines by number. AddKey and SetString change FLines and
 * run Index again, so value pointers from an earlier lookup must not be used after an edit. A line
 * is either a range of FBytes or an entry of FWritten, and WriteTo puts both out in order.
 */
#include "settings/RegFile.h"

#include <cctype>
#include <cstring>
#include <utility>

#include "settings/RegistryException.h"

namespace {

const char* const UnicodeHeader = "Windows Registry Editor Version 5.00";
const char* const AnsiHeader = "REGEDIT4";
const char* const Blanks = " \t";

struct TRootName {
    TRegKey Key;
    const char* Name;
};
const TRootName RootNames[] = {
    {HKEY_CLASSES_ROOT, "HKEY_CLASSES_ROOT"},     {HKEY_CURRENT_USER, "HKEY_CURRENT_USER"},
    {HKEY_LOCAL_MACHINE, "HKEY_LOCAL_MACHINE"},   {HKEY_USERS, "HKEY_USERS"},
    {HKEY_CURRENT_CONFIG, "HKEY_CURRENT_CONFIG"},
};

std::string TrimLeft(const std::string& text) {
    const std::size_t first = text.find_first_not_of(Blanks);
    return first == std::string::npos ? std::string() : text.substr(first);
}

std::string TrimRight(const std::string& text) {
    const std::size_t last = text.find_last_not_of(Blanks);
    return last == std::string::npos ? std::string() : text.substr(0, last + 1);
}

// Leaves bytes outside A to Z alone, whatever the locale, so UTF-8 sequences pass through
// unharmed.
char AsciiLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Registry names compare without regard to case (ASCII letters).
bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i])) return false;
    return true;
}

bool StartsNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix);
}

// Null for a root outside the table. AddKey puts the name straight into its line, so its root must
// be one of the table's.
const char* RootName(TRegKey root) {
    for (const TRootName& entry : RootNames)
        if (entry.Key == root) return entry.Name;
    return nullptr;
}

// The size of the code decides the number of bytes: 0x20AC takes the third branch and becomes E2
// 82 AC. Surrogates are not tested here; Utf16ToUtf8 has already joined or refused them.
void AppendUtf8(std::uint32_t code, std::string& out) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// The low byte comes first, so AC 20 gives 0x20AC. The casts keep bytes from 0x80 up from turning
// negative. Both at and at + 1 must lie within bytes.
std::uint32_t Unit16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// UTF-16LE bytes [begin, end) to UTF-8 (only checked when out is null); false on
// an odd length or a lone surrogate.
bool Utf16ToUtf8(const std::string& bytes, std::size_t begin, std::size_t end, std::string* out) {
    if ((end - begin) % 2 != 0) return false;
    for (std::size_t at = begin; at < end; at += 2) {
        std::uint32_t code = Unit16(bytes, at);
        // A low surrogate is consumed together with its high one below, so one met here stands
        // alone.
        if (code >= 0xDC00 && code <= 0xDFFF) return false;
        if (code >= 0xD800 && code <= 0xDBFF) {
            // Without room for a second unit the pair is incomplete, and reading it would pass
            // end.
            if (at + 4 > end) return false;
            const std::uint32_t low = Unit16(bytes, at + 2);
            if (low < 0xDC00 || low > 0xDFFF) return false;
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The pair takes four bytes:
            // two are added here and two by the loop.
            code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
            at += 2;
        }
        if (out) AppendUtf8(code, *out);
    }
    return true;
}

// UTF-8 to UTF-16LE bytes; false when text is not valid UTF-8.
bool Utf8ToUtf16(const std::string& text, std::string& out) {
    auto unit = [&out](std::uint32_t u) {
        out += static_cast<char>(u & 0xFF);
        out += static_cast<char>(u >> 8);
    };
    for (std::size_t at = 0; at < text.size();) {
        const unsigned char lead = static_cast<unsigned char>(text[at]);
        std::size_t length = 0;
        std::uint32_t code = 0;
        // The top bits of the lead byte give the length of the sequence. A continuation byte in
        // this place, or a lead from 0xF8 up, fits no branch and fails.
        if (lead < 0x80) {
            length = 1, code = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2, code = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3, code = lead & 0x0F;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4, code = lead & 0x07;
        } else {
            return false;
        }
        if (at + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[at + k]);
            if ((next & 0xC0) != 0x80) return false;
            code = (code << 6) | (next & 0x3F);
        }
        // Indexed by length, the smallest code that needs that many bytes. C0 AF decodes to 0x2F,
        // below 0x80 for two bytes, and is refused, so each character has just one accepted
        // spelling.
        static const std::uint32_t Smallest[] = {0, 0, 0x80, 0x800, 0x10000};
        if (code < Smallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
        if (code >= 0x10000) {
            // The way back from a code to a pair: 0x1F600 less 0x10000 is 0xF600, whose upper part
            // 0x3D gives D83D and whose lower ten bits 0x200 give DE00.
            unit(0xD800 + ((code - 0x10000) >> 10));
            unit(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            unit(code);
        }
        at += length;
    }
    return true;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = AsciiLower(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// 1 to maxDigits hexadecimal digits and nothing else.
bool ParseHex(const std::string& digits, std::size_t maxDigits, std::uint32_t& value) {
    // Callers allow at most eight digits, which fill the 32 bits of value exactly, so the shift
    // below loses nothing.
    if (digits.empty() || digits.size() > maxDigits) return false;
    value = 0;
    for (char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        value = (value << 4) | static_cast<std::uint32_t>(digit);
    }
    return true;
}

enum class TQuoted { Ok, Unterminated, BadEscape };

// Reads a quoted text starting at text[at] == '"'; at ends after the closing quote.
TQuoted ParseQuoted(const std::string& text, std::size_t& at, std::string& out) {
    // Characters are appended to out, so the caller passes an empty string. After BadEscape, at
    // stands on the character that was not understood.
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == '"') {
            ++at;
            return TQuoted::Ok;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash at the very end has nothing to escape, and the closing quote is missing as
        // well.
        if (++at == text.size()) return TQuoted::Unterminated;
        switch (text[at]) {
            case '\\':
                out += '\\';
                break;
            case '"':
                out += '"';
                break;
            case 'n':
                out += '\n';
                break; // as the Wine registry editor writes line breaks
            case 'r':
                out += '\r';
                break;
            default:
                // Refusing other escapes catches many paths written with single backslashes:
                // "C:\Games" fails at \G instead of losing its backslash.
                return TQuoted::BadEscape;
        }
    }
    return TQuoted::Unterminated;
}

// The reverse of ParseQuoted for backslashes and quotes: C:\UT becomes "C:\\UT". Line breaks are
// not escaped, so SetString turns them away beforehand.
std::string Quote(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        if (c == '\\' || c == '"') quoted += '\\';
        quoted += c;
    }
    return quoted + '"';
}

// The line feeds in bytes from start, or a few more in UTF-16: enough room for the lines.
std::size_t LineFeeds(const std::string& bytes, std::size_t start, std::size_t unit) {
    std::size_t count = 0;
    // Only the low byte of a unit is compared, so U+010A counts too in UTF-16. The result only
    // sizes a reservation, so a surplus does no harm.
    for (std::size_t at = start; at + unit <= bytes.size(); at += unit)
        if (bytes[at] == '\n') ++count;
    return count;
}

bool IsStringType(std::uint32_t type) { return type == REG_SZ || type == REG_EXPAND_SZ || type == REG_MULTI_SZ; }

} // namespace

// On false, root keeps its former value.
bool RootKeyFromName(const std::string& name, TRegKey& root) {
    for (const TRootName& entry : RootNames)
        if (EqualNoCase(name, entry.Name)) {
            root = entry.Key;
            return true;
        }
    return false;
}

TRegFile TRegFile::Parse(std::string bytes, const std::string& fileName) {
    TRegFile file(fileName);
    file.FBytes = std::move(bytes);
    // Splits the member rather than the argument, which has been moved from. Lines are stored as
    // offsets into FBytes, so those bytes must stay unchanged as long as the lines are used.
    file.SplitLines(file.FBytes);
    file.Index();
    return file;
}

TRegFile TRegFile::Empty(const std::string& fileName) {
    TRegFile file(fileName);
    // Even an empty registry file needs its header, since Index refuses a file without lines. It
    // also gives AddKey a last line to insert after.
    file.FLines.push_back(file.WrittenLine(UnicodeHeader, std::string(UnicodeHeader) + "\n", TEol::Lf));
    file.Index();
    return file;
}

// Stops at the first result of the sink that is not zero and returns it, so the sink may by then
// have taken part of the file.
long TRegFile::WriteTo(const TByteSink& sink) const {
    if (const long result = sink(FBom.data(), FBom.size())) return result;
    // Lines as read that follow each other in FBytes make up one run.
    std::size_t runOffset = 0;
    std::size_t runLength = 0;
    const auto endRun = [&] {
        const long result = runLength > 0 ? sink(FBytes.data() + runOffset, runLength) : ERROR_SUCCESS;
        runLength = 0;
        return result;
    };
    for (const TLine& line : FLines) {
        // A line that starts where the run ends joins it: lines at offset 0 with length 40 and at
        // 40 with length 10 go out as one piece of 50 bytes. Where lines were erased the offsets
        // no longer meet, and a new run begins.
        if (!line.Written && runLength > 0 && runOffset + runLength == line.Offset) {
            runLength += line.Length;
            continue;
        }
        // The pending run precedes this line in the file, so it has to go out first.
        if (const long result = endRun()) return result;
        if (line.Written) {
            const std::string& raw = FWritten[line.Offset].Raw;
            if (const long result = sink(raw.data(), raw.size())) return result;
        } else {
            runOffset = line.Offset;
            runLength = line.Length;
        }
    }
    // A file that ends in lines as read still has its last run pending.
    return endRun();
}

std::string TRegFile::LineText(std::size_t index) const {
    const TLine& line = FLines[index];
    if (line.Written) return FWritten[line.Offset].Text;
    const std::size_t unit = FEncoding == TEncoding::Utf16LE ? 2 : 1;
    // Length counts the line ending too, so it is taken off in bytes: CR LF is two bytes, or four
    // in UTF-16.
    const std::size_t textLength = line.Length - std::strlen(EolText(line.Eol)) * unit;
    if (unit == 1) return FBytes.substr(line.Offset, textLength);
    std::string text;
    Utf16ToUtf8(FBytes, line.Offset, line.Offset + textLength, &text); // checked when split
    return text;
}

const char* TRegFile::EolText(TEol eol) { return eol == TEol::CrLf ? "\r\n" : eol == TEol::Lf ? "\n" : ""; }

std::string TRegFile::LineBytes(std::size_t index) const {
    const TLine& line = FLines[index];
    return line.Written ? FWritten[line.Offset].Raw : FBytes.substr(line.Offset, line.Length);
}

// For a written line, Offset is an index into FWritten and not a place in FBytes. Entries are only
// appended, so the indexes held by other lines stay right; the text of a line replaced later
// remains there unused.
TRegFile::TLine TRegFile::WrittenLine(const std::string& text, std::string raw, TEol eol) {
    const std::size_t length = raw.size();
    FWritten.push_back({text, std::move(raw)});
    return {FWritten.size() - 1, length, eol, true};
}

void TRegFile::SplitLines(const std::string& bytes) {
    std::size_t start = 0;
    // A byte order mark selects the encoding and is kept apart in FBom. The first line then starts
    // with the header text itself, and WriteTo can put the mark back.
    if (bytes.compare(0, 2, "\xFF\xFE") == 0) {
        FEncoding = TEncoding::Utf16LE;
        start = 2;
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0) {
        FEncoding = TEncoding::Utf8Bom;
        start = 3;
    }
    FBom = bytes.substr(0, start);

    const std::size_t unit = FEncoding == TEncoding::Utf16LE ? 2 : 1;
    // Leaves out an odd last byte of a UTF-16 file, so that bytes[at + 1] stays within the data.
    // The stray byte is reported after the loop.
    const std::size_t whole = bytes.size() - (bytes.size() - start) % unit;
    FLines.reserve(LineFeeds(bytes, start, unit) + 1);
    std::size_t lineStart = start;
    for (std::size_t at = start; at < whole; at += unit) {
        // In UTF-16 the high byte must be zero as well, or U+010A, stored as 0A 01, would break
        // the line.
        const bool lineFeed = bytes[at] == '\n' && (unit == 1 || bytes[at + 1] == '\0');
        // Text after the last line feed makes a line of its own with TEol::None, while a file that
        // ends in a line feed gets no extra empty line.
        const bool last = at + unit >= whole;
        if (!lineFeed && !last) continue;
        const std::size_t lineEnd = at + unit;
        std::size_t textEnd = lineFeed ? at : lineEnd;
        TLine line{lineStart, lineEnd - lineStart, TEol::None, false};
        if (lineFeed) {
            // The bound keeps the look back within this line. A carriage return that no line feed
            // follows stays part of the text.
            const bool cr = textEnd >= lineStart + unit && bytes[textEnd - unit] == '\r' &&
                            (unit == 1 || bytes[textEnd - 1] == '\0');
            if (cr) textEnd -= unit;
            line.Eol = cr ? TEol::CrLf : TEol::Lf;
        }
        // Every line is checked here once, which lets LineText ignore the result of its own
        // conversion.
        if (unit == 2 && !Utf16ToUtf8(bytes, lineStart, textEnd, nullptr))
            Fail(FLines.size(), "the text is not valid UTF-16");
        FLines.push_back(line);
        lineStart = lineEnd;
    }
    if (whole != bytes.size()) Fail(FLines.size(), "the UTF-16 file ends in half a character");
    // The first line ending found is used for lines added later. Lines already there keep their
    // own, even in a file that mixes both kinds.
    for (const TLine& line : FLines)
        if (line.Eol != TEol::None) {
            FEol = line.Eol;
            break;
        }
}

// Takes the index from zero and reports the line from one. It always throws, and the callers count
// on it: the code after a Fail assumes that the test passed.
void TRegFile::Fail(std::size_t index, const std::string& what) const {
    throw ERegistryException("Malformed registry file '" + FFileName + "', line " + std::to_string(index + 1) + ": " +
                             what);
}

// Starts over from FLines every time. An edit moves the numbers of all lines after it, and a full
// rebuild sets every range right at once.
void TRegFile::Index() {
    FSections.clear();
    FValues.clear();
    // Room for one of each per line, the most a file can hold: the vectors never
    // move while they fill, and the pages they leave untouched take no memory.
    FSections.reserve(FLines.size());
    FValues.reserve(FLines.size());
    if (FLines.empty())
        Fail(0, std::string("the file is empty; its first line must be \"") + UnicodeHeader + "\" or \"" + AnsiHeader +
                    "\"");
    const std::string header = TrimRight(LineText(0));
    if (header == UnicodeHeader) {
        // FUnicode follows the header, not the encoding of the file. It tells whether the hex
        // lists of text values hold UTF-16, which can be so in a UTF-8 file too.
        FUnicode = true;
    } else if (header == AnsiHeader) {
        FUnicode = false;
    } else {
        Fail(0, std::string("not a registry file; the first line must be \"") + UnicodeHeader + "\" or \"" +
                    AnsiHeader + "\"");
    }

    // IndexValue receives index by reference and moves it over continuation lines, so the loop
    // goes on after the whole value.
    for (std::size_t index = 1; index < FLines.size(); ++index) {
        const std::string text = TrimRight(TrimLeft(LineText(index)));
        if (text.find('\0') != std::string::npos) Fail(index, "the line holds a NUL character");
        if (text.empty() || text[0] == ';') continue;
        if (text[0] == '"' || text[0] == '@') {
            if (FSections.empty()) Fail(index, "a value before the first key line");
            IndexValue(index, text);
            continue;
        }
        if (text[0] != '[') Fail(index, "expected a key line \"[...]\", a value line or a comment");
        if (text.back() != ']') Fail(index, "a key line must end in ']'");
        std::string path = text.substr(1, text.size() - 2);
        // Refused rather than skipped, because a skipped deletion would leave the key looking
        // present.
        if (!path.empty() && path[0] == '-') Fail(index, "key deletion lines are not supported");
        if (!path.empty() && path.back() == '\\') path.pop_back();
        const std::size_t rootEnd = path.find('\\');
        TSection section;
        // A line with the root alone has no backslash; substr up to npos then yields the whole
        // text, and the section's Path stays empty.
        if (!RootKeyFromName(path.substr(0, rootEnd), section.Root))
            Fail(index, "unknown root key '" + path.substr(0, rootEnd) + "'");
        if (rootEnd != std::string::npos) {
            section.Path = path.substr(rootEnd + 1);
            if (section.Path.empty() || section.Path.find("\\\\") != std::string::npos)
                Fail(index, "empty key name in the key path");
        }
        section.LastLine = index;
        // The section starts with an empty range of values, which IndexValue extends. Values are
        // appended in file order, so those of one section always lie together.
        section.FirstValue = section.EndValue = FValues.size();
        FSections.push_back(std::move(section));
    }
}

// text: the value's first line without blanks at either end.
void TRegFile::IndexValue(std::size_t& index, const std::string& text) {
    const std::size_t first = index;
    TValueEntry entry;
    // Skips the '@' of the default value, whose Name stays empty; SetString turns an empty name
    // back into '@'.
    std::size_t at = 1;
    if (text[0] == '"') {
        at = 0;
        const TQuoted quoted = ParseQuoted(text, at, entry.Name);
        if (quoted == TQuoted::Unterminated) Fail(index, "unterminated value name");
        if (quoted == TQuoted::BadEscape) Fail(index, "unknown escape in the value name (write a backslash as \\\\)");
    }
    at = text.find_first_not_of(Blanks, at);
    if (at == std::string::npos || text[at] != '=') Fail(index, "expected '=' after the value name");
    const std::string data = TrimLeft(text.substr(at + 1));

    if (!data.empty() && data[0] == '"') {
        std::size_t end = 0;
        std::string value;
        const TQuoted quoted = ParseQuoted(data, end, value);
        if (quoted == TQuoted::Unterminated) Fail(index, "unterminated string");
        if (quoted == TQuoted::BadEscape) Fail(index, "unknown escape in the string (write a backslash as \\\\)");
        if (end != data.size()) Fail(index, "unexpected text after the string");
        // The data holds the closing NUL as the registry stores it, so an empty string is one byte
        // long.
        entry.Value = {REG_SZ, value + '\0'};
    } else if (StartsNoCase(data, "dword:")) {
        std::uint32_t number = 0;
        if (!ParseHex(data.substr(6), 8, number)) Fail(index, "a dword needs 1 to 8 hexadecimal digits");
        std::string bytes;
        // A dword is kept as four bytes, lowest first: dword:1f gives 1F 00 00 00.
        for (int shift = 0; shift < 32; shift += 8) bytes += static_cast<char>((number >> shift) & 0xFF);
        entry.Value = {REG_DWORD, bytes};
    } else if (StartsNoCase(data, "hex")) {
        std::uint32_t type = REG_BINARY;
        std::size_t colon = data.find(':');
        if (colon == std::string::npos) Fail(index, "expected ':' after hex");
        // The part between hex and the colon: empty for hex:, which leaves REG_BINARY, and "(2)"
        // for hex(2):, which gives type 2.
        const std::string kind = data.substr(3, colon - 3);
        if (!kind.empty()) {
            if (kind.size() < 3 || kind.front() != '(' || kind.back() != ')' ||
                !ParseHex(kind.substr(1, kind.size() - 2), 8, type))
                Fail(index, "bad value type; expected hex: or hex(N): with N in hexadecimal");
        }
        // Long byte lists go on over lines ending in a backslash.
        std::string list = data.substr(colon + 1);
        // Joins the pieces into one list before reading any byte. Each joined line is trimmed
        // first, so its own closing backslash is found by the next test.
        while (!list.empty() && list.back() == '\\') {
            list.pop_back();
            // By now index is past the last line, so the error names the line before it.
            if (++index == FLines.size()) Fail(index - 1, "the last line ends in a continuation");
            const std::string next = LineText(index);
            if (next.find('\0') != std::string::npos) Fail(index, "the line holds a NUL character");
            list += TrimRight(TrimLeft(next));
        }
        std::string bytes;
        std::size_t start = 0;
        // A comma at the end is accepted, so "01,02," gives two bytes. An empty place between
        // commas fails, since ParseHex wants at least one digit.
        while (start < list.size()) {
            std::size_t comma = list.find(',', start);
            if (comma == std::string::npos) comma = list.size();
            const std::string digits = TrimRight(TrimLeft(list.substr(start, comma - start)));
            std::uint32_t byte = 0;
            // The joined list no longer tells which line a byte came from, so the value's first
            // line is named.
            if (!ParseHex(digits, 2, byte)) Fail(first, "bad hex byte '" + digits + "'");
            bytes += static_cast<char>(byte);
            start = comma + 1;
        }
        // Text that is not UTF-16 stays as its bytes and its lines as written,
        // so that the file remains usable; reading the value is refused.
        if (IsStringType(type) && FUnicode) {
            std::string utf8;
            if (Utf16ToUtf8(bytes, 0, bytes.size(), &utf8)) {
                bytes = utf8;
            } else {
                entry.Undecodable = true;
            }
        }
        entry.Value = {type, bytes};
    } else if (data == "-") {
        Fail(index, "value deletion lines are not supported");
    } else {
        Fail(index, "unknown value data; expected \"text\", dword:, hex: or hex(N):");
    }
    // The range covers continuation lines too, so SetString can replace the value as a whole.
    entry.FirstLine = first;
    entry.LastLine = index;
    // New values are inserted after this line, hence straight after the section's last value and
    // before blank lines or comments that follow it.
    FSections.back().LastLine = index;
    FValues.push_back(std::move(entry));
    FSections.back().EndValue = FValues.size();
}

bool TRegFile::KeyExists(TRegKey root, const std::string& path) const {
    // The empty path means the root itself, which needs no line in the file.
    if (path.empty()) return true;
    for (const TSection& section : FSections) {
        if (section.Root != root) continue;
        if (EqualNoCase(section.Path, path)) return true;
        // A key also exists when only a key beneath it is listed: [HKEY_LOCAL_MACHINE\A\B] makes A
        // exist. The backslash test keeps "Soft" from matching "Software".
        if (section.Path.size() > path.size() && section.Path[path.size()] == '\\' && StartsNoCase(section.Path, path))
            return true;
    }
    return false;
}

// A file may list a key or a value more than once; the last one counts, as if the lines were
// carried out in order. The pointer is valid until the next Index.
const TRegFile::TValueEntry* TRegFile::LastDefinition(TRegKey root, const std::string& path,
                                                      const std::string& name) const {
    const TValueEntry* found = nullptr;
    for (const TSection& section : FSections) {
        if (section.Root != root || !EqualNoCase(section.Path, path)) continue;
        for (std::size_t value = section.FirstValue; value < section.EndValue; ++value)
            if (EqualNoCase(FValues[value].Name, name)) found = &FValues[value];
    }
    return found;
}

// Null means that the value is absent; one whose text could not be decoded throws instead.
const TRegFile::TValue* TRegFile::FindValue(TRegKey root, const std::string& path, const std::string& name) const {
    const TValueEntry* found = LastDefinition(root, path, name);
    if (!found) return nullptr;
    if (found->Undecodable) Fail(found->FirstLine, "the value's text is not UTF-16");
    return &found->Value;
}

// Looks for a key line of its own. The result is npos for a key that KeyExists accepts only
// because of a key beneath it.
std::size_t TRegFile::LastSectionOf(TRegKey root, const std::string& path) const {
    std::size_t found = std::string::npos;
    for (std::size_t i = 0; i < FSections.size(); ++i)
        if (FSections[i].Root == root && EqualNoCase(FSections[i].Path, path)) found = i;
    return found;
}

std::string TRegFile::Encode(const std::string& text) const {
    if (FEncoding != TEncoding::Utf16LE) return text;
    std::string bytes;
    // The result of the conversion is not looked at, so text must be valid UTF-8; SetString tests
    // its line before it comes here.
    Utf8ToUtf16(text, bytes);
    return bytes;
}

void TRegFile::InsertLine(std::size_t after, const std::string& text) {
    const std::string eol = EolText(FEol);
    // A last line without an ending would run together with the new one. It is replaced by its own
    // bytes plus a line ending.
    if (FLines[after].Eol == TEol::None)
        FLines[after] = WrittenLine(LineText(after), LineBytes(after) + Encode(eol), FEol);
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(after) + 1, WrittenLine(text, Encode(text + eol), FEol));
}

void TRegFile::AddKey(TRegKey root, const std::string& path) {
    std::size_t last = FLines.size() - 1;
    // Sets the new key off with a blank line unless the file ends in one. The insertion uses the
    // old value of last, which afterwards points at the blank line.
    if (!TrimLeft(LineText(last)).empty()) InsertLine(last++, "");
    InsertLine(last, std::string("[") + RootName(root) + "\\" + path + "]");
    Index();
}

long TRegFile::SetString(TRegKey root, const std::string& path, const std::string& name, const std::string& text) {
    // The format has no way to hold a line break or a NUL in a written text.
    for (const std::string* part : {&name, &text})
        if (part->find_first_of(std::string("\r\n\0", 3)) != std::string::npos) return ERROR_INVALID_PARAMETER;
    if (!KeyExists(root, path)) return ERROR_KEY_DELETED;
    const TValueEntry* last = LastDefinition(root, path, name);
    // A value keeps the spelling of its name when it is written over.
    const std::string& spelling = last ? last->Name : name;
    // Put together before any edit, as spelling may refer to an entry of FValues, which Index
    // fills anew.
    const std::string line = (spelling.empty() ? std::string("@") : Quote(spelling)) + "=" + Quote(text);
    std::string unused;
    // A trial conversion made before FLines is touched, so a text that cannot be encoded leaves
    // the file as it was.
    if (FEncoding == TEncoding::Utf16LE && !Utf8ToUtf16(line, unused)) return ERROR_NO_UNICODE_TRANSLATION;

    if (last) {
        const std::size_t first = last->FirstLine;
        const auto begin = FLines.begin() + static_cast<std::ptrdiff_t>(first);
        // The ending of the value's last line is carried over, so a file that stopped without a
        // line feed still does.
        const TEol eol = FLines[last->LastLine].Eol;
        FLines.erase(begin + 1, FLines.begin() + static_cast<std::ptrdiff_t>(last->LastLine) + 1);
        FLines[first] = WrittenLine(line, Encode(line + EolText(eol)), eol);
    } else {
        // The key may exist only through a key beneath it, and then it needs its own key line to
        // hold a value.
        if (LastSectionOf(root, path) == std::string::npos) AddKey(root, path);
        // The section is looked up again here because AddKey has rebuilt the index.
        InsertLine(FSections[LastSectionOf(root, path)].LastLine, line);
    }
    Index();
    return ERROR_SUCCESS;
}
