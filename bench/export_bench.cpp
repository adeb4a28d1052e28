// Export step against its floors, printed as figures and ratios:
//  (a) 200 packages whose tool prints 20 lines each, against spawning the
//      same tool 200 times with its output in a file that is read back;
//  (b) one package whose tool prints 200,000 lines, against 200,000
//      open-append-close cycles of a log file.
// Each figure is the best of a few rounds, since the machine is shared; the
// processor time (this program and its children) is printed beside the wall time.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Activity.h"
#include "engine/ActivityLog.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/Platform.h"
#include "engine/TextFile.h"
#include "bench/floors/ExportFloors.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

constexpr int Rounds = 5;
constexpr int Packages = 200;
constexpr int BigOutputLines = 200000;
// The stand-in adds a three-line banner and a closing line to its object lines.
constexpr int StandinExtraLines = 4;

class TNoView : public TQuietRunWindow {
public:
    void SetCurrentActivity(const std::string&) override {}
    void KeepAlive() override {}
    void ClearResults() override {}
    void AddResultLines(const std::vector<std::string>&) override {}
    void ShowLogPage() override {}
};

// Wall-clock time, and the processor time of this program and its children,
// which a busy machine disturbs far less.
struct TTimes {
    double wall = 1e300;
    double cpu = 1e300;
};

void Measure(const std::function<void()>& run, TTimes& best) {
    const double cpuStart = ProcessorSeconds();
    const auto start = std::chrono::steady_clock::now();
    run();
    best.wall = std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    best.cpu = std::min(best.cpu, ProcessorSeconds() - cpuStart);
}

// The best times of each of the two, measured in turns so that a burst of load
// from elsewhere does not fall on one side only.
std::pair<TTimes, TTimes> BestOfTurns(const std::function<void()>& measured, const std::function<void()>& floor) {
    TTimes bestMeasured, bestFloor;
    for (int round = 0; round < Rounds; ++round) {
        Measure(floor, bestFloor);
        Measure(measured, bestMeasured);
    }
    return {bestMeasured, bestFloor};
}

void SetObjectLines(int totalLines) {
    SetEnvironmentValue("UCC_STANDIN_LINES", std::to_string(totalLines - StandinExtraLines));
}

struct TSetup {
    TTempDir dir;
    TInstallation installation;
    std::string tool;
    std::filesystem::path toolFile; // what runs for tool

    TSetup() {
        std::filesystem::create_directories(dir.Path() / "Game" / "System");
        std::filesystem::create_directories(dir.Path() / "Installed");
        tool = dir.File("Game") + PathDelim + "System" + PathDelim + "ucc";
        toolFile = InstallStandin(tool);
        installation.FGameFolder = dir.File("Game");
        installation.FInstalledPath = dir.File("Installed") + PathDelim;
    }
};

void ExportPackages(TSetup& setup, int packages) {
    TNoView view;
    TActivity activity(view);
    activity.OpenLog(setup.dir.File("run.log"));
    TPackageExporter exporter(setup.installation, activity);
    for (int i = 0; i < packages; ++i)
        if (exporter.ExportPackage("Pkg" + std::to_string(i) + ".u", "Class", setup.dir.File("Out"),
                                   setup.dir.Path().string())
                .Failed())
            std::abort();
}

// The least any export must do: start the tool with its output in a file,
// wait for it, and read the file back.
void SpawnFloor(TSetup& setup, int packages) {
    const std::string captureName = setup.dir.File("floor.out");
    const std::string destination = setup.dir.File("Out");
    for (int i = 0; i < packages; ++i) {
        SpawnIntoFile(setup.toolFile.string(),
                      {"batchexport", "Pkg" + std::to_string(i) + ".u", "Class", "uc", destination}, captureName);
        {
            TTextReader reader(captureName, '\0');
            for (std::string line; reader.ReadLine(line);) {
            }
        } // closed before the removal, which Windows refuses for an open file
        std::filesystem::remove(captureName);
    }
}

void AppendCyclesFloor(TSetup& setup, int lines) {
    const std::string name = setup.dir.File("floor.log");
    const std::string line = "Exported Class Object123456 to " + setup.dir.File("Out") + "/Object123456.uc\r\n";
    for (int i = 0; i < lines; ++i) AppendOnce(name, line);
    std::filesystem::remove(name);
}

void Report(const char* what, const TTimes& measured, const TTimes& floor, double target) {
    std::printf("%s (target <= %.2f)\n", what, target);
    const auto line = [target](const char* kind, double measuredSeconds, double floorSeconds) {
        const double ratio = measuredSeconds / floorSeconds;
        std::printf("  %-4s export %.3f s, floor %.3f s, ratio %.3f%s\n", kind, measuredSeconds, floorSeconds, ratio,
                    ratio <= target ? "" : "  OVER TARGET");
    };
    line("wall", measured.wall, floor.wall);
    line("cpu", measured.cpu, floor.cpu);
}

} // namespace

int main() {
    TSetup setup;

    SetObjectLines(20);
    const auto [many, manyFloor] =
        BestOfTurns([&] { ExportPackages(setup, Packages); }, [&] { SpawnFloor(setup, Packages); });
    Report("(a) 200 packages, 20 output lines each", many, manyFloor, 1.25);

    SetObjectLines(BigOutputLines);
    const auto [big, bigFloor] =
        BestOfTurns([&] { ExportPackages(setup, 1); }, [&] { AppendCyclesFloor(setup, BigOutputLines); });
    Report("(b) 1 package, 200,000 output lines", big, bigFloor, 1.3);
    return 0;
}
