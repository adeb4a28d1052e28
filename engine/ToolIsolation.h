#pragma once

#include <string>
#include <vector>

// What a game's tool running beside others gets of its own: a private
// temporary folder holding copies of the game's ini files, in which the tool
// also writes its log. Several tools at once would otherwise share the log and
// the ini files, which each reads at its start and writes back whole at its
// exit: one could read another's half-written file and write that back over
// the user's settings. The folder and all in it go with the object.
class TToolIsolation {
public:
    // Makes the folder and copies the ini files the tool would read for
    // gameFolder (one that is missing is left out, as the tool then makes its
    // own). Throws EInOutError when the folder or a copy cannot be made.
    explicit TToolIsolation(const std::string& gameFolder);
    ~TToolIsolation();
    TToolIsolation(const TToolIsolation&) = delete;
    TToolIsolation& operator=(const TToolIsolation&) = delete;

    const std::string& Folder() const { return FFolder; }
    // The tool's switches naming the folder's files: -LOG=, -INI=, -USERINI=.
    // throughWine: the tool is the Windows build under Wine, which sees this
    // machine's root as drive Z:.
    std::vector<std::string> Switches(bool throughWine) const;

private:
    std::string FFolder;
};

// The ini files of the game's tool, by their file names.
extern const char* const GameIniFiles[2];

// Where the tool reads an ini file of the game in gameFolder: on Linux the
// user's copy the game's current patch keeps in ~/.utpg/System when there is
// one, else (and on Windows) the game's System folder.
std::string GameIniSource(const std::string& gameFolder, const std::string& iniName);
