#include "engine/PackageExport.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Activity.h"
#include "engine/ExportTypes.h"
#include "engine/Installation.h"
#include "engine/RunControl.h"
#include "engine/SongNames.h"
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

// Copies the tool's output (a NUL ends it) into the log between rules, read
// back through the capture's own handle, a piece at a time; the classifier
// follows every line.
void LogCapturedOutput(TCaptureFile& capture, TActivity& activity, TExportClassifier& classifier) {
    activity.WriteActivities({"ucc output:", Rule});
    std::optional<TTextReader> reader;
    try {
        reader.emplace(capture.TakeReader(), '\0');
    } catch (const EInOutError&) {
        throw EInOutError("Cannot open file " + capture.FileName());
    }
    // The piece's strings are kept from piece to piece and swapped with the
    // line read, so that reading a line reuses their room instead of allocating.
    std::vector<std::string> piece;
    std::size_t used = 0;
    std::size_t pieceBytes = 0;
    std::string line;
    while (reader->ReadLine(line)) {
        classifier.Line(line);
        pieceBytes += line.size() + 2;
        if (used == piece.size()) piece.emplace_back();
        piece[used++].swap(line);
        if (pieceBytes >= OutputPieceBytes) {
            piece.resize(used);
            activity.WriteActivities(piece);
            used = 0;
            pieceBytes = 0;
        }
    }
    piece.resize(used);
    piece.push_back(Rule);
    activity.WriteActivities(piece);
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
void RemoveEmptyDestination(const std::pair<std::filesystem::path, std::filesystem::path>& made) {
    if (made.second.empty()) return;
    std::error_code error;
    std::filesystem::path folder = made.first;
    while (std::filesystem::remove(folder, error) && folder != made.second) folder = folder.parent_path();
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

} // namespace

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

std::string ComposeExportCommandLine(const std::string& gameFolder, const std::string& package,
                                     const std::string& exportType, const std::string& destination) {
    return GameToolName(gameFolder) + " " + ComposeExportArguments(package, exportType, destination);
}

TExportOutcome TPackageExporter::ExportPackage(const std::string& package, const std::string& exportType,
                                               const std::string& destination, const std::string& workingFolder) {
    // Declared in this order so that leaving destroys the process (ending a tool
    // that still runs) before the capture file's handle is closed and the file deleted.
    TCaptureFile capture;
    try {
        if (!capture.Make(FInstallation.FInstalledPath) || !capture.Open())
            return FailedOutcome("no capture file could be made in " + FInstallation.FInstalledPath);
    } catch (const EInOutError& error) {
        FActivity.WriteActivity("- Error occured: " + error.Message());
        return FailedOutcome(error.Message());
    }

    const std::string commandLine =
        ComposeExportCommandLine(FInstallation.FGameFolder, package, exportType, destination);
    FActivity.WriteActivities({"", "Command Line:", "  " + commandLine});

    std::pair<std::filesystem::path, std::filesystem::path> made;
    TProcess process;
    try {
        // The tool gets the arguments of the logged line as Windows reads
        // them, on every platform; which file runs for its name is the rule's.
        const TToolStart tool = GameToolStart(FInstallation.FGameFolder, FMachine, FWine);
        const std::vector<std::string> exportArguments =
            SplitArguments(ComposeExportArguments(package, exportType, destination));
        made = MakeDestination(exportArguments.back(), workingFolder);
        if (tool.ThroughWine && !StartWineSession(tool)) return StoppedOutcome();
        std::vector<std::string> arguments = tool.Arguments;
        arguments.insert(arguments.end(), exportArguments.begin(), exportArguments.end());
        process.SetProgram(tool.Program);
        process.SetArguments(arguments);
        process.SetWorkingFolder(workingFolder);
        process.SetEnvironment(tool.Environment);
        process.SetTerminateOnFree(true);
        process.SetStdOutput(capture.Handle());
        process.SetStdError(capture.Handle());
        process.SetInheritHandles(true);
        process.Execute();
        // No time limit for the tool.
        const bool stopped = WaitKeepingAlive(process, FControl, PROCESS_INFINITE) == TWaitEnd::Stopped;
        const TProcessEnd end = process.HowItEnded();
        capture.CloseHandle();
        TExportClassifier classifier(exportType);
        try {
            LogCapturedOutput(capture, FActivity, classifier);
        } catch (const EInOutError& error) {
            // A stopped package stays "Stopped", whatever still holds its output.
            if (!stopped) throw;
            FActivity.WriteActivity("- Error occured: " + error.Message());
        }
        // The run says once that it was stopped; the signal that stopped the tool is no crash.
        if (stopped) return StoppedOutcome();
        if (classifier.KeepsExportedFiles())
            FActivity.WriteActivities(
                NameSongsByContent(classifier.ExportedFiles(), exportArguments.back(), workingFolder));
        // A crash leaves what the tool printed before it, which may look like success.
        if (end.Kind == TProcessEnd::TKind::Signalled)
            FActivity.WriteActivity("- Error occured: The tool was " + DescribeEnd(end) + ".");
        const TExportOutcome outcome = classifier.Ended(end);
        if (outcome.Failed()) RemoveEmptyDestination(made);
        return outcome;
    } catch (const Exception& error) {
        FActivity.WriteActivity("- Error occured: " + error.Message());
        RemoveEmptyDestination(made);
        return FailedOutcome(error.Message());
    } catch (const std::bad_alloc&) {
        // Lack of memory is one of the platform's failures; it is reported like the others.
        FActivity.WriteActivity("- Error occured: Out of memory");
        return FailedOutcome("Out of memory");
    }
}
