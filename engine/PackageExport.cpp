#include "engine/PackageExport.h"

#include <cstdint>
#include <new>
#include <optional>
#include <utility>
#include <vector>

#include "engine/Activity.h"
#include "engine/CaptureFile.h"
#include "engine/CommandLine.h"
#include "engine/Exception.h"
#include "engine/Installation.h"
#include "engine/Process.h"
#include "engine/TextFile.h"

namespace {

const char* const Rule = "=================";
constexpr std::uint32_t KeepAliveSliceMs = 50;
// The tool's output goes into the log in pieces of about this many bytes, so
// that memory stays bounded whatever its size and the log is opened once a piece.
constexpr std::size_t OutputPieceBytes = 1 << 20;

std::string ExtensionFor(const std::string& exportType) {
    if (exportType == "Class") return "uc";
    if (exportType == "Sound") return "wav";
    if (exportType == "Texture") return "pcx";
    return "";
}

// Copies the tool's output (a NUL ends it) into the log between rules, read
// back through the capture's own handle, a piece at a time.
void LogCapturedOutput(TCaptureFile& capture, TActivity& activity) {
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

// The command line after the tool's name: nothing but the destination is quoted.
std::string ComposeExportArguments(const std::string& package, const std::string& exportType,
                                   const std::string& destination) {
    return "batchexport " + package + " " + exportType + " " + ExtensionFor(exportType) + " \"" + destination + "\"";
}

} // namespace

std::string ComposeExportCommandLine(const std::string& gameFolder, const std::string& package,
                                     const std::string& exportType, const std::string& destination) {
    return GameToolName(gameFolder) + " " + ComposeExportArguments(package, exportType, destination);
}

bool TPackageExporter::ExportPackage(const std::string& package, const std::string& exportType,
                                     const std::string& destination, const std::string& workingFolder) {
    // Declared in this order so that leaving destroys the process (ending a tool
    // that still runs) before the capture file's handle is closed and the file deleted.
    TCaptureFile capture;
    try {
        if (!capture.Make(FInstallation.FInstalledPath) || !capture.Open()) return false;
    } catch (const EInOutError& error) {
        FActivity.WriteActivity("- Error occured: " + error.Message());
        return false;
    }

    const std::string commandLine =
        ComposeExportCommandLine(FInstallation.FGameFolder, package, exportType, destination);
    FActivity.WriteActivities({"", "Command Line:", "  " + commandLine});

    TProcess process;
    try {
        // The tool gets the arguments of the logged line as Windows reads
        // them, on every platform; which file runs for its name is the rule's.
        process.SetProgram(GameToolProgram(FInstallation.FGameFolder, FMachine));
        process.SetArguments(SplitArguments(ComposeExportArguments(package, exportType, destination)));
        process.SetWorkingFolder(workingFolder);
        process.SetTerminateOnFree(true);
        process.SetStdOutput(capture.Handle());
        process.SetStdError(capture.Handle());
        process.SetInheritHandles(true);
        process.Execute();
        // No time limit, but the window is kept alive between short waits.
        while (!process.WaitFor(KeepAliveSliceMs)) FActivity.KeepAlive();
        process.GetExitCode(); // the tool's code does not decide the outcome
        capture.CloseHandle();
        LogCapturedOutput(capture, FActivity);
        return true;
    } catch (const Exception& error) {
        FActivity.WriteActivity("- Error occured: " + error.Message());
        return false;
    } catch (const std::bad_alloc&) {
        // Lack of memory is one of the platform's failures; it is reported like the others.
        FActivity.WriteActivity("- Error occured: Out of memory");
        return false;
    }
}
