/*
 * Recognises tracker modules by signatures in their first 1084 bytes and renames the files to
 * match. NameSongsByContent resolves each name, passes over what is not a file directly in the
 * destination, asks TrackerExtensionOf for the kind and looks it up in TrackerKinds. An extension
 * returned there must therefore have a row in that table, or the file is reported as unknown. File
 * system errors become log lines or skipped files, so one bad file does not stop the rest.
 */
#include "engine/SongNames.h"

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "engine/ExportTypes.h"

namespace fs = std::filesystem;

namespace {

struct TTrackerKind {
    const char* Extension;
    const char* Name;
};

constexpr TTrackerKind TrackerKinds[] = {
    {"it", "an Impulse Tracker module"},
    {"xm", "a FastTracker 2 module"},
    {"s3m", "a Scream Tracker 3 module"},
    {"mod", "a ProTracker module"},
};

constexpr std::size_t ModSignatureAt = 1080;

// The position must not lie beyond the end of data, or compare throws std::out_of_range. Data that
// ends within the signature simply does not match.
bool HasAt(const std::string& data, std::size_t at, const char* signature) {
    return data.compare(at, std::strlen(signature), signature) == 0;
}

// The four letters a ProTracker module (or one of its kin) holds at 1080:
// M.K., M!K!, FLT4/FLT8, xCHN, xxCH, CD81, OKTA/OCTA.
bool IsModSignature(const std::string& data) {
    if (data.size() < ModSignatureAt + 4) return false;
    const std::string tag = data.substr(ModSignatureAt, 4);
    const auto digit = [&tag](std::size_t i) { return std::isdigit(static_cast<unsigned char>(tag[i])) != 0; };
    for (const char* known : {"M.K.", "M!K!", "FLT4", "FLT8", "CD81", "OKTA", "OCTA"})
        if (tag == known) return true;
    // One digit and CHN, as in "6CHN", or two digits and CH, as in "16CH".
    return (digit(0) && tag.compare(1, 3, "CHN") == 0) || (digit(0) && digit(1) && tag.compare(2, 2, "CH") == 0);
}

const TTrackerKind* KindOf(const std::string& extension) {
    for (const TTrackerKind& kind : TrackerKinds)
        if (extension == kind.Extension) return &kind;
    return nullptr;
}

// With no working folder a relative name stays relative, and so counts from the process's current
// directory.
fs::path Resolved(const std::string& name, const std::string& workingFolder) {
    fs::path path(name);
    if (path.is_relative() && !workingFolder.empty()) path = fs::path(workingFolder) / path;
    return path;
}

} // namespace

std::string TrackerExtensionOf(const std::string& file) {
    std::ifstream in(fs::path(file), std::ios::binary);
    std::string data(ModSignatureAt + 4, '\0');
    in.read(&data[0], static_cast<std::streamsize>(data.size()));
    // A short file fails the read but still counts its bytes: 600 bytes read leave 600 here,
    // without the zero padding. A file that cannot be opened leaves none, and no test matches.
    data.resize(static_cast<std::size_t>(in.gcount()));
    if (HasAt(data, 0, "IMPM")) return "it";
    if (HasAt(data, 0, "Extended Module:")) return "xm";
    if (data.size() >= 48 && HasAt(data, 44, "SCRM")) return "s3m";
    if (IsModSignature(data)) return "mod";
    return {};
}

std::vector<std::string> NameSongsByContent(const std::vector<std::string>& files, const std::string& folder,
                                            const std::string& workingFolder) {
    std::vector<std::string> lines;
    const fs::path destination = Resolved(folder, workingFolder);
    for (const std::string& file : files) {
        const fs::path song = Resolved(file, workingFolder);
        std::error_code error;
        // The folders are compared as file system objects, so two spellings or a link to the same
        // folder agree. A name listed twice is passed over the second time if the first renamed
        // it.
        if (!fs::is_regular_file(song, error) || !fs::equivalent(song.parent_path(), destination, error)) continue;
        const TTrackerKind* kind = KindOf(TrackerExtensionOf(song.string()));
        if (!kind) {
            lines.push_back("Not renamed " + file + ": its data is of no tracker's kind known here.");
            continue;
        }
        const std::string extension = song.extension().string();
        // Case does not matter: "Song.IT" holding Impulse Tracker data keeps its name.
        if (LowerCase(extension) == std::string(".") + kind->Extension) continue;
        // Named in the log as the tool named it, with the new extension.
        const std::string renamedName = file.substr(0, file.size() - extension.size()) + "." + kind->Extension;
        fs::path renamed = song;
        renamed.replace_extension(kind->Extension);
        // Checked first because a rename can replace an existing file. A check that itself fails
        // also leaves the song alone.
        if (fs::exists(renamed, error) || error) {
            lines.push_back("Not renamed " + file + ": " + renamedName + " is there already.");
            continue;
        }
        fs::rename(song, renamed, error);
        if (error)
            lines.push_back("Not renamed " + file + ": " + error.message() + ".");
        else
            lines.push_back("Renamed " + file + " to " + renamedName + ": its data is " + kind->Name + ".");
    }
    return lines;
}
