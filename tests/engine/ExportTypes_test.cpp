// The export types and package kinds: each kind's default type, and the
// files refused with what they are.
#include "engine/ExportTypes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "system/Platform.h"

namespace {

// A kind's new rows start with a type of the table that fits the kind; names are one each.
TEST(ExportTypes, EachKindsDefaultTypeIsATypeThatFitsIt) {
    for (const TPackageKindInfo& kind : PackageKinds) {
        SCOPED_TRACE(kind.Extension);
        const TExportType* type = FindExportType(kind.DefaultType);
        // The assertion ends the test on a null result, because the next line dereferences the
        // pointer.
        ASSERT_NE(type, nullptr);
        EXPECT_TRUE(TypeFits(*type, kind.Kind));
    }
    std::set<std::string> names;
    // The second value of insert is false for a name already in the set, so a duplicate fails here
    // and is printed.
    for (const TExportType& type : ExportTypes) EXPECT_TRUE(names.insert(type.Name).second) << type.Name;
    // The loop above only shows fitting pairs accepted; this pair shows that TypeFits also
    // refuses.
    EXPECT_FALSE(TypeFits(*FindExportType("Map"), TPackageKind::Code));
    EXPECT_EQ(FindExportType("texture"), nullptr) << "names compare exactly";
}

TEST(ExportTypes, FilesAreTakenByTheirExtensionInAnyLetterCase) {
    struct TCase {
        // Empty RefusalWords mean the file is accepted; otherwise they are a part of the expected
        // message.
        std::string File, DefaultType, RefusalWords;
    };
    // The folder's own name has a package extension, so "NoExtension" inside it is refused only if
    // the dot in "Game.utx" is not taken for the file's.
    const std::string folder = std::string("Game.utx") + PathDelim;
    const TCase cases[] = {
        {"Botpack.u", "Class", ""},
        {"Ancient.UTX", "Texture", ""},
        {"Announcer.uax", "Sound", ""},
        {"Foregone.Umx", "Music", ""},
        {folder + "DM-Deck16][.unr", "Map", ""},
        {"DM-Deck16.unr.uz", "Class", "compressed package; decompress it first"},
        {"Botpack.int", "Class", "is a text file of the game's, not a package"},
        {"UnrealTournament.ini", "Class", "is not a package (.u, .utx, .uax, .umx or .unr)"},
        {folder + "NoExtension", "Class", "is not a package"},
        {"Botpack.u.bak", "Class", "is not a package"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        // Refused files are checked too: they come to "Class".
        EXPECT_EQ(DefaultExportType(c.File), c.DefaultType);
        const std::string refusal = RefusalOf(c.File);
        if (c.RefusalWords.empty()) {
            EXPECT_EQ(refusal, "");
        } else {
            // Searching backwards from position 0 can match only at the start, so the message must
            // open with, say, "Not added: Botpack.u.bak ".
            EXPECT_EQ(refusal.rfind("Not added: " + c.File + " ", 0), 0u) << refusal;
            EXPECT_NE(refusal.find(c.RefusalWords), std::string::npos) << refusal;
        }
    }
}

} // namespace
