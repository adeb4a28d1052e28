// The installer script's helper: finds and checks the game's folder by the
// program's own rule and writes the settings file through the program's own
// code, so that the script and the program never disagree.
//
//   trovask-regset find-game        print each game folder found, one a line; why others
//                                   will not do goes to standard error; exit 1 when none
//   trovask-regset check-game DIR   exit 0 when the game's tool runs from DIR; else say why, exit 1
//   trovask-regset setup [DIR]      write the settings (DIR: the game's folder; without it the file
//                                   must name one already) all at once, keeping every value that
//                                   exists, and print the file and each value
//   trovask-regset setup --replace DIR   the same, but the game's Folder becomes DIR
#include <iostream>
#include <string>

#include "engine/GameTool.h"
#include "settings/GameSearch.h"
#include "settings/InstallationSetup.h"
#include "settings/RegFileStoreIO.h"
#include "system/InheritedState.h"

namespace {

constexpr int NotFound = 1;
constexpr int Usage = 2;
constexpr int Failed = 3;

int ShowUsage() {
    std::cerr << "usage: trovask-regset find-game\n"
                 "       trovask-regset check-game DIR\n"
                 "       trovask-regset setup [DIR]\n"
                 "       trovask-regset setup --replace DIR\n";
    return Usage;
}

int FindGame() {
    const TGameSearch search = SearchGames(ThisUsersPlaces(), ThisMachine(), FindWine());
    for (const std::string& refused : search.Refused) std::cerr << "Not used: " << refused << "\n";
    for (const std::string& found : search.Found) std::cout << found << "\n";
    return search.Found.empty() ? NotFound : 0;
}

int CheckGame(const std::string& folder) {
    const std::string problem = GameFolderProblem(folder, ThisMachine(), FindWine());
    if (problem.empty()) return 0;
    std::cerr << problem << "\n";
    return NotFound;
}

int Setup(const std::string& gameFolder, TSetupMode mode) {
    const std::string fileName = DefaultStoreFileName();
    const std::vector<TSetupValue> values =
        WriteSetup(fileName, SetupInstalledPath(ThisUsersPlaces()), gameFolder, mode);
    std::cout << "Settings file: " << fileName << "\n";
    for (const TSetupValue& value : values) {
        std::cout << "  " << value.Name << (value.Set ? " set to \"" : " kept as \"") << value.Text << "\"";
        if (!value.Was.empty()) std::cout << " (was \"" << value.Was << "\")";
        std::cout << "\n";
    }
    // A folder asked for but not taken is no silent matter.
    const TSetupValue& game = values.back();
    if (!gameFolder.empty() && !game.Set && game.Text != gameFolder)
        std::cerr << "The game's folder stays " << game.Text << ": the settings file names it already. To use "
                  << gameFolder << " instead, run again with --game DIR --replace.\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    ResetInheritedState(); // a relative HOME would end up in the settings file as it stands
    const std::string command = argc > 1 ? argv[1] : "";
    try {
        if (command == "find-game" && argc == 2) return FindGame();
        if (command == "check-game" && argc == 3) return CheckGame(argv[2]);
        if (command == "setup" && argc == 4 && std::string(argv[2]) == "--replace")
            return Setup(argv[3], TSetupMode::ReplaceGameFolder);
        if (command == "setup" && argc <= 3) return Setup(argc == 3 ? argv[2] : "", TSetupMode::KeepValues);
        return ShowUsage();
    } catch (const std::exception& failure) {
        std::cerr << "trovask-regset: " << failure.what() << "\n";
        return Failed;
    }
}
