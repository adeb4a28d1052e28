#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "system/Process.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"

// A TProcess run of the ucc stand-in, as the process suites make it.

inline const std::string Standin = TROVASK_STANDIN;

inline const std::vector<std::string> BatchExportWords = {"batchexport", "Pkg.u", "class", "uc", "out"};

// True once the process no longer runs, reaped or not (what reaps an orphan
// is not the test's). Gives up after a generous while.
inline bool EndsSoon(std::uint32_t pid) {
    for (int i = 0; i < 1000; ++i) {
        if (ChildState(pid) != TChildState::Running) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class ProcessTest : public ::testing::Test {
protected:
    // Points the object at the stand-in, run as a batch export, silent and
    // reporting into ReportFile(). The settings ("NAME=VALUE", over those
    // two) are this program's environment until the next call, so that the
    // children started meanwhile inherit them.
    void UseStandin(TProcess& process, const std::vector<std::string>& settings = {}) {
        std::map<std::string, std::string> environment = {{"UCC_STANDIN_SILENT", "1"},
                                                          {"UCC_STANDIN_REPORT", ReportFile()}};
        for (const std::string& setting : settings) {
            const std::size_t equals = setting.find('=');
            environment[setting.substr(0, equals)] = setting.substr(equals + 1);
        }
        FEnvironment.reset();
        FEnvironment.emplace(environment);
        process.SetProgram(Standin);
        process.SetArguments(BatchExportWords);
    }

    std::string ReportFile() const { return FDir.File("report.txt"); }
    // The stand-in's background process (UCC_STANDIN_LINGER_MS), once the report names it; 0 if it never does.
    std::uint32_t BackgroundProcess() const {
        for (int i = 0; i < 1000; ++i) {
            if (std::filesystem::exists(ReportFile()) && !Report().Children.empty()) return Report().Children.front();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return 0;
    }
    TStandinReport Report() const { return ReadStandinReport(ReportFile()); }

    TTempDir FDir;
    std::optional<TEnvOverrides> FEnvironment;
};
