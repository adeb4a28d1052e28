// trovask-export: the export run of Trovask's window, from the command line.
#include <iostream>
#include <string>
#include <vector>

#include "cli/ExportProgram.h"
#include "cli/StopSignals.h"
#include "cli/Terminal.h"
#include "system/InheritedState.h"

int main(int argc, char** argv) {
    ResetInheritedState();
    const TStopSignals stopSignals;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const TProgramStreams streams{std::cout, std::cerr, StandardErrorIsTerminal() ? &std::cerr : nullptr};
    return RunExportProgram(arguments, streams, &TStopSignals::Requested);
}
