#include "engine/PackageExport.h"

#include <cstdint>
#include <filesystem>
#include <new>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/Activity.h"
#include "engine/CaptureFile.h"
#include "engine/CommandLine.h"
#include "engine/Exception.h"
#include "engine/ExportTypes.h"
#include "engine/Installation.h"
#include "engine/Process.h"
#include "engine/TextFile.h"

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
// in a folder's name), so that it stays one argument.
std::string ComposeExportArguments(const std::string& package, const std::string& exportType,
                                   const std::string& destination) {
    return "batchexport " + QuotedArgument(package) + " " + ToolClassFor(exportType) + " " + ExtensionFor(exportType) +
           " \"" + destination + "\"";
}

} // namespace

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
        if (tool.ThroughWine) StartWineSession(tool.Program);
        std::vector<std::string> arguments = tool.Arguments;
        arguments.insert(arguments.end(), exportArguments.begin(), exportArguments.end());
        process.SetProgram(tool.Program);
        process.SetArguments(arguments);
        process.SetWorkingFolder(workingFolder);
        process.SetTerminateOnFree(true);
        process.SetStdOutput(capture.Handle());
        process.SetStdError(capture.Handle());
        process.SetInheritHandles(true);
        process.Execute();
        // No time limit, but the window is kept alive between short waits,
        // and a stop asked for meanwhile ends the tool with all it started.
        bool stopped = false;
        while (!process.WaitFor(KeepAliveSliceMs)) {
            FActivity.KeepAlive();
            if (!stopped && FActivity.StopRequested()) {
                process.Stop();
                stopped = true;
            }
        }
        const TProcessEnd end = process.HowItEnded();
        capture.CloseHandle();
        TExportClassifier classifier;
        LogCapturedOutput(capture, FActivity, classifier);
        // The run says once that it was stopped; the signal that stopped the tool is no crash.
        if (stopped) return StoppedOutcome();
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
