#include "settings/GameSearch.h"

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <system_error>

#include "settings/SmallFile.h"

namespace fs = std::filesystem;

namespace {

const char* const SteamGame = "/steamapps/common/Unreal Tournament";

// Steam's list of libraries is a few kilobytes; whatever else stands under
// its name is passed over, and the search goes on.
constexpr std::size_t MaxLibraryListBytes = 4 << 20;

std::string ReadLibraryList(const std::string& fileName) {
    return ReadSmallRegularFile(fileName, MaxLibraryListBytes).value_or(std::string());
}

// The quoted strings of a Valve KeyValues text, unescaped, in order.
std::vector<std::string> QuotedTokens(const std::string& text) {
    std::vector<std::string> tokens;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '"') continue;
        std::string token;
        for (++i; i < text.size() && text[i] != '"'; ++i) {
            if (text[i] == '\\' && i + 1 < text.size()) ++i;
            token += text[i];
        }
        tokens.push_back(token);
    }
    return tokens;
}

bool IsPathKey(const std::string& key) {
    return key.size() == 4 && std::tolower(static_cast<unsigned char>(key[0])) == 'p' &&
           std::tolower(static_cast<unsigned char>(key[1])) == 'a' &&
           std::tolower(static_cast<unsigned char>(key[2])) == 't' &&
           std::tolower(static_cast<unsigned char>(key[3])) == 'h';
}

void AddSteam(std::vector<std::string>& candidates, const std::string& steam) {
    candidates.push_back(steam + SteamGame);
    for (const std::string& library : SteamLibraryFolders(ReadLibraryList(steam + "/steamapps/libraryfolders.vdf")))
        candidates.push_back(library + SteamGame);
}

void AddFoldersIn(std::vector<std::string>& candidates, const std::string& folder) {
    std::error_code error;
    std::set<std::string> sorted;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end; entry.increment(error))
        if (entry->is_directory(error)) sorted.insert(entry->path().string());
    candidates.insert(candidates.end(), sorted.begin(), sorted.end());
}

bool HoldsSomethingOfTheGame(const std::string& folder) {
    std::error_code error;
    return fs::is_directory(folder + "/System", error) || fs::is_directory(folder + "/System64", error) ||
           fs::is_directory(folder + "/SystemARM64", error);
}

// The same folder under another name (a symbolic link, ~/.steam/steam) is one folder.
std::string Identity(const std::string& folder) {
    std::error_code error;
    const fs::path canonical = fs::canonical(folder, error);
    return error ? folder : canonical.string();
}

} // namespace

TSearchPlaces ThisUsersPlaces() {
    TSearchPlaces places;
    if (const char* home = std::getenv("HOME")) places.Home = home;
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    places.DataHome = dataHome && dataHome[0] == '/' ? dataHome
                      : places.Home.empty()          ? ""
                                                     : places.Home + "/.local/share";
    places.SharedGame = "/usr/local/games/ut";
    return places;
}

std::vector<std::string> SteamLibraryFolders(const std::string& vdfText) {
    const std::vector<std::string> tokens = QuotedTokens(vdfText);
    std::vector<std::string> libraries;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i)
        if (IsPathKey(tokens[i])) libraries.push_back(tokens[++i]);
    return libraries;
}

std::vector<std::string> GameFolderCandidates(const TSearchPlaces& places) {
    std::vector<std::string> candidates;
    const std::string oldUnreal = "/OldUnreal/UnrealTournament";
    if (!places.DataHome.empty()) candidates.push_back(places.DataHome + oldUnreal);
    if (!places.Home.empty()) candidates.push_back(places.Home + "/.local/share" + oldUnreal);
    if (!places.SharedGame.empty()) candidates.push_back(places.SharedGame);
    if (places.Home.empty()) return candidates;
    for (const char* steam :
         {"/.steam/steam", "/.local/share/Steam", "/.var/app/com.valvesoftware.Steam/.local/share/Steam"})
        AddSteam(candidates, places.Home + steam);
    AddFoldersIn(candidates, places.Home + "/Games/Heroic");
    return candidates;
}

TGameSearch SearchGames(const TSearchPlaces& places, TMachine machine, const std::optional<std::string>& wine) {
    TGameSearch search;
    std::set<std::string> seen;
    for (const std::string& candidate : GameFolderCandidates(places)) {
        std::error_code error;
        if (!fs::is_directory(candidate, error) || !seen.insert(Identity(candidate)).second) continue;
        const std::string problem = GameFolderProblem(candidate, machine, wine);
        if (problem.empty())
            search.Found.push_back(candidate);
        else if (HoldsSomethingOfTheGame(candidate))
            search.Refused.push_back(problem);
    }
    return search;
}
