#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "settings/RegistryConstants.h"

// The root key a .reg file names ("HKEY_LOCAL_MACHINE", any case); false for
// a name that is none.
bool RootKeyFromName(const std::string& name, TRegKey& root);

// One registry file in the .reg text format, as the Windows and Wine registry
// editors write it: parsed for lookups, and edited line by line so that every
// line not edited keeps its bytes (comments, order, line ends, encoding).
//
// Key paths given to and taken from this class are relative to their root key,
// with components separated by single backslashes and no backslash at either end.
// Value data is given as the registry's 8-bit ("A") interface gives it: text
// values as UTF-8 with their terminating NUL.
class TRegFile {
public:
    struct TValue {
        std::uint32_t Type = REG_NONE;
        std::string Data;
    };

    // Raises ERegistryException naming fileName and the line when bytes are not a
    // registry file.
    static TRegFile Parse(std::string bytes, const std::string& fileName);
    // A file holding only the header.
    static TRegFile Empty(const std::string& fileName);

    // Hands the file's bytes to sink in order, in a few large pieces (lines
    // as read go out as the runs they stand in), so that a large file is
    // written without a second copy of it. The first code other than
    // ERROR_SUCCESS that sink returns ends it and is returned.
    using TByteSink = std::function<long(const char* bytes, std::size_t size)>;
    long WriteTo(const TByteSink& sink) const;

    // Keys exist when named by a key line, or when a key beneath them is; the
    // root itself always exists.
    bool KeyExists(TRegKey root, const std::string& path) const;
    // The value's last definition, or null when it has none. Raises
    // ERegistryException naming the file and the line when it is text that
    // cannot be decoded: such a value is kept as its bytes, so that the file
    // stays usable, until it is read.
    const TValue* FindValue(TRegKey root, const std::string& path, const std::string& name) const;

    // Appends a key line for a key that does not exist.
    void AddKey(TRegKey root, const std::string& path);
    // Stores text as a REG_SZ value of an existing key, replacing the value's last
    // definition in place or adding a line after the key's last value. Returns
    // an error code when the file cannot hold the text or the name.
    long SetString(TRegKey root, const std::string& path, const std::string& name, const std::string& text);

private:
    enum class TEncoding { Bytes, Utf8Bom, Utf16LE };
    enum class TEol : std::uint8_t { None, Lf, CrLf }; // None: a last line without one

    // A line as read refers to its bytes in FBytes; its text is decoded when
    // needed, so that a large file is held once. A line written since is held
    // whole in FWritten.
    struct TLine {
        std::size_t Offset = 0; // in FBytes, or the index in FWritten
        std::size_t Length = 0; // the line's bytes, line end included
        TEol Eol = TEol::None;
        bool Written = false;
    };
    struct TWrittenLine {
        std::string Text; // UTF-8, without its line end
        std::string Raw;  // encoded, line end included
    };
    struct TValueEntry {
        std::string Name;
        TValue Value;
        bool Undecodable = false; // text kept as its bytes, not UTF-16
        std::size_t FirstLine = 0;
        std::size_t LastLine = 0;
    };
    struct TSection {
        TRegKey Root = 0;
        std::string Path;
        std::size_t LastLine = 0;   // the key line or the last line of its last value
        std::size_t FirstValue = 0; // its values: [FirstValue, EndValue) in FValues
        std::size_t EndValue = 0;
    };

    explicit TRegFile(std::string fileName) : FFileName(std::move(fileName)) {}
    void SplitLines(const std::string& bytes);
    void Index();
    void IndexValue(std::size_t& index, const std::string& text);
    std::string LineText(std::size_t index) const;
    std::string LineBytes(std::size_t index) const;
    static const char* EolText(TEol eol);
    TLine WrittenLine(const std::string& text, std::string raw, TEol eol);
    [[noreturn]] void Fail(std::size_t index, const std::string& what) const;
    std::string Encode(const std::string& text) const;
    void InsertLine(std::size_t after, const std::string& text);
    std::size_t LastSectionOf(TRegKey root, const std::string& path) const;
    const TValueEntry* LastDefinition(TRegKey root, const std::string& path, const std::string& name) const;

    std::string FFileName;
    TEncoding FEncoding = TEncoding::Bytes;
    std::string FBom;
    TEol FEol = TEol::Lf;
    bool FUnicode = true; // "Windows Registry Editor Version 5.00"; false for REGEDIT4
    std::string FBytes;   // the file as read
    std::vector<TLine> FLines;
    std::vector<TWrittenLine> FWritten;
    std::vector<TSection> FSections;
    std::vector<TValueEntry> FValues; // in the order of the file
};
