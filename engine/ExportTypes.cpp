/*
 * Looks up export types by exact name and package kinds by lower-cased extension, each with a
 * linear scan of a constant table from the header. A miss is a null pointer, which the functions
 * built on the scans turn into a fallback value or, for a file, into a refusal. No state is kept
 * between calls.
 */
#include "engine/ExportTypes.h"

#include <algorithm>
#include <cctype>

#include "system/Platform.h"

namespace {

std::string LowerExtension(const std::string& file) { return LowerCase(FileExtension(file)); }

} // namespace

std::string LowerCase(std::string text) {
    // The lambda takes unsigned char because std::tolower is undefined for negative values other
    // than EOF, which a plain char beyond ASCII can be.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string FileExtension(const std::string& name) {
    const auto dot = name.rfind('.');
    if (dot == std::string::npos) return {};
    const std::string stops = std::string(1, PathDelim) + ExtensionStops;
    // With "/" as delimiter, the last dot of "a.b/c" belongs to the folder, so the result is
    // empty.
    if (name.find_first_of(stops, dot + 1) != std::string::npos) return {};
    return name.substr(dot);
}

const TExportType* FindExportType(const std::string& name) {
    for (const TExportType& type : ExportTypes)
        if (name == type.Name) return &type;
    return nullptr;
}

std::string ExtensionFor(const std::string& exportType) {
    const TExportType* type = FindExportType(exportType);
    return type ? type->Extension : "";
}

std::string ToolClassFor(const std::string& exportType) {
    const TExportType* type = FindExportType(exportType);
    return type ? type->ToolClass : exportType;
}

// Music has the bits 8 | 16 = 24: a Map (16) fits, while Textures (2) leaves 0.
bool TypeFits(const TExportType& type, TPackageKind kind) { return (type.Fits & KindBit(kind)) != 0; }

const TPackageKindInfo* PackageKindOf(const std::string& file) {
    const std::string extension = LowerExtension(file);
    for (const TPackageKindInfo& kind : PackageKinds)
        if (extension == kind.Extension) return &kind;
    return nullptr;
}

std::string DefaultExportType(const std::string& file) {
    const TPackageKindInfo* kind = PackageKindOf(file);
    return kind ? kind->DefaultType : "Class";
}

std::string RefusalOf(const std::string& file) {
    if (PackageKindOf(file)) return {};
    const std::string extension = LowerExtension(file);
    if (extension == ".uz")
        return "Not added: " + file +
               " is a compressed package; decompress it first with the game's tool (ucc decompress).";
    if (extension == ".int") return "Not added: " + file + " is a text file of the game's, not a package.";
    return "Not added: " + file + " is not a package (.u, .utx, .uax, .umx or .unr).";
}
