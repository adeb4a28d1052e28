#include "cli/PackageReport.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// What a terminal shows on its last line after these bytes: a carriage return
// goes back to the line's start, other characters overwrite; a line feed starts a new line.
std::string ShownLine(const std::string& bytes) {
    std::string line;
    std::size_t column = 0;
    for (const char c : bytes) {
        if (c == '\r') {
            column = 0;
        } else if (c == '\n') {
            line.clear();
            column = 0;
        } else {
            if (column < line.size())
                line[column] = c;
            else
                line += c;
            ++column;
        }
    }
    return line.substr(0, line.find_last_not_of(' ') == std::string::npos ? 0 : line.find_last_not_of(' ') + 1);
}

TPackageResult Result(int index, int total, const std::string& package, TExportOutcome::TKind kind, int count) {
    TPackageResult result;
    result.Index = index;
    result.Total = total;
    result.Package = package;
    result.Outcome.Kind = kind;
    result.Outcome.ExportedCount = count;
    return result;
}

// Results and the progress share a terminal: each result line replaces the
// progress line whole, and no progress is left once the run has ended.
TEST(TextReport, ProgressLineGivesWayToEachResultOnATerminal) {
    std::ostringstream screen;
    TTextReport report(screen, &screen);
    report.Started(1, 2, "AVeryLongPackageName.u");
    EXPECT_EQ(ShownLine(screen.str()), "[1/2] AVeryLongPackageName.u: exporting... |");
    report.Finished(Result(1, 2, "AVeryLongPackageName.u", TExportOutcome::TKind::Exported, 12));
    report.Started(2, 2, "B.u");
    EXPECT_EQ(ShownLine(screen.str()), "[2/2] B.u: exporting... |");
    report.Finished(Result(2, 2, "B.u", TExportOutcome::TKind::NothingExported, 0));
    TRunResult run;
    run.Tally.Start(2);
    run.Tally.Count(TExportOutcome::TKind::Exported);
    run.Tally.Count(TExportOutcome::TKind::NothingExported);
    run.LogFile = "/logs/Trovask_0A1B2C3D.log";
    report.Ended(run);

    // Each line as the terminal keeps it once the next line begins.
    std::vector<std::string> lines;
    std::string pending;
    for (const char c : screen.str()) {
        pending += c;
        if (c == '\n') {
            lines.push_back(ShownLine(pending.substr(0, pending.size() - 1)));
            pending.clear();
        }
    }
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "[1/2] AVeryLongPackageName.u: Exported 12", "[2/2] B.u: Nothing exported",
                         "2 packages: 1 exported, 1 nothing exported", "Log: /logs/Trovask_0A1B2C3D.log"}));
    EXPECT_EQ(ShownLine(pending), "");
}

TEST(TextReport, WithoutATerminalOnlyResultsAreWritten) {
    std::ostringstream out;
    TTextReport report(out, nullptr);
    report.Started(1, 1, "A.u");
    report.Waiting();
    report.Finished(Result(1, 1, "A.u", TExportOutcome::TKind::Exported, 1));
    EXPECT_EQ(out.str(), "[1/1] A.u: Exported 1\n");
}

// The JSON lines stay whole on their stream; the progress goes to the terminal alone.
TEST(JsonReport, KeepsTheProgressOffItsLines) {
    std::ostringstream out, terminal;
    TJsonReport report(out, &terminal);
    report.Started(1, 1, "A.u");
    report.Finished(Result(1, 1, "A.u", TExportOutcome::TKind::Exported, 1));
    EXPECT_EQ(out.str().find('\r'), std::string::npos);
    EXPECT_EQ(out.str().rfind("{\"record\":\"package\"", 0), 0u) << out.str();
    EXPECT_NE(terminal.str().find("[1/1] A.u: exporting..."), std::string::npos);
    EXPECT_EQ(ShownLine(terminal.str()), "");
}

} // namespace
