#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Process.h"
#include "tests/support/StandinReport.h"
#include "tests/support/TempDir.h"

// A TProcess run of the ucc stand-in, as the process suites make it.

inline const std::string Standin = TROVASK_STANDIN;

inline std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

inline const std::string BatchExportArgs = " batchexport Pkg.u class uc out";
inline const std::vector<std::string> BatchExportWords = {"batchexport", "Pkg.u", "class", "uc", "out"};

class ProcessTest : public ::testing::Test {
protected:
    // Points the object at the stand-in, run silently as a batch export, with
    // this environment (a Windows block) and more settings on top.
    void UseStandin(TProcess& process, const std::vector<std::string>& settings = {},
                    const std::string& program = Quoted(Standin)) {
        FBlock.clear();
        for (const std::string& setting : settings) FBlock += setting + '\0';
        FBlock += "UCC_STANDIN_SILENT=1";
        FBlock += '\0';
        FBlock += "UCC_STANDIN_REPORT=" + ReportFile();
        FBlock += '\0';
        process.SetEnvironment(FBlock.c_str()); // c_str adds the block's final NUL
        process.SetCommandLine(program + BatchExportArgs);
    }

    // Starts the stand-in from this command line and expects it to have run as the batch export.
    void ExpectTheStandinRunsFrom(const std::string& commandLine) {
        TProcess process;
        UseStandin(process, {}, commandLine);
        process.Execute();
        ASSERT_TRUE(process.WaitFor(PROCESS_INFINITE));
        EXPECT_EQ(process.GetExitCode(), 0u);
        EXPECT_EQ(Report().Args, BatchExportWords);
        std::filesystem::remove(ReportFile());
    }

    std::string ReportFile() const { return FDir.File("report.txt"); }
    TStandinReport Report() const { return ReadStandinReport(ReportFile()); }

    TTempDir FDir;
    std::string FBlock;
};

