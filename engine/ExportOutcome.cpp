/*
 * Turns the lines the game's tool prints, and the way its process ended, into one outcome for a
 * package, and words that outcome for people. The classifier takes the output through Line, which
 * counts exports and remembers warnings and the first failure; Ended is called after the last line
 * and weighs these against the process's end. StoppedOutcome and FailedOutcome make outcomes
 * without any output to judge.
 */
#include "engine/ExportOutcome.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include "engine/ExportTypes.h"

namespace {

// Searching backwards from position 0 can match only at the start, so the rest of the text is not
// scanned.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool Contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

std::string TrimmedRight(const std::string& text) {
    const auto end = text.find_last_not_of(" \t\r\n");
    return end == std::string::npos ? std::string() : text.substr(0, end + 1);
}

const char* const ExportedPrefix = "Exported ";
const char* const ExportedTo = " to ";
const char* const CantExportPrefix = "Can't export ";

// "Exported <Class> <package>.<object> to <file>"
bool IsExportedLine(const std::string& line) { return StartsWith(line, ExportedPrefix) && Contains(line, ExportedTo); }

// The forms in which the game's tool reports that a package, or an object
// of it, did not export.
bool IsFailureLine(const std::string& line) {
    // These may stand anywhere in the line; the forms below must begin it.
    for (const char* part :
         {"Failed loading package", "Can't find file", "General protection fault!", "Assertion failed",
          "Exiting due to error", "Failed to make directory", "Failed to find object"})
        if (Contains(line, part)) return true;
    return StartsWith(line, "History:") || StartsWith(line, "Failure - ") || StartsWith(line, CantExportPrefix) ||
           StartsWith(line, "Unable to export ") || (StartsWith(line, "Commandlet ") && Contains(line, " not found"));
}

// What the tool notes without failing: a class whose source was stripped exports empty.
bool IsWarningLine(const std::string& line) { return Contains(line, "appears to be a source-stripped class"); }

// The closing count: "Success - 0 error(s), N warning(s)" (or "Failure - ...").
bool ReadWarningCount(const std::string& line, int& warnings) {
    // On every false return the caller's count is left as it was, so Line can pass its running
    // count with any line.
    if (!StartsWith(line, "Success - ") && !StartsWith(line, "Failure - ")) return false;
    const auto comma = line.find("error(s), ");
    if (comma == std::string::npos) return false;
    // The 10 is the length of "error(s), ": in "Success - 0 error(s), 3 warning(s)" the number is
    // read from the 3 and must stop right before " warning".
    const char* start = line.c_str() + comma + 10;
    char* end = nullptr;
    const long count = std::strtol(start, &end, 10);
    if (end == start || !StartsWith(end, " warning")) return false;
    warnings = static_cast<int>(count);
    return true;
}

std::string Plural(int count, const char* one, const char* many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

} // namespace

std::string TExportOutcome::Text() const {
    std::string text;
    switch (Kind) {
        case TKind::Exported:
            text = "Exported " + std::to_string(ExportedCount);
            break;
        case TKind::NothingExported:
            text = "Nothing exported";
            break;
        case TKind::Failed:
            return "Failed: " + Reason; // the warnings are in the full text
        case TKind::Stopped:
            return "Stopped";
    }
    // Only the two kinds that did not return above get here, as in "Exported 112, 1 warning".
    if (Warnings > 0) text += ", " + Plural(Warnings, "warning", "warnings");
    return text;
}

std::string TExportOutcome::FullText() const {
    std::string text = Text();
    if (Failed()) {
        // A failure's one-line text is replaced by the details, and the counts that Text leaves
        // out follow on lines of their own.
        text = "Failed:\n" + Details;
        if (ExportedCount > 0) text += "\n" + Plural(ExportedCount, "object exported", "objects exported");
        if (Warnings > 0) text += "\n" + Plural(Warnings, "warning", "warnings");
    }
    for (const std::string& warning : WarningLines) text += "\n" + warning;
    return text;
}

TExportOutcome StoppedOutcome() {
    TExportOutcome outcome;
    outcome.Kind = TExportOutcome::TKind::Stopped;
    return outcome;
}

TExportOutcome FailedOutcome(const std::string& reason) {
    TExportOutcome outcome;
    outcome.Kind = TExportOutcome::TKind::Failed;
    outcome.Reason = reason;
    // FullText prints the details and not the reason, so both must be set.
    outcome.Details = reason;
    return outcome;
}

// FKeepFiles is worked out from FExportType because the parameter has been moved from by then;
// FExportType must therefore stay declared before it in the class.
TExportClassifier::TExportClassifier(std::string exportType)
    : FExportType(std::move(exportType)), FKeepFiles(LowerCase(ToolClassFor(FExportType)) == "music") {}

void TExportClassifier::Line(const std::string& line) {
    if (IsExportedLine(line)) {
        ++FExported;
        if (FKeepFiles)
            FExportedFiles.push_back(TrimmedRight(line.substr(line.find(ExportedTo) + std::strlen(ExportedTo))));
        // An exported line is judged no further, so an object or path that happens to contain a
        // failure's words does not fail the package.
        return;
    }
    // The result is not needed: a line without a closing count changes nothing, and a "Failure - "
    // line must still reach the failure check below.
    ReadWarningCount(line, FWarnings);
    if (IsWarningLine(line)) FWarningLines.push_back(TrimmedRight(line));
    // Only the first failure is kept, so a closing "Failure - " line does not hide the more
    // telling one before it.
    if (FFirstFailure.empty() && IsFailureLine(line)) FFirstFailure = TrimmedRight(line);
}

// A tool without the type's exporter fails on the first object it tries.
std::string TExportClassifier::MissingExporter() const {
    const TExportType* type = FindExportType(FExportType);
    // An empty SincePatch names no patch to advise, and a single exported object shows that the
    // exporter is there. An empty result means that the tool's version is not to blame.
    if (!type || !*type->SincePatch || FExported > 0 || !StartsWith(FFirstFailure, CantExportPrefix)) return {};
    return std::string("this version of the game's tool cannot export ") + type->Name + "; the game's patch " +
           type->SincePatch + " and later can";
}

// The reason named is the strongest sign: a signal, then what the tool said,
// then its exit code. The details keep each of them.
TExportOutcome TExportClassifier::Ended(const TProcessEnd& end) const {
    TExportOutcome outcome;
    outcome.ExportedCount = FExported;
    // The closing count covers more than the lines collected here, but is absent when the tool
    // dies early: a count of 3 with one collected line gives 3, no count with one line gives 1.
    outcome.Warnings = std::max(FWarnings, static_cast<int>(FWarningLines.size()));
    outcome.WarningLines = FWarningLines;
    const bool abnormalEnd = end.Kind == TProcessEnd::TKind::Signalled || end.ExitCode != 0;
    // A failure line fails the package even when the tool exits with 0, and so does a nonzero code
    // without any such line.
    if (!abnormalEnd && FFirstFailure.empty()) {
        outcome.Kind = FExported > 0 ? TExportOutcome::TKind::Exported : TExportOutcome::TKind::NothingExported;
        return outcome;
    }
    outcome.Kind = TExportOutcome::TKind::Failed;
    const std::string endText = DescribeEnd(end);
    if (end.Kind == TProcessEnd::TKind::Signalled) {
        outcome.Reason = endText;
        outcome.Details = endText + (FFirstFailure.empty() ? "" : "\n" + FFirstFailure);
    } else if (const std::string missing = MissingExporter(); !missing.empty()) {
        // Tested before the plain failure, because it too rests on the first failure line and
        // would otherwise never be reached.
        outcome.Reason = missing;
        outcome.Details = missing + "\n" + FFirstFailure + "\n" + endText;
    } else if (!FFirstFailure.empty()) {
        outcome.Reason = FFirstFailure;
        outcome.Details = FFirstFailure + "\n" + endText;
    } else {
        outcome.Reason = endText;
        outcome.Details = endText;
    }
    return outcome;
}

// Windows' failure codes (0xC0000005, an access violation) read best in hexadecimal.
std::string DescribeEnd(const TProcessEnd& end) {
    if (end.Kind == TProcessEnd::TKind::Signalled) return "ended by signal " + SignalName(end.Signal);
    // Code 1 reads "exit code 1", while 0xC0000005 is past the limit and keeps its eight
    // hexadecimal digits, which with "0x" and the ending null take 11 of the 16 characters.
    if (end.ExitCode < 0xC0000000u) return "exit code " + std::to_string(end.ExitCode);
    char hex[16];
    std::snprintf(hex, sizeof hex, "0x%08X", static_cast<unsigned>(end.ExitCode));
    return std::string("exit code ") + hex;
}
