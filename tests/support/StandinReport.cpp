/*
 * Sorts the report's lines into a struct by their prefix. Lines with other prefixes are ignored,
 * and of several cwd lines the last one counts.
 */
#include "tests/support/StandinReport.h"

#include <sstream>

#include "tests/support/TempDir.h"

TStandinReport ReadStandinReport(const std::string& file) {
    TStandinReport report;
    std::istringstream lines(ReadFileBytes(file));
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("cwd=", 0) == 0) report.Cwd = line.substr(4);
        if (line.rfind("arg=", 0) == 0) report.Args.push_back(line.substr(4));
        if (line.rfind("child=", 0) == 0)
            report.Children.push_back(static_cast<std::uint32_t>(std::stoul(line.substr(6))));
        if (line.rfind("fd=", 0) == 0) {
            const std::size_t blank = line.find(' ');
            const std::string target = line.substr(blank + 1);
            // "fd=3 /tmp/a b" is split at the first blank into key 3 and target "/tmp/a b".
            if (target != file) report.Fds[std::stoi(line.substr(3, blank - 3))] = target;
        }
    }
    return report;
}
