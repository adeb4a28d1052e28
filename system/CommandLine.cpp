#include "system/CommandLine.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// One argument as SplitArguments reads it back: bare when it holds no
// blank or quote (unless always quoted), else in quotes with each quote, and
// the backslashes before a quote or the closing one, escaped.
void AppendArgument(std::string& line, const std::string& argument, bool alwaysQuoted = false) {
    if (!alwaysQuoted && !argument.empty() && argument.find_first_of(" \t\n\v\"") == std::string::npos) {
        line += argument;
        return;
    }
    line += '"';
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        line.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        line += c;
    }
    line.append(2 * backslashes, '\\');
    line += '"';
}

} // namespace

std::vector<std::string> SplitArguments(const std::string& text) {
    std::vector<std::string> arguments;
    std::size_t i = 0;
    const std::size_t n = text.size();
    for (;;) {
        while (i < n && IsBlank(text[i])) ++i;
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
                argument.append(backslashes / 2, '\\');
                if (backslashes % 2 == 1) {
                    argument += '"';
                } else if (inQuotes && i + 1 < n && text[i + 1] == '"') {
                    argument += '"';
                    ++i;
                } else {
                    inQuotes = !inQuotes;
                }
                ++i;
                continue;
            }
            argument.append(backslashes, '\\');
            if (i == n || (!inQuotes && IsBlank(text[i]))) break;
            argument += text[i++];
        }
        arguments.push_back(std::move(argument));
    }
}

std::string QuotedArgument(const std::string& argument) {
    std::string quoted;
    AppendArgument(quoted, argument);
    return quoted;
}

std::string AlwaysQuotedArgument(const std::string& argument) {
    std::string quoted;
    AppendArgument(quoted, argument, true);
    return quoted;
}

std::string JoinCommandLine(const std::string& program, const std::vector<std::string>& arguments) {
    std::string line = '"' + program + '"';
    for (const std::string& argument : arguments) {
        line += ' ';
        AppendArgument(line, argument);
    }
    return line;
}
