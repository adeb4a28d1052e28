/*
 * Writes the run's results as text or as one JSON object per line, with a progress line redrawn in
 * place on the terminal. Started shows that line; Finished and Ended clear it before they write,
 * so that a result does not land on top of it. Each report flushes its output, so a reader on a
 * pipe gets a result as soon as its package is done.
 */
#include "cli/PackageReport.h"

#include "cli/JsonText.h"

namespace {

// The least time between two turns of the spinner, however often Turn is called.
constexpr auto TurnInterval = std::chrono::milliseconds(200);
const char Spinner[] = {'|', '/', '-', '\\'};

} // namespace

std::string PackageLabel(int index, int total, const std::string& package) {
    return "[" + std::to_string(index) + "/" + std::to_string(total) + "] " + package;
}

// The run summary's word for the kind, its blanks made underscores.
std::string OutcomeKindName(TExportOutcome::TKind kind) {
    // The kind's value is the index, so OutcomeKinds must keep the order of the enumeration.
    std::string name = OutcomeKinds[static_cast<std::size_t>(kind)].Counted;
    for (char& c : name)
        if (c == ' ') c = '_';
    return name;
}

void TProgressLine::Show(const std::string& text) {
    FText = text;
    Draw();
}

void TProgressLine::Turn() {
    // Draw sets FLastDrawn for Show as well, so a new text also waits a full interval before its
    // first turn.
    if (!FTerminal || FText.empty() || std::chrono::steady_clock::now() - FLastDrawn < TurnInterval) return;
    ++FTurn;
    Draw();
}

// A carriage return and blanks over the old text: every console knows them.
void TProgressLine::Draw() {
    if (!FTerminal) return;
    // The 4 is the number of characters in Spinner.
    const std::string line = FText + " " + Spinner[FTurn % 4];
    *FTerminal << '\r' << line;
    // After a line of 30 characters, one of 24 gets 6 blanks to cover the rest, and is then
    // written again so that the cursor stops at its end.
    if (line.size() < FDrawnLength) *FTerminal << std::string(FDrawnLength - line.size(), ' ') << '\r' << line;
    FTerminal->flush();
    FDrawnLength = line.size();
    FLastDrawn = std::chrono::steady_clock::now();
}

void TProgressLine::Clear() {
    // Emptied even without a terminal; Turn then draws nothing until the next Show.
    FText.clear();
    if (!FTerminal || FDrawnLength == 0) return;
    *FTerminal << '\r' << std::string(FDrawnLength, ' ') << '\r';
    FTerminal->flush();
    // Makes a second Clear in a row write nothing.
    FDrawnLength = 0;
}

void TLineReport::Started(int index, int total, const std::string& package) {
    FProgress.Show(PackageLabel(index, total, package) + ": exporting...");
}

void TTextReport::Finished(const TPackageResult& result) {
    FProgress.Clear();
    FOut << PackageLabel(result.Index, result.Total, result.Package) << ": " << result.Outcome.Text() << '\n';
    FOut.flush();
}

void TTextReport::Ended(const TRunResult& result) {
    FProgress.Clear();
    // A run with an empty summary gets no blank line for it.
    if (const std::string summary = result.Tally.Summary(); !summary.empty()) FOut << summary << '\n';
    if (!result.LogFile.empty()) FOut << "Log: " << result.LogFile << '\n';
    FOut.flush();
}

void TJsonReport::Finished(const TPackageResult& result) {
    FProgress.Clear();
    const TExportOutcome& outcome = result.Outcome;
    // The outcome's name goes in without JsonString, so the words in OutcomeKinds must need no
    // escaping.
    FOut << "{\"record\":\"package\",\"index\":" << result.Index << ",\"total\":" << result.Total
         << ",\"package\":" << JsonString(result.Package) << ",\"file\":" << JsonString(result.File)
         << ",\"type\":" << JsonString(result.Type) << ",\"destination\":" << JsonString(result.Destination)
         << ",\"outcome\":\"" << OutcomeKindName(outcome.Kind) << "\",\"count\":" << outcome.ExportedCount
         << ",\"warnings\":" << outcome.Warnings << ",\"reason\":" << JsonString(outcome.Reason)
         << ",\"result\":" << JsonString(outcome.Text()) << "}\n";
    FOut.flush();
}

void TJsonReport::Ended(const TRunResult& result) {
    FProgress.Clear();
    FOut << "{\"record\":\"summary\",\"packages\":" << result.Tally.InScope();
    // One field for each entry of the table, with 0 for kinds that did not occur, so a kind added
    // there shows up here by itself.
    for (const TOutcomeKindWord& kind : OutcomeKinds)
        FOut << ",\"" << OutcomeKindName(kind.Kind) << "\":" << result.Tally.Counted(kind.Kind);
    // An empty failure or log is written as "", which keeps the fields the same in every summary.
    FOut << ",\"not_run\":" << result.Tally.NotRun() << ",\"failure\":" << JsonString(result.Failure)
         << ",\"log\":" << JsonString(result.LogFile) << ",\"exit_code\":" << result.ExitCode << "}\n";
    FOut.flush();
}
