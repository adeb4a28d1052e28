/*
 * Runs the installer script as a child process in a temporary home and checks its exit status, its
 * output and the settings file it leaves, byte for byte. The fixture sets the environment before a
 * test body starts, and the child inherits it, so the script's default paths lead into the
 * temporary folder. A test makes a game folder, runs the script and compares the file with the
 * text that Expected builds. Where the script must refuse, the tests check that the settings file
 * is unchanged or was not made.
 */
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/GameTool.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"

namespace {

struct TRun {
    // Stays -1 when the pipe could not be made, and is -1 too when a signal ended the script.
    int ExitCode = -1;
    std::string Output; // standard output and error
};

// Takes the script from the source tree, whose path the build passes in as a macro.
const std::string SourceScript = std::string(TROVASK_SOURCE_DIR) + "/scripts/trovask-install-registry";

// Runs the installer script with bash, from an argument vector, in the given
// working folder (empty: this program's).
TRun RunInstaller(const std::vector<std::string>& arguments, const std::string& workingFolder = "",
                  const std::string& script = SourceScript) {
    // The first word is the program's own name, the second the script. The arguments follow as
    // separate words, so no shell splits a folder such as "Unreal Tournament".
    std::vector<std::string> words = {"bash", script};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    // These pointers lead into the strings of words, which must not be changed or extended from
    // here on.
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);

    int pipeEnds[2];
    // Close-on-exec drops both pipe ends when bash starts. The copies that dup2 makes do not
    // inherit the flag, so the script keeps its output and nothing else of the pipe.
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        // In the child, 126 means that the working folder could not be entered, and 127 below that
        // bash could not be started. It leaves with _exit so that it does not run the test
        // program's exit handlers or flush its buffered output a second time.
        if (!workingFolder.empty() && chdir(workingFolder.c_str()) != 0) _exit(126);
        dup2(pipeEnds[1], 1);
        // Both streams share one pipe, so Output holds messages and errors in the order they were
        // written.
        dup2(pipeEnds[1], 2);
        execvp("bash", argv.data());
        _exit(127);
    }
    // The parent's copy of the write end has to go before the loop reads, or read would wait for
    // ever for an end of file.
    close(pipeEnds[1]);
    TRun run;
    char buffer[4096];
    ssize_t count = 0;
    while ((count = read(pipeEnds[0], buffer, sizeof buffer)) > 0) run.Output.append(buffer, count);
    close(pipeEnds[0]);
    int status = 0;
    // Waits only after the output has been read to its end: a script that filled the pipe would
    // block, and the two would wait for each other.
    waitpid(pid, &status, 0);
    run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

class InstallRegistryTest : public ::testing::Test {
protected:
    // Members are initialised in this order, and the later ones use the earlier: FHome needs FDir,
    // and FStore, FData and FHomeEnv need FHome. Keep the order when adding one.
    TTempDir FDir;
    std::string FHome = FDir.File("home");
    std::string FStore = FHome + "/.config/trovask/registry.reg";
    std::string FData = FHome + "/.local/share";
    TEnvOverride FHomeEnv{"HOME", FHome};
    // With no value for this variable and the two XDG ones below, the script falls back on its
    // defaults under HOME, which are the paths in FStore and FData.
    TEnvOverride FRegistry{"TROVASK_REGISTRY", std::nullopt};
    TEnvOverride FConfig{"XDG_CONFIG_HOME", std::nullopt};
    TEnvOverride FDataEnv{"XDG_DATA_HOME", std::nullopt};
    // The name in quotes is the environment variable, the bare one a macro of the build with the
    // path of the helper program.
    TEnvOverride FRegset{"TROVASK_REGSET", TROVASK_REGSET};

    // A game folder with the game's Linux tool at tool (relative to it).
    static std::string MakeGame(const std::string& folder, const std::string& tool = "System/ucc-bin") {
        const std::string path = folder + "/" + tool;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        WriteFileBytes(path, "#!/bin/sh\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        // Gives back the folder so that a call can stand where the game's path is needed. Tests
        // also use this function for other executable files, such as wine or a launcher.
        return folder;
    }
    // The whole file as a first run writes it, with plain line feeds, a slash at the end of
    // InstalledPath and an empty PackageLocation. The game's path goes in unescaped, so it must
    // hold no quote or backslash.
    std::string Expected(const std::string& game) const {
        return "Windows Registry Editor Version 5.00\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\n"
               "\"InstalledPath\"=\"" +
               FData +
               "/trovask/\"\n"
               "\"PackageLocation\"=\"\"\n\n"
               "[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]\n"
               "\"Folder\"=\"" +
               game + "\"\n";
    }
};

TEST_F(InstallRegistryTest, WritesTheKeysOnceAndNeverOverwrites) {
    const std::string game = MakeGame(FDir.File("Unreal Tournament"));
    const TRun first = RunInstaller({"--game", game});
    EXPECT_EQ(first.ExitCode, 0) << first.Output;
    EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
    EXPECT_TRUE(std::filesystem::is_directory(FData + "/trovask"));
    EXPECT_NE(first.Output.find("Folder set to \"" + game + "\""), std::string::npos) << first.Output;

    // This folder has a proper tool as well, so it is passed over because the file already names a
    // game and not because it would be refused. The run still counts as a success.
    const std::string other = MakeGame(FDir.File("other"));
    const TRun second = RunInstaller({"--game", other});
    EXPECT_EQ(second.ExitCode, 0) << second.Output;
    EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
    EXPECT_NE(second.Output.find("Folder kept as \"" + game + "\""), std::string::npos) << second.Output;
    EXPECT_NE(second.Output.find("The game's folder stays " + game + ": the settings file names it already. To use " +
                                 other + " instead, run again with --game DIR --replace."),
              std::string::npos)
        << second.Output;
}

// --replace puts the folder named in place of the one the file holds, and
// keeps every other value; it needs a folder named, and one that will do.
TEST_F(InstallRegistryTest, ReplaceChangesTheGameFolderAndOnlyIt) {
    const std::string game = MakeGame(FDir.File("Unreal Tournament"));
    // The rest needs a file with a folder to replace, so the test stops here when the first run
    // fails.
    ASSERT_EQ(RunInstaller({"--game", game}).ExitCode, 0);
    const std::string other = MakeGame(FDir.File("other"));

    const TRun replaced = RunInstaller({"--game", other, "--replace"});
    EXPECT_EQ(replaced.ExitCode, 0) << replaced.Output;
    // Comparing the whole file shows that the other values kept their contents and their places.
    EXPECT_EQ(ReadFileBytes(FStore), Expected(other));
    EXPECT_NE(replaced.Output.find("Folder set to \"" + other + "\" (was \"" + game + "\")"), std::string::npos)
        << replaced.Output;
    EXPECT_NE(replaced.Output.find("InstalledPath kept as"), std::string::npos) << replaced.Output;

    // The options come in the other order here, and the folder is the one already stored, which is
    // reported as kept and not as set.
    const TRun again = RunInstaller({"--replace", "--game", other});
    EXPECT_EQ(again.ExitCode, 0) << again.Output;
    EXPECT_NE(again.Output.find("Folder kept as \"" + other + "\""), std::string::npos) << again.Output;

    // Status 2 marks a call that is wrong in itself. The empty folder below is named properly but
    // holds no tool, which gives status 1. Neither changes the file.
    const TRun unnamed = RunInstaller({"--replace"});
    EXPECT_EQ(unnamed.ExitCode, 2) << unnamed.Output;
    const std::string empty = FDir.File("empty");
    std::filesystem::create_directories(empty);
    const TRun refused = RunInstaller({"--game", empty, "--replace"});
    EXPECT_EQ(refused.ExitCode, 1) << refused.Output;
    EXPECT_EQ(ReadFileBytes(FStore), Expected(other));
}

// Installed, the helper lives in the package's private folder, off everyone's
// PATH: /usr/lib/trovask/ beside /usr/bin/, where the script finds it.
TEST_F(InstallRegistryTest, FindsItsHelperInThePackagesPrivateFolder) {
    // Stands for /usr, with the script in bin and its helper in lib/trovask, as the package
    // installs them.
    const std::string prefix = FDir.File("usr");
    std::filesystem::create_directories(prefix + "/bin");
    std::filesystem::create_directories(prefix + "/lib/trovask");
    std::filesystem::copy_file(SourceScript, prefix + "/bin/trovask-install-registry");
    std::filesystem::copy_file(TROVASK_REGSET, prefix + "/lib/trovask/trovask-regset");
    // The fixture's variable would lead the script straight to the built helper, and this test
    // would then say nothing about the private folder. The short PATH likewise leaves out the
    // folder with the copied helper.
    TEnvOverride noRegset{"TROVASK_REGSET", std::nullopt};
    TEnvOverride path{"PATH", "/usr/bin:/bin"};
    const std::string game = MakeGame(FDir.File("game"));
    const TRun run = RunInstaller({"--game", game}, FDir.Path().string(), prefix + "/bin/trovask-install-registry");
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
}

TEST_F(InstallRegistryTest, FindsTheGameInItsUsualPlaces) {
    const std::string store = FDir.File("nix/store/0a1b-ut1999-469d");
    struct TCase {
        std::string Game;
        bool NixLink = false; // the game is Nix's, its launcher linked into the user's profile
    };
    // Each is found without --game, and the path stored is the one written here. For Nix that is
    // the store folder, not the profile that leads to it.
    const TCase cases[] = {
        {FHome + "/.local/share/OldUnreal/UnrealTournament"},
        {FHome + "/.var/app/com.epicgames.ut99/data"},
        {store, true},
        {FHome + "/.steam/steam/steamapps/common/Unreal Tournament"},
        {FHome + "/Games/unreal-tournament-goty/drive_c/GOG Games/Unreal Tournament GOTY"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Game);
        // This removes the settings file too; otherwise its folder would be kept from the row
        // before and the search would not decide. The store lies outside the home and is removed
        // separately.
        std::filesystem::remove_all(FHome);
        std::filesystem::remove_all(FDir.File("nix"));
        const std::string game = MakeGame(c.Game);
        if (c.NixLink) {
            // Makes the launcher that the profile's link leads to; the tool itself is already in
            // System.
            MakeGame(store, "bin/ut1999");
            std::filesystem::create_directories(FHome + "/.nix-profile/bin");
            std::filesystem::create_symlink(store + "/bin/ut1999", FHome + "/.nix-profile/bin/ut1999");
        }
        const TRun run = RunInstaller({});
        EXPECT_EQ(run.ExitCode, 0) << run.Output;
        EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
    }
}

TEST_F(InstallRegistryTest, KeepsAHandEditedStoreAndWritesNothingWhenTheGameIsMissing) {
    std::filesystem::create_directories(FHome + "/.config/trovask");
    // An older header, carriage returns and a comment, none of which the script writes itself: a
    // file that was read and written anew would probably differ from these bytes.
    const std::string handWritten =
        "REGEDIT4\r\n; mine\r\n[HKEY_LOCAL_MACHINE\\Software\\Ostrelund\\Trovask]\r\n"
        "\"PackageLocation\"=\"/pkgs\"\r\n";
    WriteFileBytes(FStore, handWritten);
    // No game has been made anywhere in this home, and none is named, so the script must give up.
    const TRun run = RunInstaller({});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("run again with --game DIR"), std::string::npos) << run.Output;
    EXPECT_NE(run.Output.find("Nothing was written."), std::string::npos) << run.Output;
    EXPECT_EQ(run.Output.find("HKEY_"), std::string::npos) << run.Output;
    EXPECT_EQ(ReadFileBytes(FStore), handWritten);
    // Not even the data folder is made, so the search for the game has to come before every write.
    EXPECT_FALSE(std::filesystem::exists(FData + "/trovask"));
}

TEST_F(InstallRegistryTest, GameFolderOfAnEarlierRunIsKept) {
    // The folder is named in the file but never made: a stored value is kept without a game being
    // there.
    const std::string game = FDir.File("ut");
    std::filesystem::create_directories(FHome + "/.config/trovask");
    WriteFileBytes(FStore,
                   "Windows Registry Editor Version 5.00\n\n"
                   "[HKEY_LOCAL_MACHINE\\Software\\Unreal Technology\\Installed Apps\\UnrealTournament]\n"
                   "\"Folder\"=\"" +
                       game + "\"\n");
    const TRun run = RunInstaller({});
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_NE(run.Output.find("Folder kept as \"" + game + "\""), std::string::npos) << run.Output;
    // Values are handled one by one: InstalledPath is missing from the file and is added, while
    // Folder stays as it was.
    EXPECT_NE(run.Output.find("InstalledPath set to \"" + FData + "/trovask/\""), std::string::npos) << run.Output;
    EXPECT_TRUE(std::filesystem::is_directory(FData + "/trovask"));
}

using TArguments = std::vector<std::string>;

const char* const LinuxTools[] = {"System/ucc", "System64/ucc-bin-amd64", "SystemARM64/ucc-bin-arm64",
                                  "System/ucc-bin-x86", "System/ucc-bin"};

// The script takes a folder exactly when the program's rule runs its tool here.
TEST_F(InstallRegistryTest, TakesEveryLayoutThatTheProgramRunsHere) {
    // Five tools, each both named with --game and left to the search, make ten runs.
    for (const std::string tool : LinuxTools) {
        for (const bool given : {true, false}) {
            SCOPED_TRACE(tool + (given ? " with --game" : " in the usual place"));
            // A tool or a settings file left from the run before could otherwise decide this one.
            std::filesystem::remove_all(FHome);
            std::filesystem::remove_all(FDir.File("ut"));
            const std::string game = MakeGame(given ? FDir.File("ut") : FData + "/OldUnreal/UnrealTournament", tool);
            // The program's own rule, asked without Wine, says what to expect of the script. An
            // empty text means that the tool runs here.
            const std::string problem = GameFolderProblem(game, ThisMachine(), std::nullopt);
            // On x86-64 the answer is also fixed by hand: only the ARM64 tool is refused. This
            // catches a mistake that the rule and the script share; on other machines only their
            // agreement is checked.
            if (ThisMachine() == TMachine::X86_64) {
                EXPECT_EQ(problem.empty(), tool != "SystemARM64/ucc-bin-arm64");
            }
            const TRun run = RunInstaller(given ? TArguments{"--game", game} : TArguments{});
            if (problem.empty()) {
                EXPECT_EQ(run.ExitCode, 0) << run.Output;
                EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
            } else {
                EXPECT_EQ(run.ExitCode, 1) << run.Output;
                // The script has to give the reason in the same words as the program.
                EXPECT_NE(run.Output.find(problem), std::string::npos) << run.Output;
                EXPECT_FALSE(std::filesystem::exists(FStore));
            }
        }
    }
}

TEST_F(InstallRegistryTest, WindowsOnlyFolderIsTakenWithWineAndOtherwiseSaysWhatToInstall) {
    const std::string steam = FHome + "/.steam/steam/steamapps/common/Unreal Tournament";
    const std::string wineBin = FDir.File("wine-bin");
    // An executable file of this name in a folder on PATH is enough for the script to take Wine as
    // installed.
    MakeGame(wineBin, "wine");
    struct TCase {
        const char* What;
        std::string Game; // given with --game; empty: found in a usual place
        std::string Tool; // relative to the game folder
        bool Wine;
    };
    // The spellings UCC.exe, ucc.exe and Ucc.EXE differ on purpose: the tool's name counts in any
    // case, and the message must show it as it is on the disk.
    const TCase cases[] = {
        {"given", FDir.File("ut"), "System/UCC.exe", false},
        {"given, lower case", FDir.File("ut"), "System/ucc.exe", false},
        {"usual place", "", "System/Ucc.EXE", false},
        {"given, with Wine", FDir.File("ut"), "System/UCC.exe", true},
        {"usual place, with Wine", "", "System/UCC.exe", true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        std::filesystem::remove_all(FHome);
        std::filesystem::remove_all(FDir.File("ut"));
        const std::string game = c.Game.empty() ? steam : c.Game;
        // A Windows copy may also have a Linux-looking folder, but no Linux tool in it.
        std::filesystem::create_directories(game + "/System64");
        std::filesystem::create_directories(std::filesystem::path(game + "/" + c.Tool).parent_path());
        WriteFileBytes(game + "/" + c.Tool, "MZ");
        // PATH is set for the rows without Wine too, so that a wine elsewhere on the user's own
        // PATH does not count.
        TEnvOverride path("PATH", (c.Wine ? wineBin + ":" : std::string()) + "/usr/bin:/bin");
        const TRun run = RunInstaller(c.Game.empty() ? TArguments{} : TArguments{"--game", game});
        if (c.Wine) {
            EXPECT_EQ(run.ExitCode, 0) << run.Output;
            EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
            continue;
        }
        EXPECT_NE(run.ExitCode, 0) << run.Output;
        EXPECT_NE(run.Output.find(game + "/" + c.Tool +
                                  " is the game's Windows tool, and Wine, which runs it here, is "
                                  "not installed: install Wine (the package wine), or the game's Linux patch."),
                  std::string::npos)
            << run.Output;
        EXPECT_FALSE(std::filesystem::exists(FStore));
        EXPECT_FALSE(std::filesystem::exists(FData + "/trovask"));
    }
}

// --help says what the script does and succeeds; a wrong call gets the usage
// and exit status 2, as command-line programs do. Neither writes anything.
TEST_F(InstallRegistryTest, HelpSucceedsAndAWrongCallGetsTheUsage) {
    // A game is ready in a usual place, so a call that went on to install would write the settings
    // file. That the file is missing afterwards shows that each call stopped before.
    MakeGame(FData + "/OldUnreal/UnrealTournament");
    const struct {
        std::vector<std::string> Arguments;
        int ExitCode;
        const char* Says;
    } cases[] = {
        {{"--help"}, 0, "--game DIR  the game's folder"},
        {{"-h"}, 0, "--game DIR  the game's folder"},
        {{"--gmae", "/tmp"}, 2, "Try 'trovask-install-registry --help'"},
        {{"--game"}, 2, "Try 'trovask-install-registry --help'"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Arguments.front());
        const TRun run = RunInstaller(c.Arguments);
        EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Output;
        // Searching backwards from position 0 can match only at the very start, so the result is 0
        // exactly when the output begins with the usage line, for help and for errors alike.
        EXPECT_EQ(run.Output.rfind("usage: trovask-install-registry [--game DIR [--replace]]\n", 0), 0u) << run.Output;
        EXPECT_NE(run.Output.find(c.Says), std::string::npos) << run.Output;
        EXPECT_FALSE(std::filesystem::exists(FStore));
    }
}

TEST_F(InstallRegistryTest, MissingGivenFolderIsNamed) {
    const TRun run = RunInstaller({"--game", "/nonexistent/ut"});
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_NE(run.Output.find("No such folder: /nonexistent/ut\n"), std::string::npos) << run.Output;
    EXPECT_FALSE(std::filesystem::exists(FStore));
}

TEST_F(InstallRegistryTest, RelativeGameFolderIsReadWithoutCdPath) {
    const std::string game = MakeGame(FDir.File("Unreal Tournament"));
    // With CDPATH set, bash's cd may find a relative folder through it and then prints the path. A
    // script that captures the output of cd and pwd would get the folder twice.
    TEnvOverride cdPath("CDPATH", FDir.Path().string());
    const TRun run = RunInstaller({"--game", "Unreal Tournament"}, FDir.Path().string());
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    // The relative name is stored as the full path, so the setting does not depend on where the
    // script was run.
    EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
}

TEST_F(InstallRegistryTest, RelativeXdgDataHomeIsIgnored) {
    const std::string game = MakeGame(FDir.File("ut"));
    TEnvOverride dataHome("XDG_DATA_HOME", "data");
    // The script runs in the temporary folder, so a relative data would have been made there,
    // where the last check looks. The default under HOME is used instead.
    const TRun run = RunInstaller({"--game", game}, FDir.Path().string());
    EXPECT_EQ(run.ExitCode, 0) << run.Output;
    EXPECT_EQ(ReadFileBytes(FStore), Expected(game));
    EXPECT_FALSE(std::filesystem::exists(FDir.File("data")));
}

} // namespace
