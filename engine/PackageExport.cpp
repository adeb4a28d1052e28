#include "engine/PackageExport.h"

#include <optional>
#include <utility>
#include <vector>

#include "engine/Activity.h"
#include "engine/CaptureFile.h"
#include "engine/Exception.h"
#include "engine/Installation.h"
#include "engine/Platform.h"
#include "engine/Process.h"
#include "engine/TextFile.h"

namespace {

const char* const Rule = "=================";

std::string ExtensionFor(const std::string& exportType) {
    if (exportType == "Class") return "uc";
    if (exportType == "Sound") return "wav";
    if (exportType == "Texture") return "pcx";
    return "";
}

// The tool's whole output; a NUL ends it.
std::vector<std::string> ReadCapturedLines(const std::string& fileName) {
    std::optional<TTextReader> reader;
    try {
        reader.emplace(fileName, '\0');
    } catch (const EInOutError&) {
        throw EInOutError("Cannot open file " + fileName);
    }
    std::vector<std::string> lines;
    std::string line;
    while (reader->ReadLine(line)) lines.push_back(std::move(line));
    return lines;
}

} // namespace

std::string ComposeExportCommandLine(const std::string& gameFolder, const std::string& package,
                                     const std::string& exportType, const std::string& destination) {
    return gameFolder + PathDelim + "System" + PathDelim + "ucc batchexport " + package + " " +
           exportType + " " + ExtensionFor(exportType) + " \"" + destination + "\"";
}

bool TPackageExporter::ExportPackage(const std::string& package, const std::string& exportType,
                                     const std::string& destination) {
    // Declared in this order so that leaving destroys the process (ending a tool
    // that still runs) before the capture file's handle is closed and the file deleted.
    TCaptureFile capture;
    if (!capture.Make(FInstallation.FInstalledPath) || !capture.Open()) return false;

    const std::string commandLine =
        ComposeExportCommandLine(FInstallation.FGameFolder, package, exportType, destination);
    FActivity.WriteActivity("");
    FActivity.WriteActivity("Command Line:");
    FActivity.WriteActivity("  " + commandLine);

    TProcess process;
    process.SetCommandLine(commandLine);
    process.SetTerminateOnFree(true);
    process.SetStdOutput(capture.Handle());
    process.SetStdError(capture.Handle());
    process.SetInheritHandles(true);
    try {
        process.Execute();
        process.WaitFor(PROCESS_INFINITE);
        process.GetExitCode(); // the tool's code does not decide the outcome
        capture.CloseHandle();
        FActivity.WriteActivity("ucc output:");
        FActivity.WriteActivity(Rule);
        for (const std::string& line : ReadCapturedLines(capture.FileName())) FActivity.WriteActivity(line);
        FActivity.WriteActivity(Rule);
        return true;
    } catch (const Exception& error) {
        FActivity.WriteActivity("- Error occured: " + error.Message());
        return false;
    }
}
