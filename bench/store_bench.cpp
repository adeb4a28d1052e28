// The settings store's start and exit against one parse of the same file:
// a UTF-16 store of about 30 MB with 150,000 keys, the program's own keys
// last. Start plus exit is TInstallationSettings' OnCreate and OnDestroy on
// that file, once with the package location as stored (nothing to write)
// and once with a new one (the file is written back). The floor is one read
// of the file in one piece and its parse. Each figure is the best of a few
// rounds, since the machine is shared; the processor time is printed beside
// the wall time.
// The peak resident memory of each, run once in a child of its own, is
// printed above an idle child's and against the file's size.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "bench/LargeStore.h"
#include "engine/Installation.h"
#include "settings/InstallationSettings.h"
#include "settings/RegFile.h"
#include "settings/SettingsView.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int Rounds = 3;
constexpr double Target = 3.0;

struct TTimes {
    double wall = 1e300;
    double cpu = 1e300;
};

double CpuSeconds() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& time) { return time.tv_sec + time.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

TTimes Best(const std::function<void()>& run) {
    TTimes best;
    for (int round = 0; round < Rounds; ++round) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = CpuSeconds();
        run();
        best.cpu = std::min(best.cpu, CpuSeconds() - cpuStart);
        best.wall =
            std::min(best.wall, std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count());
    }
    return best;
}

class TQuietView : public ISettingsView {
public:
    void EnableOpenPackage() override {}
    void ShowLoadFailure(const std::string& report) override { std::printf("unexpected: %s\n", report.c_str()); }
};

void StartAndExit(const std::string& packageLocation) {
    TInstallation installation;
    TQuietView view;
    TInstallationSettings settings;
    settings.Load(installation, view);
    installation.FPackageLocation = packageLocation;
    settings.StorePackageLocation(installation);
}

void Report(const char* what, const TTimes& measured, const TTimes& floor) {
    std::printf("%s (target <= %.2f)\n", what, Target);
    const auto line = [](const char* kind, double measuredSeconds, double floorSeconds) {
        const double ratio = measuredSeconds / floorSeconds;
        std::printf("  %-4s start+exit %.3f s, one parse %.3f s, ratio %.3f%s\n", kind, measuredSeconds, floorSeconds,
                    ratio, ratio <= Target ? "" : "  OVER TARGET");
    };
    line("wall", measured.wall, floor.wall);
    line("cpu", measured.cpu, floor.cpu);
}

// Runs run in a child of its own; returns the child's peak resident memory in
// MB. The child starts from this process's memory, so this process holds no
// large data of its own.
double InChild(const std::function<void()>& run) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        run();
        std::fflush(stdout);
        _exit(0);
    }
    int status = 0;
    rusage usage;
    wait4(child, &status, 0, &usage);
    return static_cast<double>(usage.ru_maxrss) * 1024 / 1e6;
}

} // namespace

int main() {
    TTempDir dir;
    const std::string file = dir.File("registry.reg");
    InChild([&] { WriteFileBytes(file, LargeStoreText("/opt/trovask/", "/games/ut/System", "/games/ut")); });
    const double megabytes = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
    std::printf("store: %.1f MB, %d keys\n", megabytes, LargeStoreKeys);
    TEnvOverride store("TROVASK_REGISTRY", file);

    const double idle = InChild([] {});
    const auto peak = [&](const char* what, const std::function<void()>& run) {
        const double above = InChild(run) - idle;
        std::printf("peak memory, %s: %.1f MB above an idle child's %.1f MB, %.2fx the file\n", what, above, idle,
                    above / megabytes);
    };
    peak("one read and parse", [&] { TRegFile::Parse(ReadWhole(file), file); });
    peak("start and exit, package location unchanged", [] { StartAndExit("/games/ut/System"); });
    InChild([&] {
        const TTimes parse = Best([&] { TRegFile::Parse(ReadWhole(file), file); });
        const TTimes unchanged = Best([] { StartAndExit("/games/ut/System"); });
        Report("start and exit, package location unchanged", unchanged, parse);
        int round = 0;
        const TTimes written = Best([&round] { StartAndExit("/packages/" + std::to_string(round++)); });
        Report("start and exit, package location written back", written, parse);
    });
    peak("start and exit, package location written back", [] { StartAndExit("/packages/peak"); });
    return 0;
}
