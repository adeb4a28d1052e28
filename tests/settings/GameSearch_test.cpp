#include "settings/GameSearch.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

using TFolders = std::vector<std::string>;

const std::string Wine = "/usr/bin/wine";

// A copy of the game: the current Linux patch's x86-64 tool, or the Windows build alone.
void MakeLinuxGame(const std::string& folder) {
    fs::create_directories(folder + "/System64");
    WriteFileBytes(folder + "/System64/ucc-bin-amd64", "#!/bin/sh\n");
    fs::permissions(folder + "/System64/ucc-bin-amd64", fs::perms::owner_all);
}
void MakeWindowsGame(const std::string& folder) {
    fs::create_directories(folder + "/System");
    WriteFileBytes(folder + "/System/UCC.exe", "MZ");
}

std::string LibraryFolders(const TFolders& libraries) {
    std::string text = "\"libraryfolders\"\n{\n";
    for (std::size_t i = 0; i < libraries.size(); ++i)
        text += "\t\"" + std::to_string(i) + "\"\n\t{\n\t\t\"path\"\t\t\"" + libraries[i] +
                "\"\n\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"13240\"\t\t\"602021532\"\n\t\t}\n\t}\n";
    return text + "}\n";
}

// A fake home: HOME, XDG_DATA_HOME and the shared folder all inside a temporary folder.
class GameSearchTest : public testing::Test {
protected:
    void SetUp() override {
        FPlaces.Home = FDir.File("home");
        FPlaces.DataHome = FDir.File("data");
        FPlaces.SharedGame = FDir.File("usr-local-games-ut");
        fs::create_directories(FPlaces.Home);
    }
    std::string Home(const std::string& path) const { return FPlaces.Home + path; }
    void WriteLibraries(const std::string& steam, const TFolders& libraries) const {
        fs::create_directories(steam + "/steamapps");
        WriteFileBytes(steam + "/steamapps/libraryfolders.vdf", LibraryFolders(libraries));
    }

    TTempDir FDir;
    TSearchPlaces FPlaces;
};

TEST_F(GameSearchTest, FindsTheGameInEachKindOfPlace) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string common = "/steamapps/common/Unreal Tournament";
    const std::string nativeSteam = Home("/.local/share/Steam"),
                      flatpakSteam = Home("/.var/app/com.valvesoftware.Steam/.local/share/Steam");
    struct TCase {
        const char* What;
        std::string Game;
        bool Windows;           // only the Windows build, which runs through Wine
        std::string Steam = ""; // a Steam whose libraryfolders.vdf lists the game's library
    };
    const TCase cases[] = {
        {"OldUnreal's installer, XDG data home", FDir.File("data") + "/OldUnreal/UnrealTournament", false},
        {"OldUnreal's installer, ~/.local/share", Home("/.local/share/OldUnreal/UnrealTournament"), false},
        {"the shared install", FDir.File("usr-local-games-ut"), false},
        {"native Steam, default library", nativeSteam + common, true},
        {"native Steam through ~/.steam/steam", Home("/.steam/steam") + common, true},
        {"native Steam, extra library", FDir.File("disk/SteamLibrary") + common, true, nativeSteam},
        {"Flatpak Steam, default library", flatpakSteam + common, true},
        {"Flatpak Steam, extra library", FDir.File("disk2/SteamLibrary") + common, true, flatpakSteam},
        {"Heroic's games folder", Home("/Games/Heroic/Unreal Tournament GOTY"), true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(FPlaces.Home);
        fs::remove_all(FPlaces.DataHome);
        fs::remove_all(FPlaces.SharedGame);
        fs::remove_all(FDir.Path() / "disk");
        fs::remove_all(FDir.Path() / "disk2");
        fs::create_directories(FPlaces.Home);
        c.Windows ? MakeWindowsGame(c.Game) : MakeLinuxGame(c.Game);
        if (!c.Steam.empty())
            WriteLibraries(c.Steam, {c.Steam, fs::path(c.Game).parent_path().parent_path().parent_path().string()});

        const TGameSearch search = SearchGames(FPlaces, TMachine::X86_64, Wine);
        EXPECT_EQ(search.Found, TFolders{c.Game});
        EXPECT_TRUE(search.Refused.empty());
    }
}

TEST_F(GameSearchTest, FolderReachedTwiceCountsOnceAndEveryGameIsFoundInOrder) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string steamGame = Home("/.local/share/Steam/steamapps/common/Unreal Tournament");
    MakeWindowsGame(steamGame);
    fs::create_directories(Home("/.steam"));
    fs::create_directory_symlink(Home("/.local/share/Steam"), Home("/.steam/steam"));
    WriteLibraries(Home("/.local/share/Steam"), {Home("/.local/share/Steam")});
    MakeLinuxGame(FPlaces.SharedGame);

    EXPECT_EQ(SearchGames(FPlaces, TMachine::X86_64, Wine).Found,
              TFolders({FPlaces.SharedGame, Home("/.steam/steam/steamapps/common/Unreal Tournament")}));
}

TEST_F(GameSearchTest, FolderWhoseToolCannotRunHereIsRefusedWithWhy) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string steamGame = Home("/.local/share/Steam/steamapps/common/Unreal Tournament");
    MakeWindowsGame(steamGame);
    MakeLinuxGame(FPlaces.SharedGame);
    fs::create_directories(Home("/Games/Heroic/Prefixes/default"));

    const TGameSearch withoutWine = SearchGames(FPlaces, TMachine::X86_64, std::nullopt);
    EXPECT_EQ(withoutWine.Found, TFolders{FPlaces.SharedGame});
    EXPECT_EQ(withoutWine.Refused, TFolders{GameFolderProblem(steamGame, TMachine::X86_64, std::nullopt)});
    EXPECT_NE(withoutWine.Refused.front().find("install Wine"), std::string::npos);

    const TGameSearch onArm = SearchGames(FPlaces, TMachine::Arm64, Wine);
    EXPECT_EQ(onArm.Found, TFolders{steamGame});
    EXPECT_EQ(onArm.Refused, TFolders{GameFolderProblem(FPlaces.SharedGame, TMachine::Arm64, Wine)});
}

// Steam's list of libraries is read only when it is a regular file of a
// list's size: a FIFO there would block the start, a link to a device or a
// huge file fill memory. An odd one is passed over and the search goes on to
// the next places.
TEST_F(GameSearchTest, AnOddLibraryListIsPassedOverAndTheSearchGoesOn) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string steam = Home("/.local/share/Steam");
    const std::string list = steam + "/steamapps/libraryfolders.vdf";
    const std::string library = FDir.File("disk/SteamLibrary");
    const std::string listedGame = library + "/steamapps/common/Unreal Tournament";
    const std::string heroicGame = Home("/Games/Heroic/Unreal Tournament");
    MakeWindowsGame(listedGame);
    MakeWindowsGame(heroicGame);
    struct TCase {
        const char* What;
        std::function<void()> Make;
        TFolders Found;
    };
    const TCase cases[] = {
        {"a list", [&] { WriteLibraries(steam, {library}); }, {listedGame, heroicGame}},
        {"a FIFO", [&] { MakeFifo(list); }, {heroicGame}},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", list); }, {heroicGame}},
        {"a folder", [&] { fs::create_directory(list); }, {heroicGame}},
        {"a list of 5 MB",
         [&] {
             WriteLibraries(steam, {library});
             fs::resize_file(list, 5 << 20);
         },
         {heroicGame}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        fs::remove_all(steam);
        fs::create_directories(steam + "/steamapps");
        c.Make();
        std::string expected;
        for (const std::string& folder : c.Found) expected += folder + "\n";
        EXPECT_EQ(InChildWithin(10,
                                [&] {
                                    std::string found;
                                    for (const std::string& folder : SearchGames(FPlaces, TMachine::X86_64, Wine).Found)
                                        found += folder + "\n";
                                    return found;
                                }),
                  expected)
            << "(none: the search did not end)";
    }
}

TEST(SteamLibraryFoldersTest, ReadsEachLibrarysPath) {
    EXPECT_EQ(SteamLibraryFolders(LibraryFolders({"/home/u/.local/share/Steam", "/mnt/games/Steam Library"})),
              TFolders({"/home/u/.local/share/Steam", "/mnt/games/Steam Library"}));
    EXPECT_EQ(SteamLibraryFolders("\"libraryfolders\" { \"0\" { \"PATH\" \"D:\\\\Games\\\\Steam\" } }"),
              TFolders{"D:\\Games\\Steam"});
    EXPECT_EQ(SteamLibraryFolders(""), TFolders{});
    EXPECT_EQ(SteamLibraryFolders("\"path\""), TFolders{});
}

} // namespace
