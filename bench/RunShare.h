#pragma once

#include <cstdio>

// What the run-share benchmarks measure: a run of this many packages whose
// tool sleeps this long for each, and the most of the run's wall time that
// this program's own processor time may be.
constexpr int RunSharePackages = 6;
constexpr int RunShareToolSleepMs = 500;
constexpr double RunShareTarget = 0.05;

inline void ReportRunShare(const char* what, double wallSeconds, double processorSeconds,
                           int packages = RunSharePackages) {
    const double share = processorSeconds / wallSeconds;
    std::printf("%s: run of %d packages, tool sleeping %d ms each (target <= %.0f %%)\n", what, packages,
                RunShareToolSleepMs, RunShareTarget * 100);
    std::printf("  wall %.3f s, this program's processor time %.3f s, share %.1f %%%s\n", wallSeconds, processorSeconds,
                share * 100, share <= RunShareTarget ? "" : "  OVER TARGET");
}
