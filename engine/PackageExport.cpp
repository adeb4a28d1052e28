#include "engine/PackageExport.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Activity.h"
#include "engine/ActivityLog.h"
#include "engine/ExportTypes.h"
#include "engine/Installation.h"
#include "engine/RunControl.h"
#include "engine/SongNames.h"
#include "engine/ToolIsolation.h"
#include "system/CaptureFile.h"
#include "system/CommandLine.h"
#include "system/Exception.h"
#include "system/Process.h"
#include "system/TextFile.h"

namespace {

const char* const Rule = "=================";
constexpr std::uint32_t KeepAliveSliceMs = 50;
// The tool's output goes into the log in pieces of about this many bytes, so
// that memory stays bounded whatever its size and the log is opened once a piece.
constexpr std::size_t OutputPieceBytes = 1 << 20;
// What a package exported beside others keeps of its lines in memory until
// its turn in the log; more goes into a file.
constexpr std::size_t KeptInMemoryBytes = 64 << 10;

// Where one export's lines go: straight into the run's log, or kept until
// the package's turn in it.
class IExportLines {
public:
    virtual ~IExportLines() = default;
    virtual void Write(const std::vector<std::string>& lines) = 0;
};

class TRunLogLines : public IExportLines {
public:
    explicit TRunLogLines(TActivity& activity) : FActivity(activity) {}
    void Write(const std::vector<std::string>& lines) override { FActivity.WriteActivities(lines); }

private:
    TActivity& FActivity;
};

// Copies every line the reader gives into lines, in pieces of about
// OutputPieceBytes, closing after the last line in the last piece; onLine
// sees each line first.
template <typename TOnLine>
void CopyInPieces(TTextReader& reader, IExportLines& lines, TOnLine onLine, const std::vector<std::string>& closing) {
    // The piece's strings are kept from piece to piece and swapped with the
    // line read, so that reading a line reuses their room instead of allocating.
    std::vector<std::string> piece;
    std::size_t used = 0;
    std::size_t pieceBytes = 0;
    std::string line;
    while (reader.ReadLine(line)) {
        onLine(line);
        pieceBytes += line.size() + 2;
        if (used == piece.size()) piece.emplace_back();
        piece[used++].swap(line);
        if (pieceBytes >= OutputPieceBytes) {
            piece.resize(used);
            lines.Write(piece);
            used = 0;
            pieceBytes = 0;
        }
    }
    piece.resize(used);
    piece.insert(piece.end(), closing.begin(), closing.end());
    if (!piece.empty()) lines.Write(piece);
}

// Copies the tool's output (a NUL ends it) into the log between rules, read
// back through the capture's own handle, a piece at a time; the classifier
// follows every line.
void LogCapturedOutput(TCaptureFile& capture, IExportLines& lines, TExportClassifier& classifier) {
    lines.Write({"ucc output:", Rule});
    std::optional<TTextReader> reader;
    try {
        reader.emplace(capture.TakeReader(), '\0');
    } catch (const EInOutError&) {
        throw EInOutError("Cannot open file " + capture.FileName());
    }
    CopyInPieces(*reader, lines, [&](const std::string& line) { classifier.Line(line); }, {Rule});
}

// The tool's destination, made with its parents before the tool runs: the
// game's tool resolves a folder it makes itself against another folder than
// the one it was given (on Linux the user's home). A relative one is taken
// against the tool's working folder. Returns the folder and the topmost of
// those it made (empty when the folder was there).
std::pair<std::filesystem::path, std::filesystem::path> MakeDestination(const std::string& folder,
                                                                        const std::string& workingFolder) {
    std::filesystem::path path(folder);
    if (path.is_relative() && !workingFolder.empty()) path = std::filesystem::path(workingFolder) / path;
    std::error_code error;
    std::filesystem::path topmost;
    for (std::filesystem::path missing = path; !missing.empty() && !std::filesystem::exists(missing, error);
         missing = missing.parent_path()) {
        topmost = missing;
        if (missing == missing.parent_path()) break;
    }
    std::filesystem::create_directories(path, error);
    if (error) throw EInOutError("Unable to create the folder " + folder + ": " + error.message());
    return {path, topmost};
}

// Removes the folders made for a package whose export failed, deepest first,
// as far as they are empty.
// Tidying only: without the memory for it (the failure may be that), the folders stay.
void RemoveEmptyDestination(const std::pair<std::filesystem::path, std::filesystem::path>& made) noexcept {
    if (made.second.empty()) return;
    try {
        std::error_code error;
        std::filesystem::path folder = made.first;
        while (std::filesystem::remove(folder, error) && folder != made.second) folder = folder.parent_path();
    } catch (const std::bad_alloc&) {
    }
}

// The command line after the tool's name: the package, the tool's class and
// extension for the export type, the destination. The destination always stands in
// quotes; the package, a full path, is quoted only when it needs it (a blank
// in a folder's name), so that it stays one argument. Both are escaped by the
// splitting rules, so that a quote in a name or a backslash before the
// closing quote (a drive's root, X:\) reaches the tool as it stands.
std::string ComposeExportArguments(const std::string& package, const std::string& exportType,
                                   const std::string& destination) {
    return "batchexport " + QuotedArgument(package) + " " + ToolClassFor(exportType) + " " + ExtensionFor(exportType) +
           " " + AlwaysQuotedArgument(destination);
}

// How a wait for a child came to its end.
enum class TWaitEnd { Ended, Stopped, TimedOut };

// Waits for the process in short slices, keeping the window alive between
// them; a stop asked for meanwhile, or the time limit (PROCESS_INFINITE:
// none), ends it with all it started.
TWaitEnd WaitKeepingAlive(TProcess& process, IRunControl& control, std::uint32_t limitMs) {
    using TClock = std::chrono::steady_clock;
    const auto start = TClock::now();
    while (!process.WaitFor(KeepAliveSliceMs)) {
        control.KeepAlive();
        const bool stop = control.StopRequested();
        if (!stop && (limitMs == PROCESS_INFINITE || TClock::now() - start < std::chrono::milliseconds(limitMs)))
            continue;
        // A stop that comes after the process has ended (a question answered
        // late) leaves it its real end.
        if (process.WaitFor(0)) break;
        process.Stop();
        return stop ? TWaitEnd::Stopped : TWaitEnd::TimedOut;
    }
    return TWaitEnd::Ended;
}

// One run of the game's tool for one package: the capture file, the command
// line in the log, the tool started, waited for and stopped, and its output
// in the log with what it came to. Every failure ends in the log and the outcome.
class TToolExport {
public:
    // startWine: starts Wine's session for a tool run through Wine; false
    // when the run was stopped meanwhile.
    using TStartWine = std::function<bool(const TToolStart&)>;
    TToolExport(const TInstallation& installation, TMachine machine, const std::optional<std::string>& wine,
                TStartWine startWine, IExportLines& lines)
        : FInstallation(installation), FMachine(machine), FWine(wine), FStartWine(std::move(startWine)),
          FLines(lines) {}

    // False when the tool did not start; Finish then tells why. isolation:
    // the tool's own files, named by switches after the command's words.
    bool Start(const std::string& package, const std::string& exportType, const std::string& destination,
               const std::string& workingFolder, const TToolIsolation* isolation);
    bool WaitFor(std::uint32_t timeoutMs);
    // Waits for the tool's end without limit, keeping the window alive, and
    // stops it when the run is to end.
    void WaitKeepingAlive(IRunControl& control);
    // Stops a tool that still runs; one that has ended keeps its real end.
    void Stop();
    // Once ended: its output logged, what the export came to. The folders
    // made for a package that failed go again, as far as they are empty.
    TExportOutcome Finish();

private:
    template <typename TStep>
    bool Guarded(TStep step);
    TExportOutcome Outcome();

    const TInstallation& FInstallation;
    const TMachine FMachine;
    const std::optional<std::string>& FWine;
    const TStartWine FStartWine;
    IExportLines& FLines;
    // Declared in this order so that leaving destroys the process (ending a tool
    // that still runs) before the capture file's handle is closed and the file deleted.
    TCaptureFile FCapture;
    TProcess FProcess;
    std::optional<TExportOutcome> FFailure; // what the export came to without the tool's end
    bool FStopped = false;
    // What Finish needs of the start: the export type, the tool's destination and working folder.
    std::string FExportType;
    std::string FDestination;
    std::string FWorkingFolder;
    std::pair<std::filesystem::path, std::filesystem::path> FMade; // see MakeDestination
};

// Runs a step; a failure of the platform's ends in the log and becomes the outcome.
template <typename TStep>
bool TToolExport::Guarded(TStep step) {
    try {
        step();
        return true;
    } catch (const Exception& error) {
        FLines.Write({"- Error occured: " + error.Message()});
        FFailure = FailedOutcome(error.Message());
    } catch (const std::bad_alloc&) {
        // Lack of memory is one of the platform's failures; it is reported like the others.
        FLines.Write({"- Error occured: Out of memory"});
        FFailure = FailedOutcome("Out of memory");
    }
    return false;
}

bool TToolExport::Start(const std::string& package, const std::string& exportType, const std::string& destination,
                        const std::string& workingFolder, const TToolIsolation* isolation) {
    try {
        if (!FCapture.Make(FInstallation.FInstalledPath) || !FCapture.Open()) {
            FFailure = FailedOutcome("no capture file could be made in " + FInstallation.FInstalledPath);
            return false;
        }
    } catch (const EInOutError& error) {
        FLines.Write({"- Error occured: " + error.Message()});
        FFailure = FailedOutcome(error.Message());
        return false;
    }

    // Which file runs for the tool's name is the rule's; a failure of the rule
    // is reported after the command line, as a failure to start.
    std::optional<TToolStart> tool;
    std::exception_ptr toolFailure;
    try {
        tool = GameToolStart(FInstallation.FGameFolder, FMachine, FWine);
    } catch (...) {
        toolFailure = std::current_exception();
    }
    const std::string exportArguments = ComposeExportArguments(package, exportType, destination);
    std::string switches;
    if (isolation)
        for (const std::string& item : isolation->Switches(tool && tool->ThroughWine))
            switches += " " + QuotedArgument(item);
    FLines.Write({"", "Command Line:", "  " + GameToolName(FInstallation.FGameFolder) + " " + exportArguments + switches});

    return Guarded([&] {
        if (toolFailure) std::rethrow_exception(toolFailure);
        // The tool gets the arguments of the logged line as Windows reads
        // them, on every platform.
        const std::vector<std::string> words = SplitArguments(exportArguments);
        FExportType = exportType;
        FDestination = words.back();
        FWorkingFolder = workingFolder;
        FMade = MakeDestination(FDestination, workingFolder);
        if (tool->ThroughWine && !FStartWine(*tool)) {
            FFailure = StoppedOutcome();
            return;
        }
        std::vector<std::string> arguments = tool->Arguments;
        arguments.insert(arguments.end(), words.begin(), words.end());
        if (!switches.empty()) {
            const std::vector<std::string> switchWords = SplitArguments(switches);
            arguments.insert(arguments.end(), switchWords.begin(), switchWords.end());
        }
        FProcess.SetProgram(tool->Program);
        FProcess.SetArguments(arguments);
        FProcess.SetWorkingFolder(workingFolder);
        FProcess.SetEnvironment(tool->Environment);
        FProcess.SetTerminateOnFree(true);
        FProcess.SetStdOutput(FCapture.Handle());
        FProcess.SetStdError(FCapture.Handle());
        FProcess.SetInheritHandles(true);
        FProcess.Execute();
    }) && !FFailure;
}

bool TToolExport::WaitFor(std::uint32_t timeoutMs) {
    if (FFailure) return true;
    bool ended = true;
    Guarded([&] { ended = FProcess.WaitFor(timeoutMs); });
    return ended;
}

void TToolExport::WaitKeepingAlive(IRunControl& control) {
    if (FFailure) return;
    Guarded([&] { FStopped = ::WaitKeepingAlive(FProcess, control, PROCESS_INFINITE) == TWaitEnd::Stopped; });
}

void TToolExport::Stop() {
    if (FFailure || FStopped) return;
    Guarded([&] {
        if (FProcess.WaitFor(0)) return;
        FProcess.Stop();
        FStopped = true;
    });
}

TExportOutcome TToolExport::Finish() {
    const TExportOutcome outcome = Outcome();
    if (outcome.Failed()) RemoveEmptyDestination(FMade);
    return outcome;
}

TExportOutcome TToolExport::Outcome() {
    if (FFailure) return *FFailure;
    TExportOutcome outcome;
    if (!Guarded([&] {
            const TProcessEnd end = FProcess.HowItEnded();
            FCapture.CloseHandle();
            TExportClassifier classifier(FExportType);
            try {
                LogCapturedOutput(FCapture, FLines, classifier);
            } catch (const EInOutError& error) {
                // A stopped package stays "Stopped", whatever still holds its output.
                if (!FStopped) throw;
                FLines.Write({"- Error occured: " + error.Message()});
            }
            // The run says once that it was stopped; the signal that stopped the tool is no crash.
            if (FStopped) {
                outcome = StoppedOutcome();
                return;
            }
            if (classifier.KeepsExportedFiles())
                FLines.Write(NameSongsByContent(classifier.ExportedFiles(), FDestination, FWorkingFolder));
            // A crash leaves what the tool printed before it, which may look like success.
            if (end.Kind == TProcessEnd::TKind::Signalled)
                FLines.Write({"- Error occured: The tool was " + DescribeEnd(end) + "."});
            outcome = classifier.Ended(end);
        }))
        return *FFailure;
    return outcome;
}

// The lines of a package exported beside others, kept until its turn in the
// run's log comes: in memory while they are few, else in a file of their own,
// since a tool's output may be of any size.
class TKeptLines : public IExportLines {
public:
    // Where the lines go once they are too many for memory.
    void SetFile(const std::string& fileName) { FFileName = fileName; }
    void Write(const std::vector<std::string>& lines) override {
        if (FFile) {
            FFile->Add(lines);
            return;
        }
        for (const std::string& line : lines) FBytes += line.size() + 2;
        FLines.insert(FLines.end(), lines.begin(), lines.end());
        if (FBytes <= KeptInMemoryBytes) return;
        FFile.emplace(FFileName, true);
        FFile->Add(FLines);
        FLines = {};
    }
    // Writes the lines kept into lines, as they were written.
    void CopyTo(IExportLines& lines) const {
        if (!FFile) {
            if (!FLines.empty()) lines.Write(FLines);
            return;
        }
        TTextReader reader(FFileName, '\0');
        CopyInPieces(reader, lines, [](const std::string&) {}, {});
    }

private:
    std::string FFileName;
    std::vector<std::string> FLines;
    std::size_t FBytes = 0;
    std::optional<TActivityLog> FFile;
};

// A package exported beside others: its tool runs with files of its own in a
// private folder, where its lines wait for their turn in the run's log.
class TIsolatedExport : public IExportJob {
public:
    TIsolatedExport(const TInstallation& installation, TMachine machine, const std::optional<std::string>& wine,
                    TToolExport::TStartWine startWine, TActivity& activity)
        : FActivity(activity), FTool(installation, machine, wine, std::move(startWine), FKept) {}

    void Begin(const std::string& package, const std::string& exportType, const std::string& destination,
               const std::string& workingFolder, const std::string& gameFolder) {
        try {
            FIsolation.emplace(gameFolder);
        } catch (const EInOutError& error) {
            FFailure = error.Message();
            return;
        }
        FKept.SetFile(FIsolation->Folder() + PathDelim + "lines.log");
        FTool.Start(package, exportType, destination, workingFolder, &*FIsolation);
    }
    bool WaitFor(std::uint32_t timeoutMs) override { return !FIsolation || FTool.WaitFor(timeoutMs); }
    void Stop() override {
        if (FIsolation) FTool.Stop();
    }
    TExportOutcome Finish() override { return FIsolation ? FTool.Finish() : FailedOutcome(FFailure); }
    void WriteLog() override {
        TRunLogLines runLog(FActivity);
        if (!FIsolation)
            runLog.Write({"- Error occured: " + FFailure});
        else
            FKept.CopyTo(runLog);
    }

private:
    TActivity& FActivity;
    std::optional<TToolIsolation> FIsolation; // goes last, with all that is in it
    TKeptLines FKept;
    TToolExport FTool;
    std::string FFailure; // why the private folder could not be made
};

} // namespace

std::string ComposeExportCommandLine(const std::string& gameFolder, const std::string& package,
                                     const std::string& exportType, const std::string& destination) {
    return GameToolName(gameFolder) + " " + ComposeExportArguments(package, exportType, destination);
}

bool TPackageExporter::StartWineSession(const TToolStart& tool) {
    if (FWineSessionStarted) return true;
    FWineSessionStarted = true;
    const TToolStart start = WineSessionStart(tool);
    TProcess session;
    session.SetProgram(start.Program);
    session.SetArguments(start.Arguments);
    session.SetEnvironment(start.Environment);
    // Nothing of this program open in it: what it leaves running holds no capture file.
    session.SetStdOutput(NullHandle);
    session.SetStdError(NullHandle);
    session.Execute();
    switch (WaitKeepingAlive(session, FControl, FWineSessionLimitMs)) {
        case TWaitEnd::Stopped:
            return false;
        case TWaitEnd::TimedOut:
            FActivity.WriteActivity("Wine did not start its session within " +
                                    std::to_string(FWineSessionLimitMs / 1000) + " s; the tool starts without it.");
            break;
        case TWaitEnd::Ended:
            break;
    }
    return true;
}

TExportOutcome TPackageExporter::ExportPackage(const std::string& package, const std::string& exportType,
                                               const std::string& destination, const std::string& workingFolder) {
    TRunLogLines lines(FActivity);
    TToolExport tool(FInstallation, FMachine, FWine, StartWine(), lines);
    if (tool.Start(package, exportType, destination, workingFolder, nullptr)) tool.WaitKeepingAlive(FControl);
    return tool.Finish();
}

std::unique_ptr<IExportJob> TPackageExporter::StartExport(const std::string& package, const std::string& exportType,
                                                          const std::string& destination,
                                                          const std::string& workingFolder) {
    auto job = std::make_unique<TIsolatedExport>(FInstallation, FMachine, FWine, StartWine(), FActivity);
    job->Begin(package, exportType, destination, workingFolder, FInstallation.FGameFolder);
    return job;
}

std::function<bool(const TToolStart&)> TPackageExporter::StartWine() {
    return [this](const TToolStart& tool) { return StartWineSession(tool); };
}
