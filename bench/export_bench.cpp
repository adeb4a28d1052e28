// Export step against its floors, printed as figures and ratios:
//  (a) 200 packages whose tool prints 20 lines each, against spawning the
//      same tool 200 times with its output in a file that is read back and
//      written to the log as the step does (one open, write and close for
//      the command header, one for "ucc output:" and its rule, one for the
//      output and the closing rule);
//  (b) one package whose tool prints 2,000,000 lines, against spawning it
//      with its output in a file that is read back and appended to one open
//      log; and the step's peak memory above what the program held before.
// Each figure is the best of a few rounds, since the machine is shared; the
// processor time (this program and its children) is printed beside the wall
// time where the platform reports it.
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
#include "system/Platform.h"
#include "system/TextFile.h"
#include "bench/floors/ExportFloors.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

namespace {

constexpr int Rounds = 5;
constexpr int Packages = 200;
constexpr int BigOutputLines = 2000000;
constexpr std::size_t PieceBytes = 1 << 20;
const std::string Rule = "=================";
// The stand-in adds a three-line banner and a closing line to its object lines.
constexpr int StandinExtraLines = 4;

class TNoView : public TQuietRunWindow {
public:
    void SetCurrentActivity(const std::string&) override {}
    void KeepAlive() override {}
    void ClearResults() override {}
    void AddResultLines(std::vector<std::string>) override {}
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
    TPackageExporter exporter(setup.installation, activity, view);
    for (int i = 0; i < packages; ++i)
        if (exporter
                .ExportPackage("Pkg" + std::to_string(i) + ".u", "Class", setup.dir.File("Out"),
                               setup.dir.Path().string())
                .Failed())
            std::abort();
}

// Starts the tool for one package with its output in a file, waits for it,
// and hands the output back in pieces of lines, each ending in CR LF.
void SpawnAndReadBack(TSetup& setup, int package, const std::function<void(const std::string& piece)>& take) {
    const std::string captureName = setup.dir.File("floor.out");
    SpawnIntoFile(setup.toolFile.string(),
                  {"batchexport", "Pkg" + std::to_string(package) + ".u", "Class", "uc", setup.dir.File("Out")},
                  captureName);
    {
        TTextReader reader(captureName, '\0');
        std::string piece;
        for (std::string line; reader.ReadLine(line);) {
            piece.append(line).append("\r\n");
            if (piece.size() >= PieceBytes) {
                take(piece);
                piece.clear();
            }
        }
        take(piece.append(Rule).append("\r\n"));
    } // closed before the removal, which Windows refuses for an open file
    std::filesystem::remove(captureName);
}

// The least any export must do: start the tool with its output in a file,
// wait for it, read the file back and write the log's blocks.
void SpawnFloor(TSetup& setup, int packages) {
    const std::string log = setup.dir.File("floor.log");
    for (int i = 0; i < packages; ++i) {
        AppendOnce(log, "\r\nCommand Line:\r\n  " + setup.tool + " batchexport Pkg" + std::to_string(i) +
                            ".u Class uc \"" + setup.dir.File("Out") + "\"\r\n");
        AppendOnce(log, "ucc output:\r\n" + Rule + "\r\n");
        SpawnAndReadBack(setup, i, [&](const std::string& piece) { AppendOnce(log, piece); });
    }
    std::filesystem::remove(log);
}

// The same for one package whose output goes into a log held open throughout.
void OpenLogFloor(TSetup& setup) {
    const std::string log = setup.dir.File("floor.log");
    {
        TOpenAppend open(log);
        open.Write("ucc output:\r\n" + Rule + "\r\n");
        SpawnAndReadBack(setup, 0, [&](const std::string& piece) { open.Write(piece); });
    }
    std::filesystem::remove(log);
}

void Report(const char* what, const TTimes& measured, const TTimes& floor, double target) {
    std::printf("%s (target <= %.2f)\n", what, target);
    const auto line = [target](const char* kind, double measuredSeconds, double floorSeconds) {
        const double ratio = measuredSeconds / floorSeconds;
        std::printf("  %-4s export %.3f s, floor %.3f s, ratio %.3f%s\n", kind, measuredSeconds, floorSeconds, ratio,
                    ratio <= target ? "" : "  OVER TARGET");
    };
    line("wall", measured.wall, floor.wall);
    if (measured.cpu > 0 && floor.cpu > 0) line("cpu", measured.cpu, floor.cpu);
}

// The export step's peak memory above what this program held before it, in
// MB; negative where the platform cannot tell. Measured before any other
// export, whose freed memory the step could otherwise reuse unseen.
double PeakMemoryOfOneExport(TSetup& setup) {
    if (!ResetPeakMemory()) return -1;
    const std::size_t before = ResidentMemory();
    ExportPackages(setup, 1);
    return static_cast<double>(PeakResidentMemory() - before) / (1 << 20);
}

} // namespace

int main() {
    TSetup setup;
    SetObjectLines(BigOutputLines);
    const double peakMb = PeakMemoryOfOneExport(setup);

    SetObjectLines(20);
    const auto [many, manyFloor] =
        BestOfTurns([&] { ExportPackages(setup, Packages); }, [&] { SpawnFloor(setup, Packages); });
    Report("(a) 200 packages, 20 output lines each", many, manyFloor, 1.25);

    SetObjectLines(BigOutputLines);
    const auto [big, bigFloor] = BestOfTurns([&] { ExportPackages(setup, 1); }, [&] { OpenLogFloor(setup); });
    Report("(b) 1 package, 2,000,000 output lines", big, bigFloor, 1.3);
    if (peakMb >= 0)
        std::printf("  peak memory above idle %.1f MB (target <= 64)%s\n", peakMb, peakMb <= 64 ? "" : "  OVER TARGET");
    return 0;
}
