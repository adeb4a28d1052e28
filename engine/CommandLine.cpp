/*
 * Reads command lines character by character, with one quoting rule for the program name and
 * another for the arguments. SplitCommandLine takes the name first and hands the rest to
 * SplitArguments, while FindProgramCandidate offers possible names to its caller's test.
 */
#include "engine/CommandLine.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Reads the program name at the start of the line; returns where the
// arguments begin (past the blank that ended the name).
std::size_t ReadProgramName(const std::string& line, std::string& name) {
    bool inQuotes = false;
    std::size_t i = 0;
    for (; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '"') {
            inQuotes = !inQuotes;
        } else if (!inQuotes && IsBlank(c)) {
            return i + 1;
        } else {
            name += c;
        }
    }
    // The name ran to the end of the line: the position equals its size, for which substr still
    // gives an empty text.
    return i;
}

} // namespace

std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && IsBlank(text[i])) ++i;
        // Blanks at the end add no argument, but a bare "" does add an empty one, since its quote
        // gets past this check.
        if (i == n) return arguments;

        std::string argument;
        bool inQuotes = false;
        while (i < n) {
            std::size_t backslashes = 0;
            while (i < n && text[i] == '\\') {
                ++backslashes;
                ++i;
            }
            if (i < n && text[i] == '"') {
                // Three backslashes and a quote give one backslash and a literal quote; four give
                // two backslashes, and the quote opens or closes a group.
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else if (inQuotes && i + 1 < n && text[i + 1] == '"') {
                    // Steps over the first quote of the pair; the shared step below takes the
                    // second, and the group stays open.
                    argument += '"';
                    ++i;
                } else {
                    inQuotes = !inQuotes;
                }
                ++i;
                continue;
            }
            // No quote follows, so these are literal; added before the break, they also survive at
            // an argument's end.
            argument.append(backslashes, '\\');
            if (i == n || (!inQuotes && IsBlank(text[i]))) break;
            argument += text[i++];
        }
        arguments.push_back(std::move(argument));
    }
}

std::vector<std::string> SplitCommandLine(const std::string& commandLine) {
    if (commandLine.empty()) return {};
    std::string program;
    const std::size_t rest = ReadProgramName(commandLine, program);
    std::vector<std::string> words{std::move(program)};
    for (std::string& argument : SplitArguments(commandLine.substr(rest)))
        words.push_back(std::move(argument));
    return words;
}

bool FindProgramCandidate(const std::string& commandLine, const TProgramCandidateAcceptor& accept) {
    if (!commandLine.empty() && commandLine.front() == '"') {
        std::string program;
        const std::size_t rest = ReadProgramName(commandLine, program);
        return accept(program, rest);
    }
    // One growing name, so that a line of n characters costs O(n) to walk.
    std::string program;
    for (std::size_t i = 0; i < commandLine.size(); ++i) {
        if (!IsBlank(commandLine[i])) continue;
        // Adds only what follows the last reading, its blank included: "C:\My App\x.exe -v" offers
        // "C:\My", then "C:\My App\x.exe".
        program.append(commandLine, program.size(), i - program.size());
        if (accept(program, i)) return true;
    }
    program.append(commandLine, program.size(), std::string::npos);
    return accept(program, commandLine.size());
}
