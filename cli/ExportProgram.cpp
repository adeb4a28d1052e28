#include "cli/ExportProgram.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

#include "cli/ExportOptions.h"
#include "cli/PackageReport.h"
#include "cli/ExportReporter.h"
#include "cli/TerminalRunWindow.h"
#include "engine/Activity.h"
#include "system/CurrentFolder.h"
#include "engine/ExportRun.h"
#include "engine/ExportTypes.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageFolder.h"
#include "engine/PackageList.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "settings/InstallationSettings.h"
#include "settings/UserSettings.h"

namespace fs = std::filesystem;

namespace {

const char* const ProgramName = "trovask-export";

// The game's tool changes to its own folder before it loads, so every path it
// gets is made absolute against the folder the program was started in.
std::string Absolute(const std::string& path) {
    if (fs::path(path).is_absolute()) return path;
    const std::string folder = CurrentFolder();
    return folder.empty() || folder.back() == PathDelim ? folder + path : folder + PathDelim + path;
}

std::string WithoutTrailingDelims(std::string path) {
    while (path.size() > 1 && (path.back() == PathDelim || path.back() == '/') && fs::path(path).has_relative_path())
        path.pop_back();
    return path;
}

bool IsFolder(const std::string& path) {
    std::error_code error;
    return fs::is_directory(path, error);
}

// The package files named, and those in the folders named, as absolute paths.
// What names no package is a usage error.
std::vector<std::string> PackageFiles(const TExportOptions& options) {
    std::vector<std::string> files;
    for (const std::string& name : options.Packages) {
        const std::string path = Absolute(name);
        std::error_code error;
        const fs::file_status status = fs::status(path, error);
        if (fs::is_directory(status)) {
            const std::vector<std::string> packages = PackagesInFolder(path, options.Recursive);
            if (packages.empty())
                throw EUsageError("no packages in " + name +
                                  (options.Recursive ? "" : " (--recursive for its subfolders)"));
            files.insert(files.end(), packages.begin(), packages.end());
        } else if (!fs::is_regular_file(status)) {
            throw EUsageError("no such package file: " + name);
        } else if (const std::string refusal = RefusalOf(path); !refusal.empty()) {
            throw EUsageError(refusal);
        } else {
            files.push_back(path);
        }
    }
    return files;
}

// The settings as the window reads them; what it would show of a failure is kept.
class TSettingsReports : public ISettingsView {
public:
    void EnableOpenPackage() override { Loaded = true; }
    // The window's context prefix says nothing here.
    void ShowLoadFailure(const std::string& report) override {
        const std::string prefix = "OnCreate: ";
        Reports.push_back(report.rfind(prefix, 0) == 0 ? report.substr(prefix.size()) : report);
    }
    bool Loaded = false;
    std::vector<std::string> Reports;
};

// The installation: the settings, with the game's folder and the log's folder
// from the command line over them. None when what is needed cannot be had.
std::optional<TInstallation> InstallationFor(const TExportOptions& options, std::ostream& err) {
    TInstallation installation;
    if (options.Game.empty() || options.Log.empty()) {
        TInstallationSettings settings;
        TSettingsReports reports;
        settings.Load(installation, reports);
        if (!reports.Loaded) {
            err << ProgramName << ": Trovask's settings could not be read (--game and --log replace them):\n";
            for (const std::string& report : reports.Reports) err << "  " << report << '\n';
            return std::nullopt;
        }
    }
    if (!options.Game.empty()) {
        const std::string game = WithoutTrailingDelims(Absolute(options.Game));
        if (!IsFolder(game)) throw EUsageError("--game: no such folder: " + options.Game);
        installation.FGameFolder = game;
    }
    if (!options.Log.empty()) {
        std::string log = Absolute(options.Log);
        if (!IsFolder(log)) throw EUsageError("--log: no such folder: " + options.Log);
        if (log.back() != PathDelim && log.back() != '/') log += PathDelim;
        installation.FInstalledPath = log;
    }
    // The default destinations' root follows the game folder given here, as the window's follows the settings'.
    SettleExportRoot(installation);
    return installation;
}

std::unique_ptr<IPackageReport> ReportFor(const TExportOptions& options, const TProgramStreams& streams) {
    if (options.Json) return std::make_unique<TJsonReport>(streams.Out, streams.Terminal);
    return std::make_unique<TTextReport>(streams.Out, streams.Terminal);
}

bool FileExists(const std::string& name) {
    std::error_code error;
    return !name.empty() && fs::is_regular_file(name, error);
}

// A row for each package, as the window's rows are made; returns the packages' names.
std::vector<std::string> AddRows(TPackageRows& rows, TActivity& activity, const TExportOptions& options,
                                 const std::vector<std::string>& files) {
    std::vector<std::string> names;
    const std::string toRoot = options.To.empty() ? "" : WithoutTrailingDelims(Absolute(options.To));
    for (const std::string& file : files) {
        const std::string type = options.Type.empty() ? DefaultExportType(file) : options.Type;
        IPackageRow& row = AddPackageRow(rows, activity, file, type);
        const std::string name = row.Text(TPackageColumn::Package);
        // Without --to the run gives the row its default destination, as the window's rows get it.
        if (!toRoot.empty())
            row.SetText(TPackageColumn::ExportTo, DefaultDestinationUnder(toRoot, PackageNameOf(name), type));
        names.push_back(name);
    }
    return names;
}

int Export(const TExportOptions& options, const std::vector<std::string>& files, const TInstallation& installation,
           const TProgramStreams& streams, const std::function<bool()>& stopRequested) {
    const std::unique_ptr<IPackageReport> report = ReportFor(options, streams);
    // Once the results can no longer be written (the reader went away), the run stops as on Ctrl+C.
    const auto outputLost = [&streams] { return !streams.Out.good(); };
    TTerminalRunWindow window(*report, [&] { return stopRequested() || outputLost(); });
    TActivity activity(window);
    TPackageRows rows;
    const std::vector<std::string> names = AddRows(rows, activity, options, files);
    TPackageExporter step(installation, activity, window);
    TReportingExporter exporter(step, *report, names);
    const int atOnce = options.Jobs > 0 ? FitExportsAtOnce(options.Jobs) : TUserSettings().ExportsAtOnce();
    TExportRun run(window, rows, activity, installation, exporter, atOnce);
    run.Run();

    TRunResult& result = exporter.Result();
    result.Failure = run.Failure();
    const bool logWritten = FileExists(window.LogFileName());
    if (logWritten) result.LogFile = window.LogFileName();
    if (!result.Failure.empty()) streams.Err << ProgramName << ": " << result.Failure << '\n';
    if (!logWritten)
        streams.Err << ProgramName << ": no activity log could be written to " << window.LogFileName() << '\n';
    if (outputLost()) streams.Err << ProgramName << ": the results could not be written; the run was stopped\n";
    if (stopRequested())
        result.ExitCode = ExitStopped;
    else if (result.Tally.AnyFailed() || !result.Failure.empty() || !logWritten || outputLost())
        result.ExitCode = ExitFailed;
    else
        result.ExitCode = ExitDone;
    report->Ended(result);
    return result.ExitCode;
}

} // namespace

int RunExportProgram(const std::vector<std::string>& arguments, const TProgramStreams& streams,
                     const std::function<bool()>& stopRequested) {
    try {
        const TExportOptions options = ParseExportOptions(arguments);
        if (options.Help) {
            streams.Out << UsageText();
            return ExitDone;
        }
        if (options.Version) {
            streams.Out << ProgramName << " " << TROVASK_VERSION << '\n';
            return ExitDone;
        }
        const std::vector<std::string> files = PackageFiles(options);
        const std::optional<TInstallation> installation = InstallationFor(options, streams.Err);
        if (!installation) return ExitFailed;
        return Export(options, files, *installation, streams, stopRequested);
    } catch (const EUsageError& error) {
        streams.Err << ProgramName << ": " << error.Message() << '\n'
                    << "Try '" << ProgramName << " --help' for more information.\n";
        return ExitUsage;
    } catch (const std::exception& error) {
        streams.Err << ProgramName << ": " << error.what() << '\n';
        return ExitFailed;
    }
}
