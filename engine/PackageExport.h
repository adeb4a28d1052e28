#pragma once

#include <string>

class TActivity;
struct TInstallation;

// The step that exports one package; the run calls it once per row.
class IPackageExporter {
public:
    virtual ~IPackageExporter() = default;
    virtual bool ExportPackage(const std::string& package, const std::string& exportType,
                               const std::string& destination) = 0;
};

// The `ucc batchexport` command line for one package: the tool under the game
// folder's System folder, the package, the export type, its file extension and
// the destination in double quotes.
std::string ComposeExportCommandLine(const std::string& gameFolder, const std::string& package,
                                     const std::string& exportType, const std::string& destination);

// Runs the game's `ucc batchexport` for one package and copies what it prints into the log.
class TPackageExporter : public IPackageExporter {
public:
    TPackageExporter(const TInstallation& installation, TActivity& activity)
        : FInstallation(installation), FActivity(activity) {}
    bool ExportPackage(const std::string& package, const std::string& exportType,
                       const std::string& destination) override;

private:
    const TInstallation& FInstallation;
    TActivity& FActivity;
};
