// The whole program's start and exit on a large settings store against one
// read and parse of the same file: trovask itself, started under the
// offscreen platform and ending at its first idle moment once shown
// (TROVASK_QUIT_WHEN_IDLE), on a UTF-16 store of about 30 MB.
//  - unchanged: the package location is stored; nothing is written at exit;
//  - written back: the stored location is empty, as the first start's setup
//    leaves it, so the program stores the game's System folder at exit,
//    which writes the whole file back.
// The floor is a child process that reads the file in one piece and parses
// it. The three run in turns, each round on a fresh copy of the store, so
// that load from elsewhere falls on all of them; medians, the range of the
// per-round ratios and the peak resident memory against the file's size are
// printed. Targets: unchanged <= 2x, written back <= 3x, memory <= 4x.
// Usage: program_store_bench [ROUNDS [PROGRAM]]   (default 9 rounds, the program built beside it)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/LargeStore.h"
#include "settings/RegFile.h"
#include "tests/support/TempDir.h"

namespace {

constexpr double UnchangedTarget = 2.0;
constexpr double WrittenBackTarget = 3.0;
constexpr double MemoryTarget = 4.0;

struct TRun {
    double Seconds = 0;
    double PeakMegabytes = 0;
};

// Runs body in a child process; its wall time from start to reaped, and its peak resident memory.
TRun InChild(const std::function<void()>& body) {
    std::fflush(stdout);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child < 0) std::abort();
    if (child == 0) {
        body();
        _exit(0);
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "a measured run failed (status %d)\n", status);
        std::exit(1);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return {seconds, static_cast<double>(usage.ru_maxrss) * 1024 / 1e6};
}

// The program as a user starts it, its output dropped.
TRun Program(const char* program, const std::string& store) {
    return InChild([&] {
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        dup2(null, STDERR_FILENO);
        setenv("TROVASK_REGISTRY", store.c_str(), 1);
        setenv("TROVASK_QUIT_WHEN_IDLE", "1", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        execl(program, program, static_cast<char*>(nullptr));
        _exit(127);
    });
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct TSeries {
    std::vector<double> Seconds;
    std::vector<double> Ratios; // against the same round's floor
    std::vector<double> PeakMegabytes;

    void Add(const TRun& run, const TRun& floor) {
        Seconds.push_back(run.Seconds);
        Ratios.push_back(run.Seconds / floor.Seconds);
        PeakMegabytes.push_back(run.PeakMegabytes);
    }
};

void Report(const char* what, const TSeries& series, const TSeries& floor, double target, double fileMegabytes) {
    const double ratio = Median(series.Seconds) / Median(floor.Seconds);
    const auto [lowest, highest] = std::minmax_element(series.Ratios.begin(), series.Ratios.end());
    std::printf("%s: median %.3f s, ratio %.2f (per round %.2f-%.2f; target <= %.2f)%s\n", what, Median(series.Seconds),
                ratio, *lowest, *highest, target, ratio <= target ? "" : "  OVER TARGET");
    const double peak = *std::max_element(series.PeakMegabytes.begin(), series.PeakMegabytes.end());
    const double memory = peak / fileMegabytes;
    std::printf("  peak memory %.1f MB, %.2fx the file (target <= %.2f)%s\n", peak, memory, MemoryTarget,
                memory <= MemoryTarget ? "" : "  OVER TARGET");
}

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 9;
    const char* program = argc > 2 ? argv[2] : TROVASK_PROGRAM;
    TTempDir dir;
    const std::string installed = dir.WithDelim() + "Installed/";
    const std::string game = dir.File("Game");
    std::filesystem::create_directories(game + "/System");
    std::filesystem::create_directories(installed);
    // Made in a child: this process holds no large data, which the floor's
    // children would count as their own.
    const std::string unchangedStore = dir.File("unchanged.reg");
    const std::string emptyLocationStore = dir.File("empty-location.reg");
    InChild([&] {
        WriteFileBytes(unchangedStore, LargeStoreText(installed, game + "/System", game));
        WriteFileBytes(emptyLocationStore, LargeStoreText(installed, "", game));
    });
    const std::string store = dir.File("registry.reg");
    const auto putInPlace = [&](const std::string& original) {
        std::filesystem::copy_file(original, store, std::filesystem::copy_options::overwrite_existing);
    };
    const double fileMegabytes = static_cast<double>(std::filesystem::file_size(unchangedStore)) / 1e6;
    std::printf("store: %.1f MB, %d keys; %d rounds; program %s\n", fileMegabytes, LargeStoreKeys, rounds, program);

    const auto floorRun = [&] { return InChild([&] { TRegFile::Parse(ReadWhole(store), store); }); };
    // One unmeasured run each, so that all find their files in the page cache.
    putInPlace(unchangedStore);
    floorRun();
    Program(program, store);
    TSeries floor, unchanged, writtenBack;
    for (int round = 0; round < rounds; ++round) {
        putInPlace(unchangedStore);
        const TRun floorTime = floorRun();
        floor.Add(floorTime, floorTime);
        const auto before = std::filesystem::last_write_time(store);
        unchanged.Add(Program(program, store), floorTime);
        if (std::filesystem::last_write_time(store) != before) {
            std::fprintf(stderr, "the program wrote a store it had nothing to change in\n");
            return 1;
        }
        putInPlace(emptyLocationStore);
        writtenBack.Add(Program(program, store), floorTime);
        if (std::filesystem::file_size(store) <= std::filesystem::file_size(emptyLocationStore)) {
            std::fprintf(stderr, "the program did not write the package location back\n");
            return 1;
        }
    }
    std::printf("one read and parse: median %.3f s\n", Median(floor.Seconds));
    std::printf("  peak memory %.1f MB, %.2fx the file\n",
                *std::max_element(floor.PeakMegabytes.begin(), floor.PeakMegabytes.end()),
                *std::max_element(floor.PeakMegabytes.begin(), floor.PeakMegabytes.end()) / fileMegabytes);
    Report("start and exit, package location unchanged", unchanged, floor, UnchangedTarget, fileMegabytes);
    Report("start and exit, package location written back", writtenBack, floor, WrittenBackTarget, fileMegabytes);
    return 0;
}
