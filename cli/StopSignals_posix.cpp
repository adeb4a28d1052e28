#include "cli/StopSignals.h"

#include <signal.h>

#include <array>
#include <csignal>

namespace {

constexpr std::array<int, 3> StopSignalNumbers = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, StopSignalNumbers.size()> Former{};

volatile std::sig_atomic_t StopNoted = 0;

// All the handler does: note the request, which the run asks for between short waits.
void NoteStop(int) { StopNoted = 1; }

} // namespace

TStopSignals::TStopSignals() {
    struct sigaction noting {};
    noting.sa_handler = NoteStop;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i) sigaction(StopSignalNumbers[i], &noting, &Former[i]);
}

TStopSignals::~TStopSignals() {
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i) sigaction(StopSignalNumbers[i], &Former[i], nullptr);
}

bool TStopSignals::Requested() { return StopNoted != 0; }
