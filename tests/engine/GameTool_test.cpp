/*
 * Lays out throwaway game folders from tables of files and checks which program GameToolStart
 * would run for them, what GameFolderProblem says about them and where FindWine finds Wine. The
 * machine and the path of Wine go in as arguments, so one computer can check the choice for
 * x86-64, ARM64 and the others. MakeFile turns each table row into files on disk, and InGame
 * spells the expected path for comparison. WINEPREFIX, PATH and the current folder belong to the
 * whole process, so the tests that depend on them set them anew for each case or put them back at
 * the end.
 */
#include "engine/GameTool.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "system/Platform.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

// The three states a name in a layout can be in: a file its owner may execute, a file without that
// permission, and a directory that merely bears the name.
enum class TKind { Tool, PlainFile, Folder };
struct TFile {
    std::string Name; // relative to the game folder, with '/'
    TKind Kind;
};

// Parent folders are made on the way, so a table row can name a file in System64 without a row for
// the folder. Folders that exist already are no error, which lets several rows share one game
// folder.
void MakeFile(const fs::path& game, const TFile& file) {
    const fs::path path = game / file.Name;
    fs::create_directories(path.parent_path());
    if (file.Kind == TKind::Folder) {
        fs::create_directory(path);
        return;
    }
    // A shebang line is content enough, because these tests ask what would be started and do not
    // start it. What tells a tool from a plain file is the permission set next.
    WriteFileBytes(path.string(), "#!/bin/sh\n");
    // The call replaces the whole mode, so a Tool ends up with read, write and execute for its
    // owner and nothing for others. A PlainFile keeps the mode it was created with.
    if (file.Kind == TKind::Tool) fs::permissions(path, fs::perms::owner_all);
}

// make_preferred turns the '/' of the table's names into the platform's delimiter, so that the
// result can be compared as text with a returned path.
std::string InGame(const fs::path& game, const std::string& name) { return (game / name).make_preferred().string(); }

// Ucc has a second part besides naming a file: in the cases where no candidate fits the machine it
// is still the expected program, and GameFolderProblem then has something to say.
const std::string Ucc = "System/ucc", Amd64 = "System64/ucc-bin-amd64", Arm64 = "SystemARM64/ucc-bin-arm64",
                  X86 = "System/ucc-bin-x86", UccBin = "System/ucc-bin", Nix = "System64/ucc-bin",
                  Exe = "System/UCC.exe";
const std::string Wine = "/usr/bin/wine";
// A marker for the Runs column, not a path: the loop takes it to mean that GameToolStart must
// throw EGameToolNeedsWine.
const std::string NeedsWine = "needs Wine";

// What runs for <game>/System/ucc for each layout of the game's Linux and
// Windows builds, on each machine, with Wine and without.
TEST(GameToolTest, RuleChoosesTheToolForEachLayoutMachineAndWine) {
    TROVASK_LINUX_ONLY("the layouts are the game's Linux ones; on Windows the tool is System\\ucc.exe alone");
    struct TCase {
        const char* What;
        TMachine Machine;
        // In a case that runs through Wine the Windows tool must be the last entry, since the
        // check on Wine's argument reads the name from Files.back().
        std::vector<TFile> Files;
        std::optional<std::string> Wine;
        std::string Runs;   // relative to the game; "wine" for Wine; NeedsWine when it is refused
        bool Counts = true; // whether the folder counts as the game's for the search
    };
    // Together the cases fix the order on x86-64: System/ucc, ucc-bin-amd64, ucc-bin-x86,
    // System64/ucc-bin, System/ucc-bin, and the Windows tool after the Linux ones. Neighbours are
    // tried in pairs: with X86 and Nix present X86 wins, with Nix and UccBin present Nix wins. A
    // new candidate needs a case against both of its neighbours.
    const TCase cases[] = {
        {"the user's own System/ucc", TMachine::X86_64, {{Ucc, TKind::Tool}}, std::nullopt, Ucc},
        {"current patch, x86-64", TMachine::X86_64, {{Amd64, TKind::Tool}, {X86, TKind::Tool}}, std::nullopt, Amd64},
        {"current patch, ARM64", TMachine::Arm64, {{Arm64, TKind::Tool}, {X86, TKind::Tool}}, std::nullopt, Arm64},
        {"current patch, 32-bit x86", TMachine::X86, {{Amd64, TKind::Tool}, {X86, TKind::Tool}}, std::nullopt, X86},
        {"32-bit tool on x86-64 without the 64-bit one", TMachine::X86_64, {{X86, TKind::Tool}}, std::nullopt, X86},
        {"32-bit tool before ucc-bin",
         TMachine::X86_64,
         {{X86, TKind::Tool}, {UccBin, TKind::Tool}},
         std::nullopt,
         X86},
        {"32-bit tool not on ARM64",
         TMachine::Arm64,
         {{X86, TKind::Tool}, {UccBin, TKind::Tool}},
         std::nullopt,
         UccBin},
        {"older port", TMachine::Other, {{UccBin, TKind::Tool}}, std::nullopt, UccBin},
        {"Nix's package, x86-64", TMachine::X86_64, {{Nix, TKind::Tool}}, std::nullopt, Nix},
        {"Nix's name after the patch's 64-bit one",
         TMachine::X86_64,
         {{Amd64, TKind::Tool}, {Nix, TKind::Tool}},
         std::nullopt,
         Amd64},
        {"Nix's name after the patch's 32-bit one",
         TMachine::X86_64,
         {{X86, TKind::Tool}, {Nix, TKind::Tool}},
         std::nullopt,
         X86},
        {"Nix's name before the older port's",
         TMachine::X86_64,
         {{Nix, TKind::Tool}, {UccBin, TKind::Tool}},
         std::nullopt,
         Nix},
        {"Nix's x86-64 tool not on ARM64", TMachine::Arm64, {{Nix, TKind::Tool}}, std::nullopt, Ucc, false},
        {"ARM64 tool on x86-64", TMachine::X86_64, {{Arm64, TKind::Tool}, {UccBin, TKind::Tool}}, std::nullopt, UccBin},
        {"System/ucc first of all", TMachine::X86_64, {{Ucc, TKind::Tool}, {Amd64, TKind::Tool}}, std::nullopt, Ucc},
        {"System/ucc not executable",
         TMachine::X86_64,
         {{Ucc, TKind::PlainFile}, {Amd64, TKind::Tool}},
         std::nullopt,
         Amd64},
        {"Linux tool before the Windows one",
         TMachine::X86_64,
         {{Amd64, TKind::Tool}, {Exe, TKind::PlainFile}},
         Wine,
         Amd64},
        {"Windows only, with Wine", TMachine::X86_64, {{Exe, TKind::PlainFile}}, Wine, "wine"},
        {"Windows only, lower case, with Wine", TMachine::Arm64, {{"System/ucc.exe", TKind::PlainFile}}, Wine, "wine"},
        {"Windows only, without Wine", TMachine::X86_64, {{Exe, TKind::PlainFile}}, std::nullopt, NeedsWine},
        {"Windows tool beside a tool of another machine",
         TMachine::X86_64,
         {{Arm64, TKind::Tool}, {Exe, TKind::PlainFile}},
         Wine,
         "wine"},
        {"only a non-executable tool: its start fails",
         TMachine::X86_64,
         {{Amd64, TKind::PlainFile}},
         Wine,
         Amd64,
         false},
        {"a folder named like the Windows tool", TMachine::X86_64, {{Exe, TKind::Folder}}, std::nullopt, Ucc, false},
        {"nothing: the first place, whose start fails", TMachine::X86_64, {}, Wine, Ucc, false},
    };
    TTempDir dir;
    int layout = 0;
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // A folder of its own for each case keeps one layout's files from answering for the next;
        // the first is "Unreal Tournament 1".
        const fs::path game = dir.Path() / ("Unreal Tournament " + std::to_string(++layout));
        // Needed for the case without files, which is about an empty game folder and not a missing
        // one.
        fs::create_directories(game);
        for (const TFile& file : c.Files) MakeFile(game, file);

        // A refused start returns nothing to inspect, so the case ends after the exception and the
        // message, which has to give the full path of the Windows tool.
        if (c.Runs == NeedsWine) {
            EXPECT_THROW(GameToolStart(game.string(), c.Machine, c.Wine), EGameToolNeedsWine);
            EXPECT_EQ(GameFolderProblem(game.string(), c.Machine, c.Wine),
                      InGame(game, Exe) +
                          " is the game's Windows tool, and Wine, which runs it here, is not "
                          "installed: install Wine (the package wine), or the game's Linux patch.");
            continue;
        }
        const TToolStart start = GameToolStart(game.string(), c.Machine, c.Wine);
        if (c.Runs == "wine") {
            EXPECT_EQ(start.Program, Wine);
            // Stops the test here if the count is wrong, because the next lines index the first
            // argument.
            ASSERT_EQ(start.Arguments.size(), 1u);
            EXPECT_EQ(fs::path(start.Arguments[0]).parent_path(), game / "System");
            // The name must be spelled as it is on disk: for the lower-case layout that is
            // ucc.exe, since Linux tells it from UCC.exe.
            EXPECT_EQ(fs::path(start.Arguments[0]).filename(), fs::path(c.Files.back().Name).filename());
        } else {
            EXPECT_EQ(start.Program, InGame(game, c.Runs));
            EXPECT_TRUE(start.Arguments.empty());
        }
        // A start comes back even when nothing usable is there, so the start alone does not show
        // whether the folder is the game's. The problem text does: it must be empty exactly where
        // Counts is true.
        EXPECT_EQ(GameFolderProblem(game.string(), c.Machine, c.Wine).empty(), c.Counts);
    }
}

// A Steam copy runs through Wine in the prefix Steam's Proton made for it,
// unless WINEPREFIX names one; every other copy in WINEPREFIX's or Wine's default.
TEST(GameToolTest, SteamCopyRunsInItsProtonPrefixUnlessWinePrefixIsSet) {
    TROVASK_LINUX_ONLY("Wine runs the game's Windows tool on Linux");
    TTempDir dir;
    // The game and the prefix share the steamapps folder: one lies under common, the other under
    // compatdata, so the prefix can be derived from the game folder's own path.
    const std::string library = dir.File("SteamLibrary") + "/steamapps",
                      steamGame = library + "/common/Unreal Tournament", proton = library + "/compatdata/13240/pfx";
    MakeFile(steamGame, {Exe, TKind::PlainFile});
    MakeFile(dir.File("Heroic/Unreal Tournament"), {Exe, TKind::PlainFile});
    // This prefix lies beside a game that is not under steamapps/common, so it must not be taken.
    MakeFile(dir.File("Heroic/steamapps/compatdata/13240/pfx"), {"drive_c", TKind::Folder});
    MakeFile(dir.File("native/steamapps/common/Unreal Tournament"), {Amd64, TKind::Tool});
    MakeFile(dir.File("native/steamapps/compatdata/13240/pfx"), {"drive_c", TKind::Folder});
    MakeFile(dir.File("noprefix/steamapps/common/Unreal Tournament"), {Exe, TKind::PlainFile});
    // Here pfx is a file, and the only real prefix folder bears another game's number; neither may
    // be chosen.
    MakeFile(dir.File("noprefix/steamapps/compatdata/13240"), {"pfx", TKind::PlainFile});
    MakeFile(dir.File("noprefix/steamapps/compatdata/2200/pfx"), {"drive_c", TKind::Folder});
    MakeFile(proton, {"drive_c", TKind::Folder});
    const std::string mine = dir.File("my-prefix");
    struct TCase {
        const char* What;
        std::string Game;
        std::optional<std::string> WinePrefix; // this program's WINEPREFIX
        std::optional<std::string> Runs;       // the WINEPREFIX the tool gets on top of it
    };
    const TCase cases[] = {
        {"Steam copy", steamGame, std::nullopt, proton},
        {"Steam copy named with a trailing delimiter", steamGame + "/", std::nullopt, proton},
        {"Steam copy named through a dot", library + "/common/./Unreal Tournament", std::nullopt, proton},
        {"Steam copy with an empty WINEPREFIX", steamGame, "", proton},
        {"Steam copy with WINEPREFIX set", steamGame, mine, std::nullopt},
        {"no Proton prefix for the game, only a file and another game's",
         dir.File("noprefix") + "/steamapps/common/Unreal Tournament", std::nullopt, std::nullopt},
        {"not in a Steam library", dir.File("Heroic/Unreal Tournament"), std::nullopt, std::nullopt},
        {"Steam copy with the Linux tool, no Wine", dir.File("native/steamapps/common/Unreal Tournament"), std::nullopt,
         std::nullopt},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TEnvOverride winePrefix("WINEPREFIX", c.WinePrefix);
        const TToolStart start = GameToolStart(c.Game, TMachine::X86_64, Wine);
        // Runs holds just what the start adds to the environment. When the user has set WINEPREFIX
        // nothing is added, and the user's value stays in force.
        const TEnvironmentVariables expected =
            c.Runs ? TEnvironmentVariables{{"WINEPREFIX", *c.Runs}} : TEnvironmentVariables{};
        EXPECT_EQ(start.Environment, expected);
        EXPECT_EQ(GameFolderProblem(c.Game, TMachine::X86_64, Wine), "");
    }
}

TEST(GameToolTest, FolderProblemSaysWhatIsMissing) {
    TTempDir dir;
    EXPECT_EQ(GameFolderProblem(dir.File("none"), ThisMachine(), std::nullopt), dir.File("none") + " is not a folder.");
    // The temporary folder itself exists but holds nothing yet, which must give a different
    // message from the folder that is missing.
    const std::string problem = GameFolderProblem(dir.Path().string(), ThisMachine(), std::nullopt);
    // rfind with position 0 can match at the very start alone, so this is a starts-with check.
    EXPECT_EQ(problem.rfind(dir.Path().string() + " holds none of the game's tools that run on this machine: ", 0), 0u)
        << problem;
    // Asked for an empty game folder name, so that dropping the first character leaves the
    // relative name, which the message must contain for each file tried on this machine.
    for (const std::string& file : GameToolFiles("", ThisMachine()))
        EXPECT_NE(problem.find(file.substr(1)), std::string::npos) << problem;
}

TEST(GameToolTest, WineIsFoundThroughAbsolutePathEntriesOnly) {
    TROVASK_LINUX_ONLY("Windows runs the game's Windows tool itself");
    TTempDir dir;
    for (const char* folder : {"plain", "tool", "relative"}) fs::create_directories(dir.Path() / folder);
    MakeFile(dir.Path(), {"plain/wine", TKind::PlainFile});
    MakeFile(dir.Path(), {"tool/wine", TKind::Tool});
    // Executable on purpose: if relative PATH entries were followed, this file would be found and
    // the third case would fail.
    MakeFile(dir.Path(), {"relative/wine", TKind::Tool});
    const std::string plain = dir.File("plain"), tool = dir.File("tool");
    struct TCase {
        std::string Path;
        std::optional<std::string> Found;
    };
    const TCase cases[] = {
        {plain + ":" + tool, tool + "/wine"},
        {plain, std::nullopt},
        {"relative:" + plain, std::nullopt},
        {"", std::nullopt},
    };
    const fs::path oldFolder = fs::current_path();
    // The entry "relative" leads to the prepared folder only from here; from elsewhere that case
    // would pass without testing anything.
    fs::current_path(dir.Path());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Path);
        TEnvOverride path("PATH", c.Path);
        EXPECT_EQ(FindWine(), c.Found);
    }
    // The current folder belongs to the whole process, so later tests would otherwise run from the
    // temporary one.
    fs::current_path(oldFolder);
}

} // namespace
