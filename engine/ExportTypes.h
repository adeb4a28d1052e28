#pragma once

#include <iterator>
#include <string>

// The kinds of package the game's tool loads, each with the file extension
// that marks it, its name in the package dialog's filters and the export type
// a new row of that kind starts with.
enum class TPackageKind { Code, Textures, Sounds, Music, Map };

struct TPackageKindInfo {
    TPackageKind Kind;
    const char* Extension; // with its dot; compared without regard to letter case
    const char* FilterName;
    const char* DefaultType;
};

constexpr TPackageKindInfo PackageKinds[] = {
    {TPackageKind::Code, ".u", "U Files", "Class"},
    {TPackageKind::Textures, ".utx", "Texture Packages", "Texture"},
    {TPackageKind::Sounds, ".uax", "Sound Packages", "Sound"},
    {TPackageKind::Music, ".umx", "Music Packages", "Music"},
    {TPackageKind::Map, ".unr", "Maps", "Map"},
};

// A set of package kinds, one bit a kind.
using TPackageKinds = unsigned;
constexpr TPackageKinds KindBit(TPackageKind kind) { return 1u << static_cast<unsigned>(kind); }

// What the game's tool can export, as the Export Types menu lists it: the
// name shown (and kept in the row's Export Type), the tool's class and file
// extension that choose its exporter, the package kinds that hold such
// objects, and the game's patch whose tool first has the exporter, for one
// that older tools lack. A new type is added here and nowhere else.
struct TExportType {
    const char* Name;
    const char* ToolClass;
    const char* Extension;
    TPackageKinds Fits;
    const char* SincePatch = ""; // empty: every version of the tool has it
};

constexpr TPackageKinds KindsWithTextures =
    KindBit(TPackageKind::Code) | KindBit(TPackageKind::Textures) | KindBit(TPackageKind::Map);
constexpr TPackageKinds KindsWithSounds =
    KindBit(TPackageKind::Code) | KindBit(TPackageKind::Sounds) | KindBit(TPackageKind::Map);

// The music exporter writes each song's stored data whatever extension it is
// given; the export step then names each file by its content, so the
// extension asked for only marks a song whose kind could not be told.
constexpr TExportType ExportTypes[] = {
    {"Class", "Class", "uc", KindBit(TPackageKind::Code)},
    {"Sound", "Sound", "wav", KindsWithSounds},
    {"Texture", "Texture", "pcx", KindsWithTextures},
    {"Texture as PNG", "Texture", "png", KindsWithTextures, "469c"},
    {"Texture as BMP", "Texture", "bmp", KindsWithTextures},
    {"Music", "Music", "music", KindBit(TPackageKind::Music) | KindBit(TPackageKind::Map)},
    {"Map", "Level", "t3d", KindBit(TPackageKind::Map)},
    {"C++ headers", "Class", "h", KindBit(TPackageKind::Code)},
};
constexpr int ExportTypeCount = static_cast<int>(std::size(ExportTypes));

// The type of that name, compared exactly and case-sensitively; none for any other text.
const TExportType* FindExportType(const std::string& name);
// The extension the tool is asked for: the type's, or empty for a text that names no type.
std::string ExtensionFor(const std::string& exportType);
// The class the tool is asked for: the type's, or the text itself for one that names no type.
std::string ToolClassFor(const std::string& exportType);
bool TypeFits(const TExportType& type, TPackageKind kind);

// The text with its ASCII letters in lower case (file extensions and names compare so).
std::string LowerCase(std::string text);
// A file name's extension: from its last "." to its end, unless a path
// delimiter (or on Windows the drive's colon) stands after that "."; else empty.
std::string FileExtension(const std::string& name);
// The kind of package a file is by its extension; none when it is no package of the tool's.
const TPackageKindInfo* PackageKindOf(const std::string& file);
// The export type a new row for this file starts with: its kind's, "Class" when it has none.
std::string DefaultExportType(const std::string& file);
// Why the tool cannot be given this file: empty for a package, else a sentence
// that says what the file is and what to do, naming the file.
std::string RefusalOf(const std::string& file);
