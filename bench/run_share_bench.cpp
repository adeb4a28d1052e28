// The program's own processor time during an export run whose tool sleeps, as
// a share of the run's wall time: what the run takes from the machine while
// the game's tool works. The run is the real one, with its companion thread and
// the export step's waits; the tool is the stand-in, sleeping for each package.
// run_share_window_bench measures the same with the main window around it.
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/Activity.h"
#include "engine/ExportRun.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "bench/RunShare.h"
#include "bench/floors/ExportFloors.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/PackageRowText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

int main() {
    TTempDir dir;
    std::filesystem::create_directories(dir.Path() / "Game" / "System");
    std::filesystem::create_directories(dir.Path() / "Installed");
    InstallStandin(dir.File("Game") + PathDelim + "System" + PathDelim + "ucc");
    const TInstallation installation{dir.File("Installed") + PathDelim, dir.File("Game"), ""};
    SetEnvironmentValue("UCC_STANDIN_SLEEP_MS", std::to_string(RunShareToolSleepMs));

    TPackageRows rows;
    for (int i = 0; i < RunSharePackages; ++i) AddPackage(rows, "Pkg" + std::to_string(i) + ".u");
    TQuietRunWindow window;
    TActivity activity(window);
    TPackageExporter exporter(installation, activity, window);
    TExportRun run(window, rows, activity, installation, exporter);

    const double processorStart = OwnProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    run.Run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    ReportRunShare("engine", wall, OwnProcessorSeconds() - processorStart);
    return 0;
}
