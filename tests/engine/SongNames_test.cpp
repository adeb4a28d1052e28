// Songs named by their data after the tool wrote them: which tracker a file's
// data comes from, and the renaming that never takes another file's place.
#include "engine/SongNames.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "system/Platform.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

using TLines = std::vector<std::string>;

// Tracker data: the signature at its place in zeros long enough for the last place.
std::string Data(std::size_t at, const char* signature) {
    // The signature replaces as many bytes as it has, so the size stays 1200. Even a four-letter
    // tag at 1080 ends at 1084, well inside.
    std::string data(1200, '\0');
    data.replace(at, std::strlen(signature), signature);
    return data;
}

TEST(TrackerExtension, TellsEachKindBySignatureAndPlace) {
    TTempDir dir;
    struct TCase {
        const char* What;
        std::string Bytes, Extension;
    };
    // An empty extension means that no kind was recognised. The module cut to 1082 bytes keeps
    // only "M." of the four-letter tag at 1080, which is not enough to name it.
    const TCase cases[] = {
        {"Impulse Tracker", Data(0, "IMPM"), "it"},
        {"FastTracker 2", Data(0, "Extended Module: "), "xm"},
        {"Scream Tracker 3", Data(44, "SCRM"), "s3m"},
        {"ProTracker", Data(1080, "M.K."), "mod"},
        {"ProTracker, more than 64 patterns", Data(1080, "M!K!"), "mod"},
        {"an eight-channel module", Data(1080, "8CHN"), "mod"},
        {"a sixteen-channel module", Data(1080, "16CH"), "mod"},
        {"a module cut short before its tag", Data(1080, "M.K.").substr(0, 1082), ""},
        {"a signature at the wrong place", Data(4, "SCRM"), ""},
        {"a signature in other letters", Data(0, "impm"), ""},
        {"no module at all", "RIFF....WAVEfmt ", ""},
        {"an empty file", "", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The file is called "song" in every round and has no extension, so only its bytes can
        // decide the answer.
        WriteFileBytes(dir.File("song"), c.Bytes);
        EXPECT_EQ(TrackerExtensionOf(dir.File("song")), c.Extension);
    }
    // A file that does not exist gives the same empty answer as unknown data, not an exception.
    EXPECT_EQ(TrackerExtensionOf(dir.File("missing")), "");
}

// A destination folder with the songs the tool said it wrote there.
struct SongNamesTest : ::testing::Test {
    // FDir has to stay declared before Out: members are initialised in the order of declaration,
    // and Out's initialiser asks FDir for a path.
    TTempDir FDir;
    std::string Out = FDir.File("Out");
    SongNamesTest() { fs::create_directories(Out); }
    std::string In(const std::string& name) const { return Out + PathDelim + name; }
    // Returns the full path, so that a test can hand it on as one of the files the tool wrote.
    std::string Write(const std::string& name, const std::string& bytes) const {
        WriteFileBytes(In(name), bytes);
        return In(name);
    }
};

TEST_F(SongNamesTest, EachSongTakesTheExtensionOfItsDataWithALineEach) {
    const TLines written = {Write("Foregone.music", Data(0, "IMPM")),
                            Write("Razor.music", Data(0, "Extended Module: ")), Write("Run.music", Data(44, "SCRM")),
                            Write("Mech8.music", Data(1080, "M.K."))};
    // The lines are expected in the order of the songs passed in, each with the full path before
    // and after, because the base folder given is empty.
    EXPECT_EQ(
        NameSongsByContent(written, Out, ""),
        TLines({"Renamed " + In("Foregone.music") + " to " + In("Foregone.it") +
                    ": its data is an Impulse Tracker module.",
                "Renamed " + In("Razor.music") + " to " + In("Razor.xm") + ": its data is a FastTracker 2 module.",
                "Renamed " + In("Run.music") + " to " + In("Run.s3m") + ": its data is a Scream Tracker 3 module.",
                "Renamed " + In("Mech8.music") + " to " + In("Mech8.mod") + ": its data is a ProTracker module."}));
    for (const char* name : {"Foregone.it", "Razor.xm", "Run.s3m", "Mech8.mod"})
        EXPECT_TRUE(fs::exists(In(name))) << name;
    for (const std::string& old : written) EXPECT_FALSE(fs::exists(old)) << old;
    // Renaming must leave the bytes as they were.
    EXPECT_EQ(ReadFileBytes(In("Run.s3m")), Data(44, "SCRM"));
}

TEST_F(SongNamesTest, AFileAlreadyThereIsNeverReplaced) {
    const std::string song = Write("Foregone.music", Data(0, "IMPM"));
    Write("Foregone.it", "the user's own");
    // No other free name is tried: the song keeps its old name, and the line tells which file
    // stands in the way.
    EXPECT_EQ(NameSongsByContent({song}, Out, ""),
              TLines({"Not renamed " + song + ": " + In("Foregone.it") + " is there already."}));
    EXPECT_EQ(ReadFileBytes(In("Foregone.it")), "the user's own");
    EXPECT_TRUE(fs::exists(song));
}

TEST_F(SongNamesTest, OnlyTheFilesTheToolWroteIntoTheFolderAreTouched) {
    const std::string named = Write("Named.music", Data(0, "IMPM"));
    // It has the same data as Named.music and lies in the same folder. Only its absence from the
    // list passed below keeps it from being renamed.
    const std::string notNamed = Write("Other.music", Data(0, "IMPM"));
    WriteFileBytes(FDir.File("Outside.music"), Data(0, "IMPM"));
    const std::string right = Write("Right.it", Data(0, "IMPM"));
    const std::string unknown = Write("Odd.music", "no tracker");

    // Five paths go in and two lines come out. The file outside the folder, the missing one and
    // the one already named rightly are passed over without a line, while unknown data is
    // reported. The last path is relative and is resolved against the third argument, yet its line
    // shows it as it was given.
    const TLines lines = NameSongsByContent({FDir.File("Outside.music"), In("Missing.music"), right, unknown,
                                             std::string("Out") + PathDelim + "Named.music"},
                                            Out, FDir.Path().string());

    EXPECT_EQ(lines, TLines({"Not renamed " + unknown + ": its data is of no tracker's kind known here.",
                             "Renamed Out" + std::string(1, PathDelim) + "Named.music to Out" +
                                 std::string(1, PathDelim) + "Named.it" + ": its data is an Impulse Tracker module."}));
    EXPECT_TRUE(fs::exists(notNamed)) << "a file the tool did not name";
    EXPECT_TRUE(fs::exists(FDir.File("Outside.music"))) << "a file outside the destination";
    EXPECT_TRUE(fs::exists(right));
    EXPECT_TRUE(fs::exists(In("Named.it")));
}

} // namespace
