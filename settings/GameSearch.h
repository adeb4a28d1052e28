#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/GameTool.h"

// Where a user's copies of the game may be: the folders the search starts from.
struct TSearchPlaces {
    std::string Home;          // the user's home folder; empty: none
    std::string DataHome;      // $XDG_DATA_HOME, or Home/.local/share
    std::string SharedGame;    // the system-wide install of the game's Linux installers
    std::string SystemProfile; // the Nix profile of the whole system; empty: none
};

// This user's places, from HOME and XDG_DATA_HOME (used when absolute),
// /usr/local/games/ut and NixOS's /run/current-system/sw.
TSearchPlaces ThisUsersPlaces();

// The folders that may hold the game, first found first: the OldUnreal
// installer's (DataHome, then Home/.local/share), the game's Flatpak's
// ~/.var/app/com.epicgames.ut99/data, the games that Nix's launchers
// (ut1999* in the bin folder of ~/.nix-profile, then of SystemProfile) lead
// to, the shared one, then in each Steam (native ~/.steam/steam and
// ~/.local/share/Steam, and the Flatpak's) its default library and the extra
// ones its steamapps/libraryfolders.vdf lists, then every folder in Heroic's
// default games folder ~/Games/Heroic, then the GOG copy in each Wine prefix
// of Lutris's default games folder, ~/Games/<prefix>/drive_c/GOG Games/Unreal
// Tournament GOTY.
std::vector<std::string> GameFolderCandidates(const TSearchPlaces& places);

// The libraries that a Steam libraryfolders.vdf text lists (its "path" values).
std::vector<std::string> SteamLibraryFolders(const std::string& vdfText);

struct TGameSearch {
    std::vector<std::string> Found;   // folders whose tool runs here, each once
    std::vector<std::string> Refused; // for folders that hold something of the game but will not do: why
};

// Each candidate that exists, checked by the tool's rule (GameFolderProblem).
TGameSearch SearchGames(const TSearchPlaces& places, TMachine machine, const std::optional<std::string>& wine);
