/*
 * Turns the program's arguments into a TExportOptions and builds the --help text. One pass sorts
 * each argument into a package, an option with a value or a flag; the two lookups return a pointer
 * to what the option fills, so the storing itself stays in the loop. The type's name and the
 * number of jobs are checked only after that pass, once --help and --version have had their chance
 * to return. Input that cannot be accepted raises EUsageError.
 */
#include "cli/ExportOptions.h"

#include <optional>

#include "engine/ExportTypes.h"

namespace {

// The table's own spelling of a type given in any letter case.
std::string ExportTypeNamed(const std::string& given) {
    // Gathers the names passed over, so that a search without a match ends with the whole table
    // listed for the message.
    std::string known;
    for (const TExportType& type : ExportTypes) {
        if (LowerCase(type.Name) == LowerCase(given)) return type.Name;
        known += (known.empty() ? "" : ", ") + std::string(type.Name);
    }
    throw EUsageError("unknown export type '" + given + "' (known types: " + known + ")");
}

// The number of --jobs: a whole number from 1 on (more than the processors
// are as many as there are).
int JobsNamed(const std::string& given) {
    // A sign, a blank or a decimal point fails here.
    const bool digits = given.find_first_not_of("0123456789") == std::string::npos;
    // No such digit is found in "0" or "000", which is how zero is refused.
    const std::size_t first = given.find_first_not_of('0');
    if (!digits || first == std::string::npos) throw EUsageError("--jobs takes a whole number from 1 up, not '" + given + "'");
    // Leading zeros do not count: "0012" has first at 2 and gives 12. Seven digits or more give
    // 999999 without std::stoi, which would throw std::out_of_range on a number too big for an
    // int.
    return given.size() - first > 6 ? 999999 : std::stoi(given.substr(first));
}

// The options that take a value, and where it goes.
std::string* ValueOption(TExportOptions& options, std::string& jobs, const std::string& name) {
    if (name == "--type") return &options.Type;
    if (name == "--to") return &options.To;
    if (name == "--game") return &options.Game;
    if (name == "--log") return &options.Log;
    // The number stays text until all arguments are read, so of several --jobs only the last is
    // checked.
    if (name == "--jobs" || name == "-j") return &jobs;
    return nullptr;
}

// nullptr tells the parser that the name is no flag either.
bool* FlagOption(TExportOptions& options, const std::string& name) {
    if (name == "--json") return &options.Json;
    if (name == "--recursive" || name == "-r") return &options.Recursive;
    if (name == "--help" || name == "-h") return &options.Help;
    if (name == "--version") return &options.Version;
    return nullptr;
}

} // namespace

TExportOptions ParseExportOptions(const std::vector<std::string>& arguments) {
    TExportOptions options;
    std::string jobs;
    bool optionsEnded = false;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // A lone "-" and an empty argument are too short to be options and count as packages.
        if (optionsEnded || argument.size() < 2 || argument[0] != '-') {
            options.Packages.push_back(argument);
            continue;
        }
        // A second "--" does not get here: it is taken as a package above.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = argument.find('=');
        // Without a '=' this is the whole argument. "--to=a=b" splits at the first one, into
        // "--to" and "a=b".
        const std::string name = argument.substr(0, equals);
        if (std::string* value = ValueOption(options, jobs, name)) {
            // The value is the text after '=' or else the next argument, which is then used up
            // even if it begins with '-': "--to --json" stores "--json".
            std::optional<std::string> given;
            if (equals != std::string::npos)
                given = argument.substr(equals + 1);
            else if (i + 1 < arguments.size())
                given = arguments[++i];
            // An empty value is refused because an empty field means that the option was not
            // given.
            if (!given || given->empty()) throw EUsageError("option " + name + " needs a value");
            *value = *given;
        } else if (bool* flag = FlagOption(options, name); flag && equals == std::string::npos) {
            *flag = true;
        } else {
            // A flag with a value, such as "--json=1", ends here too.
            throw EUsageError("unknown option " + argument);
        }
    }
    // Before the checks below, so that --help works without a package or beside an unknown type.
    if (options.Help || options.Version) return options;
    if (!options.Type.empty()) options.Type = ExportTypeNamed(options.Type);
    if (!jobs.empty()) options.Jobs = JobsNamed(jobs);
    if (options.Packages.empty()) throw EUsageError("no package given");
    return options;
}

// The export types' names, after "one of: ", wrapped under the options' texts.
std::string TypeList() {
    // Sixteen blanks, the column where the options' texts begin in UsageText.
    const std::string indent(16, ' ');
    std::string text = indent + "one of:";
    // Where the current line begins in text; the distance from there to the end is the line's
    // length so far.
    std::size_t lineStart = 0;
    for (int i = 0; i < ExportTypeCount; ++i) {
        const std::string item = std::string(" ") + ExportTypes[i].Name + (i + 1 < ExportTypeCount ? "," : "");
        // The item's blank and comma count too: after 70 characters an item of 9 still fits, one
        // of 10 wraps.
        if (text.size() - lineStart + item.size() > 79) {
            text += "\n" + indent;
            lineStart = text.size() - indent.size();
            // The indent already separates the item, so its leading blank is dropped.
            text += item.substr(1);
        } else {
            text += item;
        }
    }
    return text + "\n";
}

// The exit statuses in the text repeat the constants of cli/ExportProgram.h, so the two must
// change together.
std::string UsageText() {
    return "Usage: trovask-export [OPTION]... PACKAGE|FOLDER...\n"
           "Exports each package with the game's own tool (ucc batchexport), as Trovask does,\n"
           "and writes the run's activity log. A folder stands for every package in it.\n"
           "\n"
           "  --type NAME   what to export, in any letter case (default: by the package's\n"
           "                kind, as Trovask's new rows get it);\n" +
           TypeList() +
           "  --to DIR      export into DIR/<package>/<class> (default: as Trovask would)\n"
           "  --game DIR    the game's folder (default: from Trovask's settings)\n"
           "  --log DIR     the folder for the activity log (default: Trovask's InstalledPath)\n"
           "  -r, --recursive  a folder's subfolders too\n"
           "  -j, --jobs N  export up to N packages at once, each tool with its own log and\n"
           "                ini copies (default: Trovask's \"Exports at Once\", 1 at first)\n"
           "  --json        one JSON object per package and a summary object, one per line\n"
           "  -h, --help    show this help and exit\n"
           "  --version     show the version and exit\n"
           "\n"
           "Exit status: 0 no package failed, 1 a package or the run failed,\n"
           "2 the command line was wrong, 130 stopped by Ctrl+C (SIGINT) or SIGTERM.\n";
}
