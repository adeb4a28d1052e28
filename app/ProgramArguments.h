#pragma once

#include <string>
#include <vector>

// The program's command line: `trovask [OPTION] [FILE|FOLDER]...`. Package
// files and folders are listed as "Add Folder..." and a drop list them;
// --help and --version print and end the program; any other option is refused.
struct TProgramArguments {
    enum class TAction { Run, ShowHelp, ShowVersion, Refuse };
    TAction Action = TAction::Run;
    std::vector<std::string> Paths; // Run: the files and folders named, as given
    std::string Refused;            // Refuse: the option not known
};

// Reads the arguments after the program's name. Qt takes its own options
// (single dash: -platform, -style, ...) when the application starts, which
// needs a display: before that, `qtOptionsLeft` leaves single-dash options
// unread, so that --help and --version work without a display; read again
// afterwards, what Qt left of them is refused. After "--" every argument is a path.
TProgramArguments ReadProgramArguments(const std::vector<std::string>& arguments, bool qtOptionsLeft);

// The one-line usage, the whole help text (ending in a line break), and the version line.
std::string UsageLine();
std::string HelpText();
std::string VersionText();
// What the program prints for a refused option, to its standard error.
std::string RefusalText(const std::string& option);

// The exit codes of a command line that ends the program at once.
constexpr int ExitShown = 0;   // --help, --version
constexpr int ExitRefused = 2; // an unknown option

// For a command line that ends the program at once: prints what it asks for
// (the help or version to standard output, a refusal to standard error) and
// returns true with the exit code. False for one that runs the program.
bool EndsAtOnce(const TProgramArguments& arguments, int& exitCode);

// The paths made absolute against the program's current folder, which the
// program moves later (the package dialog, the folder chooser).
std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths);
