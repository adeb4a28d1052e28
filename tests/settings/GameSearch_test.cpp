/*
 * Builds copies of the game in a temporary folder and checks which of them SearchGames finds,
 * which it refuses and in what order. A case empties the places, makes a game and the links or
 * lists that lead to it, then searches with the fixture's places and a given machine and Wine
 * path, so these are set by the test and not by the computer it runs on. Both lists of the result
 * are mostly compared whole, so an extra, doubled or misplaced entry fails too. The last test
 * leaves the disk aside and checks only how Steam's list of libraries is read from text.
 */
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

// Passed to the search to say that Wine is installed; std::nullopt says that it is not. No test
// here makes or starts a program at this path.
const std::string Wine = "/usr/bin/wine";

// A copy of the game: the current Linux patch's x86-64 tool, or the Windows build alone.
void MakeLinuxGame(const std::string& folder) {
    fs::create_directories(folder + "/System64");
    WriteFileBytes(folder + "/System64/ucc-bin-amd64", "#!/bin/sh\n");
    // Sets the mode to 0700: the tool needs its execute bit to count as a program.
    fs::permissions(folder + "/System64/ucc-bin-amd64", fs::perms::owner_all);
}
void MakeWindowsGame(const std::string& folder) {
    fs::create_directories(folder + "/System");
    // The first two bytes of a Windows executable are enough here. No permissions are set, unlike
    // for the Linux tool.
    WriteFileBytes(folder + "/System/UCC.exe", "MZ");
}

void MakeProgram(const std::string& file) {
    fs::create_directories(fs::path(file).parent_path());
    WriteFileBytes(file, "#!/bin/sh\n");
    fs::permissions(file, fs::perms::owner_all);
}

// Nix's package of the game, a store folder: the tool in System64, the launchers in bin.
void MakeNixGame(const std::string& store) {
    MakeProgram(store + "/System64/ucc-bin");
    // The launcher is what a profile links to; the search has to get from it to the store folder
    // that holds both programs.
    MakeProgram(store + "/bin/ut1999");
}

// A link named name in the profile's bin folder, to target.
void LinkIntoProfile(const std::string& profile, const std::string& name, const fs::path& target) {
    fs::create_directories(profile + "/bin");
    // The target is stored as text and need not exist, which lets cases make dangling links and
    // loops. A relative target is read from the profile's bin folder, not from the working folder.
    fs::create_symlink(target, profile + "/bin/" + name);
}

enum class TLayout { Linux, Windows, Nix };

// There is no default case, so a compiler that checks switches over enums can point out a new
// layout that is not handled.
void MakeGame(const std::string& folder, TLayout layout) {
    switch (layout) {
        case TLayout::Linux:
            return MakeLinuxGame(folder);
        case TLayout::Windows:
            return MakeWindowsGame(folder);
        case TLayout::Nix:
            return MakeNixGame(folder);
    }
}

// Writes Steam's list as text: for {"/a"} it has one entry "0" with the path /a, an empty label
// and a block of apps, which a reader must not take for paths. Paths go in unescaped, so they must
// hold no quote or backslash.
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
        FPlaces.SystemProfile = FDir.File("run/current-system/sw");
        // Only the home exists at the start. The other places are missing until a case makes them,
        // so the search also has to cope with absent folders.
        fs::create_directories(FPlaces.Home);
    }
    // The path is joined as plain text and must begin with a slash, as in Home("/.nix-profile");
    // names given to FDir.File have none.
    std::string Home(const std::string& path) const { return FPlaces.Home + path; }
    std::string Store(const std::string& name) const { return FDir.File("nix/store/") + name; }
    // Removes every place and every game of an earlier case.
    void ClearPlaces() const {
        // These are the top folders under which the cases build. A case that builds under another
        // one must add it here or remove it itself, or its game stays for the next case;
        // NixGameIsFoundThroughEachFormOfTheProfilesLinks does so for its profile-3-link.
        for (const char* folder : {"home", "data", "usr-local-games-ut", "disk", "disk2", "nix", "run"})
            fs::remove_all(FDir.Path() / folder);
        fs::create_directories(FPlaces.Home);
    }
    // Writes only the list inside the Steam folder; the libraries it names are not made here.
    void WriteLibraries(const std::string& steam, const TFolders& libraries) const {
        fs::create_directories(steam + "/steamapps");
        WriteFileBytes(steam + "/steamapps/libraryfolders.vdf", LibraryFolders(libraries));
    }

    TTempDir FDir;
    TSearchPlaces FPlaces;
};

// Tries each place alone, which shows that it is searched at all, then every place together, which
// shows the order.
TEST_F(GameSearchTest, FindsTheGameInEachKindOfPlace) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string common = "/steamapps/common/Unreal Tournament";
    const std::string nativeSteam = Home("/.local/share/Steam"),
                      flatpakSteam = Home("/.var/app/com.valvesoftware.Steam/.local/share/Steam");
    const std::string gog = "/drive_c/GOG Games/Unreal Tournament GOTY";
    struct TCase {
        const char* What;
        std::string Game;
        TLayout Layout;           // Windows: only the Windows build, which runs through Wine
        std::string Steam = "";   // a Steam whose libraryfolders.vdf lists the game's library
        std::string Profile = ""; // a Nix profile that links the game's launcher
    };
    // The rows stand in the order in which the search must report them, because the last check
    // compares against this order. A new row belongs where its place comes in the search, not
    // simply at the end.
    const TCase cases[] = {
        {"OldUnreal's installer, XDG data home", FDir.File("data") + "/OldUnreal/UnrealTournament", TLayout::Linux},
        {"OldUnreal's installer, ~/.local/share", Home("/.local/share/OldUnreal/UnrealTournament"), TLayout::Linux},
        {"the game's Flatpak", Home("/.var/app/com.epicgames.ut99/data"), TLayout::Linux},
        {"Nix, the user's profile", Store("0a1b-ut1999-469d"), TLayout::Nix, "", Home("/.nix-profile")},
        {"Nix, the system's profile", Store("2c3d-ut1999-469e"), TLayout::Nix, "", FDir.File("run/current-system/sw")},
        {"the shared install", FDir.File("usr-local-games-ut"), TLayout::Linux},
        {"native Steam through ~/.steam/steam", Home("/.steam/steam") + common, TLayout::Windows},
        {"native Steam, default library", nativeSteam + common, TLayout::Windows},
        {"native Steam, extra library", FDir.File("disk/SteamLibrary") + common, TLayout::Windows, nativeSteam},
        {"Flatpak Steam, default library", flatpakSteam + common, TLayout::Windows},
        {"Flatpak Steam, extra library", FDir.File("disk2/SteamLibrary") + common, TLayout::Windows, flatpakSteam},
        {"Heroic's games folder", Home("/Games/Heroic/Unreal Tournament GOTY"), TLayout::Windows},
        {"Lutris's GOG copy", Home("/Games/unreal-tournament-goty") + gog, TLayout::Windows},
    };
    const auto make = [&](const TCase& c) {
        MakeGame(c.Game, c.Layout);
        // The list names the Steam folder itself and the game's library. The library is three
        // folders above the game: from disk/SteamLibrary/steamapps/common/Unreal Tournament the
        // steps go to common, to steamapps and to disk/SteamLibrary.
        if (!c.Steam.empty())
            WriteLibraries(c.Steam, {c.Steam, fs::path(c.Game).parent_path().parent_path().parent_path().string()});
        if (!c.Profile.empty()) LinkIntoProfile(c.Profile, "ut1999", c.Game + "/bin/ut1999");
    };
    TFolders all;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A game left from the row before would be found as well and break the exact comparison
        // below.
        ClearPlaces();
        make(c);
        all.push_back(c.Game);

        const TGameSearch search = SearchGames(FPlaces, TMachine::X86_64, Wine);
        EXPECT_EQ(search.Found, TFolders{c.Game});
        EXPECT_TRUE(search.Refused.empty());
    }
    // All at once: each found once, in the order of the places.
    ClearPlaces();
    // The Steam lists written here also name the default libraries, which now hold games of their
    // own. Such a library is reached both as a place and through the list, and must still count
    // once.
    for (const TCase& c : cases) make(c);
    EXPECT_EQ(SearchGames(FPlaces, TMachine::X86_64, Wine).Found, all);
}

// One Steam folder is reached in three ways here: through the link ~/.steam/steam, as
// ~/.local/share/Steam and through its own list of libraries.
TEST_F(GameSearchTest, FolderReachedTwiceCountsOnceAndEveryGameIsFoundInOrder) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string steamGame = Home("/.local/share/Steam/steamapps/common/Unreal Tournament");
    MakeWindowsGame(steamGame);
    // The link's parent folder must exist first, or making the link fails.
    fs::create_directories(Home("/.steam"));
    fs::create_directory_symlink(Home("/.local/share/Steam"), Home("/.steam/steam"));
    WriteLibraries(Home("/.local/share/Steam"), {Home("/.local/share/Steam")});
    MakeLinuxGame(FPlaces.SharedGame);

    // The shared install comes first although it was made last, so the order is that of the
    // places. The Steam game appears under the path that reached it first, the one through the
    // link, and not under its resolved path.
    EXPECT_EQ(SearchGames(FPlaces, TMachine::X86_64, Wine).Found,
              TFolders({FPlaces.SharedGame, Home("/.steam/steam/steamapps/common/Unreal Tournament")}));
}

TEST_F(GameSearchTest, FolderWhoseToolCannotRunHereIsRefusedWithWhy) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string steamGame = Home("/.local/share/Steam/steamapps/common/Unreal Tournament");
    MakeWindowsGame(steamGame);
    MakeLinuxGame(FPlaces.SharedGame);
    // A folder inside Heroic's place with no game in it. The exact comparisons below show that it
    // is neither found nor refused.
    fs::create_directories(Home("/Games/Heroic/Prefixes/default"));

    const TGameSearch withoutWine = SearchGames(FPlaces, TMachine::X86_64, std::nullopt);
    EXPECT_EQ(withoutWine.Found, TFolders{FPlaces.SharedGame});
    // An entry in Refused is the full text that GameFolderProblem gives for the folder, not just
    // its path.
    EXPECT_EQ(withoutWine.Refused, TFolders{GameFolderProblem(steamGame, TMachine::X86_64, std::nullopt)});
    EXPECT_NE(withoutWine.Refused.front().find("install Wine"), std::string::npos);

    // The two folders change sides: the x86-64 tool cannot run on ARM64, while the Windows build
    // is taken because Wine is given.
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
    // This game can be reached only through the list, while Heroic's is in a later place of its
    // own. So the first shows whether the list was read, the second whether the search went on.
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
             // The file keeps its valid start, which names the library, and is filled up with zero
             // bytes to 5 × 1,048,576 = 5,242,880 bytes.
             fs::resize_file(list, 5 << 20);
         },
         {heroicGame}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Takes away the list of the row before, whatever kind of file it was; a link is removed
        // itself, not its target. Both games lie outside this folder and stay.
        fs::remove_all(steam);
        fs::create_directories(steam + "/steamapps");
        c.Make();
        // The child hands back one string, so the folders are joined with a line end after each,
        // in the order found, on both sides of the comparison.
        std::string expected;
        for (const std::string& folder : c.Found) expected += folder + "\n";
        // The search runs in a child with a limit, so that one stuck on the FIFO or reading
        // /dev/zero without end fails its row instead of holding up the whole suite.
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

// The game's store folder is the one above the bin folder of the file a
// profile's ut1999* entry leads to, whatever way of linking leads there.
TEST_F(GameSearchTest, NixGameIsFoundThroughEachFormOfTheProfilesLinks) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    const std::string store = Store("0a1b-ut1999-469d"), profile = Home("/.nix-profile");
    const std::string environment = Store("9f8e-user-environment");
    struct TCase {
        const char* What;
        std::function<void()> Link;
        bool Found = true;
    };
    // The relative link starts in home/.nix-profile/bin: three steps up lead to .nix-profile, to
    // home and to the temporary folder, where nix/store lies. The last three rows must find
    // nothing.
    const TCase cases[] = {
        {"an absolute link", [&] { LinkIntoProfile(profile, "ut1999", store + "/bin/ut1999"); }},
        {"a relative link",
         [&] { LinkIntoProfile(profile, "ut1999", "../../../nix/store/0a1b-ut1999-469d/bin/ut1999"); }},
        {"a launcher of another name", [&] { LinkIntoProfile(profile, "ut1999-server", store + "/bin/ut1999"); }},
        {"the profile a link to a generation, a link to the store's user environment",
         [&] {
             // The way is profile, profile-3-link, environment, and from its bin folder to the
             // launcher. The environment is a store folder too, but the game is the one where the
             // last link ends. The profile must not exist as a folder before, since the link takes
             // its name.
             LinkIntoProfile(environment, "ut1999", store + "/bin/ut1999");
             fs::create_directory_symlink(environment, FDir.File("profile-3-link"));
             fs::create_directory_symlink(FDir.File("profile-3-link"), profile);
         }},
        {"a link to a link",
         [&] {
             LinkIntoProfile(environment, "ut1999", store + "/bin/ut1999");
             LinkIntoProfile(profile, "ut1999", environment + "/bin/ut1999");
         }},
        {"the profile's bin a link to the package's",
         [&] {
             // Only the profile folder is made, because the name bin must be free for the link.
             fs::create_directories(profile);
             fs::create_directory_symlink(store + "/bin", profile + "/bin");
         }},
        {"a launcher that links on inside the store",
         [&] {
             // Now the last file is System64/ucc-bin and not one in bin. Two steps up from either
             // file lead to the same store folder.
             fs::remove(store + "/bin/ut1999");
             fs::create_symlink("../System64/ucc-bin", store + "/bin/ut1999");
             LinkIntoProfile(profile, "ut1999", store + "/bin/ut1999");
         }},
        {"the profile links the game's System folders too, as it links every top folder of a package",
         [&] {
             // With System64 linked, the profile itself looks like a game folder. The result must
             // still be the store folder alone.
             LinkIntoProfile(profile, "ut1999", store + "/bin/ut1999");
             fs::create_directory_symlink(store + "/System64", profile + "/System64");
         }},
        {"a link of another name", [&] { LinkIntoProfile(profile, "unreal", store + "/bin/ut1999"); }, false},
        {"a link loop", [&] { LinkIntoProfile(profile, "ut1999", "ut1999"); }, false},
        {"a dangling link", [&] { LinkIntoProfile(profile, "ut1999", FDir.File("nix/store/gone/bin/ut1999")); }, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ClearPlaces();
        // This link lies beside the places that ClearPlaces empties. Removing it when it is absent
        // is no error.
        fs::remove(FDir.File("profile-3-link"));
        // The package comes before the links because one row replaces the launcher inside it.
        MakeNixGame(store);
        c.Link();
        // The store is read-only, which does not matter for finding the game.
        fs::permissions(store, fs::perms::owner_write, fs::perm_options::remove);
        EXPECT_EQ(SearchGames(FPlaces, TMachine::X86_64, Wine).Found, c.Found ? TFolders{store} : TFolders{});
        // Without write permission on the store folder, the next ClearPlaces could not delete what
        // is in it.
        fs::permissions(store, fs::perms::owner_write, fs::perm_options::add);
    }
}

// Each new place is taken when the tool's rule accepts it, and listed with why when it does not.
TEST_F(GameSearchTest, NewPlacesAreTakenOrRefusedByTheToolsRule) {
    TROVASK_LINUX_ONLY("the places are Linux ones");
    // The folder under Games is called ut here and unreal-tournament-goty in an earlier test: the
    // search must not depend on that name.
    const std::string flatpak = Home("/.var/app/com.epicgames.ut99/data"), nix = Store("0a1b-ut1999-469d"),
                      lutris = Home("/Games/ut/drive_c/GOG Games/Unreal Tournament GOTY");
    struct TCase {
        const char* What;
        std::string Game;
        // These get the execute bit; the files below are written without setting any permissions.
        std::vector<std::string> Tools; // programs in the game folder
        std::vector<std::string> Files; // other files in it
        TMachine Machine;
        std::optional<std::string> Wine;
        bool Taken;
    };
    // Wine helps only where there is a Windows tool: the Flatpak without ucc-bin-amd64 and the Nix
    // game on ARM64 are refused although Wine is given. In the last row the Linux tool makes the
    // folder usable without Wine, although UCC.exe is there too.
    const TCase cases[] = {
        {"Flatpak, the patch's tool", flatpak, {"System64/ucc-bin-amd64"}, {}, TMachine::X86_64, std::nullopt, true},
        {"Flatpak without the tool", flatpak, {}, {"System64/ut-bin-amd64"}, TMachine::X86_64, Wine, false},
        {"Nix on x86-64", nix, {"System64/ucc-bin", "bin/ut1999"}, {}, TMachine::X86_64, std::nullopt, true},
        {"Nix on ARM64", nix, {"System64/ucc-bin", "bin/ut1999"}, {}, TMachine::Arm64, Wine, false},
        {"Lutris with Wine", lutris, {}, {"System/UCC.exe"}, TMachine::X86_64, Wine, true},
        {"Lutris without Wine", lutris, {}, {"System/UCC.exe"}, TMachine::X86_64, std::nullopt, false},
        {"Lutris with the Linux patch added, without Wine",
         lutris,
         {"System64/ucc-bin-amd64"},
         {"System/UCC.exe"},
         TMachine::X86_64,
         std::nullopt,
         true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        ClearPlaces();
        for (const std::string& tool : c.Tools) MakeProgram(c.Game + "/" + tool);
        for (const std::string& file : c.Files) {
            fs::create_directories(fs::path(c.Game + "/" + file).parent_path());
            WriteFileBytes(c.Game + "/" + file, "MZ");
        }
        // The search gets to a store folder only through a profile; the other places need no link.
        if (c.Game == nix) LinkIntoProfile(Home("/.nix-profile"), "ut1999", nix + "/bin/ut1999");

        const TGameSearch search = SearchGames(FPlaces, c.Machine, c.Wine);
        EXPECT_EQ(search.Found, c.Taken ? TFolders{c.Game} : TFolders{});
        // Each row fills exactly one of the two lists: a game taken leaves no complaint, and one
        // refused is not found as well.
        EXPECT_EQ(search.Refused, c.Taken ? TFolders{} : TFolders{GameFolderProblem(c.Game, c.Machine, c.Wine)});
    }
}

TEST(SteamLibraryFoldersTest, ReadsEachLibrarysPath) {
    // Text in the form that LibraryFolders writes must give back its paths in order, spaces
    // included, and nothing from the labels or apps.
    EXPECT_EQ(SteamLibraryFolders(LibraryFolders({"/home/u/.local/share/Steam", "/mnt/games/Steam Library"})),
              TFolders({"/home/u/.local/share/Steam", "/mnt/games/Steam Library"}));
    // The key counts in any case, and line ends and tabs are not needed. The C++ literal stands
    // for D:\\Games\\Steam in the file, where each doubled backslash is read as one.
    EXPECT_EQ(SteamLibraryFolders("\"libraryfolders\" { \"0\" { \"PATH\" \"D:\\\\Games\\\\Steam\" } }"),
              TFolders{"D:\\Games\\Steam"});
    EXPECT_EQ(SteamLibraryFolders(""), TFolders{});
    // A key at the end of the text with no value after it gives no library.
    EXPECT_EQ(SteamLibraryFolders("\"path\""), TFolders{});
}

} // namespace
