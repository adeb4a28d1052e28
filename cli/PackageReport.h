#pragma once

#include <chrono>
#include <ostream>
#include <string>

#include "engine/ExportOutcome.h"
#include "engine/OutcomeTally.h"

// One package's export as the program reports it.
struct TPackageResult {
    int Index = 0; // counting from 1
    int Total = 0;
    std::string Package; // the file's name
    std::string File;    // its path, as the tool got it
    std::string Type;
    std::string Destination;
    TExportOutcome Outcome;
};

// What the whole run came to.
struct TRunResult {
    TOutcomeTally Tally; // the packages in the run and what each came to
    std::string Failure; // what ended the run early; empty when nothing did
    std::string LogFile; // empty when the run wrote no log
    int ExitCode = 0;
};

// Where the run's progress and results go, as they come.
class IPackageReport {
public:
    virtual ~IPackageReport() = default;
    virtual void Started(int index, int total, const std::string& package) = 0;
    // Called often while the tool runs.
    virtual void Waiting() = 0;
    virtual void Finished(const TPackageResult& result) = 0;
    virtual void Ended(const TRunResult& result) = 0;
};

// The line that shows on a terminal which package is under way and that the
// program is alive; each report line replaces it. Without a terminal it shows nothing.
class TProgressLine {
public:
    explicit TProgressLine(std::ostream* terminal) : FTerminal(terminal) {}
    void Show(const std::string& text);
    // Redraws the line with the next turn of its spinner, a few times a second.
    void Turn();
    void Clear();

private:
    void Draw();

    std::ostream* FTerminal;
    std::string FText;
    std::size_t FDrawnLength = 0;
    int FTurn = 0;
    std::chrono::steady_clock::time_point FLastDrawn;
};

// A report a line at a time on `out`, with the progress line on the terminal
// while a package is under way.
class TLineReport : public IPackageReport {
public:
    void Started(int index, int total, const std::string& package) override;
    void Waiting() override { FProgress.Turn(); }

protected:
    TLineReport(std::ostream& out, std::ostream* terminal) : FOut(out), FProgress(terminal) {}

    std::ostream& FOut;
    TProgressLine FProgress;
};

// For people: "[3/12] Botpack.u: Exported 112", then the summary and the log's name.
class TTextReport : public TLineReport {
public:
    TTextReport(std::ostream& out, std::ostream* terminal) : TLineReport(out, terminal) {}
    void Finished(const TPackageResult& result) override;
    void Ended(const TRunResult& result) override;
};

// For scripts: one JSON object a line, one per package and a summary at the end.
class TJsonReport : public TLineReport {
public:
    TJsonReport(std::ostream& out, std::ostream* terminal) : TLineReport(out, terminal) {}
    void Finished(const TPackageResult& result) override;
    void Ended(const TRunResult& result) override;
};

// "[3/12] Botpack.u"
std::string PackageLabel(int index, int total, const std::string& package);
// "exported", "nothing_exported", "failed", "stopped": the outcome's kind in the JSON lines.
std::string OutcomeKindName(TExportOutcome::TKind kind);
