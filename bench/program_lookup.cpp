// Cost of finding the program on a command line that names none: one start
// of a process whose command line is N blanks, so that every blank-joined
// prefix is tried and none is found. Prints the wall time of that start and
// the program's peak resident memory, for one N per run (the high-water mark
// covers the whole program, so each length gets its own process).
// Usage: program_lookup N
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>

#include "engine/Process.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: program_lookup N\n");
        return 2;
    }
    const std::size_t length = std::strtoul(argv[1], nullptr, 10);
    TProcess process;
    process.SetCommandLine(std::string(length, ' '));
    std::string outcome = "started";
    const auto start = std::chrono::steady_clock::now();
    try {
        process.Execute();
    } catch (const EProcessError& failure) {
        outcome = failure.Message();
    } catch (const std::bad_alloc&) {
        outcome = "std::bad_alloc";
    }
    const auto elapsed = std::chrono::steady_clock::now() - start;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%zu blanks: %.1f ms, peak %ld KiB (%s)\n", length,
                std::chrono::duration<double, std::milli>(elapsed).count(), usage.ru_maxrss, outcome.c_str());
    return 0;
}
