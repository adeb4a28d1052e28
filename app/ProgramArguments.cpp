/*
 * Turns the argument list into one action with its paths or refused option, then carries that
 * action out. Reading has no side effects, so the same arguments can be read twice, before and
 * after Qt takes its own. EndsAtOnce does the printing and sets the exit code, and AbsolutePaths
 * prepares the paths of a run.
 */
#include "app/ProgramArguments.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

TProgramArguments ReadProgramArguments(const std::vector<std::string>& arguments, bool qtOptionsLeft) {
    TProgramArguments read;
    bool pathsOnly = false;
    for (const std::string& argument : arguments) {
        // The empty check must come before argument[0]. An empty argument and a lone "-" both
        // count as paths.
        if (pathsOnly || argument.empty() || argument[0] != '-' || argument == "-") {
            read.Paths.push_back(argument);
        } else if (argument == "--") {
            pathsOnly = true;
        } else if (argument == "--help" || argument == "-h") {
            // The first deciding option wins and drops the paths gathered so far: "--help --bogus"
            // shows the help, "--bogus --help" is refused.
            return {TProgramArguments::TAction::ShowHelp, {}, {}};
        } else if (argument == "--version") {
            return {TProgramArguments::TAction::ShowVersion, {}, {}};
        } else if (argument.compare(0, 2, "--") == 0 || !qtOptionsLeft) {
            // With qtOptionsLeft, "-style" matches no branch and is skipped, but a separate value
            // after it, as in "-style fusion", lands in Paths; main takes its paths from the
            // second reading only.
            return {TProgramArguments::TAction::Refuse, {}, argument};
        }
    }
    return read;
}

std::string UsageLine() { return "Usage: trovask [--help] [--version] [FILE|FOLDER]..."; }

std::string HelpText() {
    return UsageLine() +
           "\n"
           "Exports classes, sounds, textures, music and maps from Unreal Tournament packages\n"
           "through the game's own ucc batchexport.\n"
           "\n"
           "Each FILE (a package: .u, .utx, .uax, .umx or .unr) is listed for export with the\n"
           "type its kind gets; each FOLDER lists every package in it and in its subfolders.\n"
           "Other files are left out with a line on the Log page.\n"
           "\n"
           "  -h, --help     show this help and exit\n"
           "      --version  show the version and exit\n"
           "      --         every argument after it is a FILE or FOLDER\n"
           "\n"
           "Qt's own options (-platform, -style, ...) are accepted too.\n";
}

std::string VersionText() { return std::string("Trovask ") + TROVASK_VERSION + "\n"; }

std::string RefusalText(const std::string& option) {
    return "trovask: unknown option " + option + "\n" + UsageLine() + "\n";
}

bool EndsAtOnce(const TProgramArguments& arguments, int& exitCode) {
    switch (arguments.Action) {
        case TProgramArguments::TAction::Run:
            // exitCode stays untouched here.
            return false;
        case TProgramArguments::TAction::ShowHelp:
            std::fputs(HelpText().c_str(), stdout);
            exitCode = ExitShown;
            break;
        case TProgramArguments::TAction::ShowVersion:
            std::fputs(VersionText().c_str(), stdout);
            exitCode = ExitShown;
            break;
        case TProgramArguments::TAction::Refuse:
            std::fputs(RefusalText(arguments.Refused).c_str(), stderr);
            exitCode = ExitRefused;
            break;
    }
    std::fflush(stdout);
    return true;
}

std::vector<std::string> AbsolutePaths(const std::vector<std::string>& paths) {
    std::vector<std::string> absolute;
    for (const std::string& path : paths) {
        std::error_code error;
        const std::filesystem::path made = std::filesystem::absolute(path, error);
        // Normalising works on the text alone: from /home/x, "maps/../a.u" becomes "/home/x/a.u".
        // A path that cannot be made absolute is kept as given, so the result matches the input in
        // count and order.
        absolute.push_back(error ? path : made.lexically_normal().string());
    }
    return absolute;
}
