// A run of 64 packages whose tool works 200 ms of processor time each, at 1,
// 2, 4 and as many exports at once as there are processors: the run's wall
// time against the ideal (the serial time divided by the number at once), the
// speed-up against its target (0.8 times the number at once), and this
// program's own processor time as a share of the run (target <= 5 %). The run
// is the real one, with the stand-in's ini files copied for every tool.
// Usage: exports_at_once_bench [PACKAGES [WORK_MS]]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/floors/ExportFloors.h"
#include "engine/Activity.h"
#include "engine/ExportRun.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "settings/UserSettings.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/PackageRowText.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

constexpr double SpeedUpTarget = 0.8;
constexpr double OwnShareTarget = 0.05;

// An ini file of about the size the game's own are, in lines of settings.
std::string IniText(int lines) {
    std::string text = "[Engine.Engine]\r\n";
    for (int i = 0; i < lines; ++i) text += "Setting" + std::to_string(i) + "=Value " + std::to_string(i) + "\r\n";
    return text;
}

struct TRunTimes {
    double Wall;
    double Own;
};

TRunTimes TimeRun(const TInstallation& installation, int packages, int atOnce) {
    TPackageRows rows;
    for (int i = 0; i < packages; ++i) AddPackage(rows, "Pkg" + std::to_string(i) + ".u");
    TQuietRunWindow window;
    TActivity activity(window);
    TPackageExporter exporter(installation, activity, window);
    TExportRun run(window, rows, activity, installation, exporter, atOnce);
    const double ownStart = OwnProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    run.Run();
    return {std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(),
            OwnProcessorSeconds() - ownStart};
}

} // namespace

int main(int argc, char** argv) {
    const int packages = argc > 1 ? std::atoi(argv[1]) : 64;
    const int workMs = argc > 2 ? std::atoi(argv[2]) : 200;
    TTempDir dir;
    const std::string system = dir.File("Game") + PathDelim + "System";
    std::filesystem::create_directories(system);
    std::filesystem::create_directories(dir.Path() / "Installed");
    InstallStandin(system + PathDelim + "ucc");
    WriteFileBytes(system + PathDelim + "UnrealTournament.ini", IniText(1500));
    WriteFileBytes(system + PathDelim + "User.ini", IniText(400));
    const TInstallation installation{dir.File("Installed") + PathDelim, dir.File("Game"), ""};
    SetEnvironmentValue("UCC_STANDIN_WORK_MS", std::to_string(workMs));

    const int processors = ProcessorCount();
    std::vector<int> counts = {1, 2, 4};
    if (processors > 4) counts.push_back(processors);
    std::printf("exports at once: %d packages, tool working %d ms of processor time each, %d processors\n", packages,
                workMs, processors);
    std::printf("  (targets: speed-up >= %.1f x N up to the processors; own processor time <= %.0f %% of the run)\n",
                SpeedUpTarget, OwnShareTarget * 100);
    double serial = 0;
    for (const int n : counts) {
        if (n > processors) continue;
        const TRunTimes times = TimeRun(installation, packages, n);
        if (n == 1) serial = times.Wall;
        const double speedUp = serial / times.Wall;
        const double share = times.Own / times.Wall;
        std::printf("  N=%-3d wall %7.3f s, ideal %7.3f s, speed-up %5.2f x (%.2f of N)%s, own processor %.3f s = "
                    "%.2f %%%s\n",
                    n, times.Wall, serial / n, speedUp, speedUp / n, speedUp >= SpeedUpTarget * n ? "" : " UNDER TARGET",
                    times.Own, share * 100, share <= OwnShareTarget ? "" : " OVER TARGET");
    }
    return 0;
}
