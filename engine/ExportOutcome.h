#pragma once

#include <cstddef>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "system/Process.h"

// What the export of one package came to, as its row's Result shows it.
struct TExportOutcome {
    // Each kind has its row in OutcomeKinds below, at its own place.
    enum class TKind { Exported, NothingExported, Failed, Stopped };
    TKind Kind = TKind::NothingExported;
    int ExportedCount = 0; // the tool's "Exported ..." lines
    int Warnings = 0;      // as the tool's closing count reports them, or the warnings it printed if more
    std::vector<std::string> WarningLines; // the warnings the tool printed, one a line
    std::string Reason;                    // Failed: the one reason the Result names
    std::string Details;                   // Failed: everything that tells of the failure, one fact a line

    bool Failed() const { return Kind == TKind::Failed; }
    // "Exported N" or "Nothing exported", then the warnings if any; "Failed: <reason>"; "Stopped".
    std::string Text() const;
    // The full account, for the Result's tooltip.
    std::string FullText() const;
};

// Each kind of outcome with the word the run's summary counts it by, in the
// summary's order, which is the kinds' own.
struct TOutcomeKindWord {
    TExportOutcome::TKind Kind;
    const char* Counted;
};
constexpr TOutcomeKindWord OutcomeKinds[] = {
    {TExportOutcome::TKind::Exported, "exported"},
    {TExportOutcome::TKind::NothingExported, "nothing exported"},
    {TExportOutcome::TKind::Failed, "failed"},
    {TExportOutcome::TKind::Stopped, "stopped"},
};
constexpr bool OutcomeKindsInOrder() {
    for (std::size_t place = 0; place < std::size(OutcomeKinds); ++place)
        if (static_cast<std::size_t>(OutcomeKinds[place].Kind) != place) return false;
    return true;
}
static_assert(OutcomeKindsInOrder(), "each kind's word sits at the kind's place");

// A failure before or instead of the tool's run (the tool did not start, or
// its destination could not be made).
TExportOutcome FailedOutcome(const std::string& reason);
// The user stopped the run while the tool exported this package.
TExportOutcome StoppedOutcome();

// Follows the tool's output line by line and tells, once the tool has ended,
// what the export came to. The game's tool exits with 0 for some failures
// (an unknown commandlet) and its exit code ignores the commandlet's own
// result, so the lines it printed count as much as how it ended.
class TExportClassifier {
public:
    // exportType: what the tool was asked to export, so that an exporter this
    // version of the tool lacks is named as such; empty when not known.
    explicit TExportClassifier(std::string exportType = "");
    void Line(const std::string& line);
    TExportOutcome Ended(const TProcessEnd& end) const;
    // Music: the files the tool said it exported to, as it named them, to be
    // named by their data. Other types keep none, so that memory stays bounded.
    const std::vector<std::string>& ExportedFiles() const { return FExportedFiles; }
    bool KeepsExportedFiles() const { return FKeepFiles; }

private:
    // The reason to name when the tool lacks the type's exporter; empty when it does not.
    std::string MissingExporter() const;

    std::string FExportType;
    bool FKeepFiles;
    int FExported = 0;
    int FWarnings = 0;
    std::vector<std::string> FWarningLines;
    std::vector<std::string> FExportedFiles;
    std::string FFirstFailure;
};

// How the tool ended, in words: "exit code 3", "ended by signal SIGSEGV (Segmentation fault)".
std::string DescribeEnd(const TProcessEnd& end);
