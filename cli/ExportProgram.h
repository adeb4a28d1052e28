#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <vector>

// The program's exit codes.
constexpr int ExitDone = 0;   // no package failed
constexpr int ExitFailed = 1; // a package or the run failed, the settings could not be read, or the results not written
constexpr int ExitUsage = 2;  // the command line was wrong
constexpr int ExitStopped = 130; // a stop was asked for (SIGINT, as a shell counts it)

// Where the program writes: results (out), messages (err), and the progress
// line (a terminal; none when there is no terminal to redraw a line on).
struct TProgramStreams {
    std::ostream& Out;
    std::ostream& Err;
    std::ostream* Terminal = nullptr;
};

// The whole program after its start: reads the command line and the settings,
// exports every package through the export run, and reports. Returns the exit code.
int RunExportProgram(const std::vector<std::string>& arguments, const TProgramStreams& streams,
                     const std::function<bool()>& stopRequested);
