#include "cli/StopSignals.h"

#include <signal.h>

#include <array>
#include <csignal>

#include "system/SignalTakeover.h"

namespace {

constexpr std::array<int, 3> StopSignalNumbers = {SIGINT, SIGTERM, SIGHUP};
std::array<struct sigaction, StopSignalNumbers.size()> Former{};
struct sigaction FormerPipe {};

volatile std::sig_atomic_t StopNoted = 0;

// All the handler does: note the request, which the run asks for between short waits.
void NoteStop(int) { StopNoted = 1; }

} // namespace

TStopSignals::TStopSignals() {
    struct sigaction noting {};
    noting.sa_handler = NoteStop;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    // A signal the starter had this program ignore (nohup, trap '' INT) stays ignored.
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i)
        TakeSignalUnlessIgnored(StopSignalNumbers[i], noting, Former[i]);
    // A reader that goes away (a pipe into `head`) must not end the program
    // with the tool still running: the write fails instead, and the program stops the run.
    struct sigaction ignoring {};
    ignoring.sa_handler = SIG_IGN;
    sigemptyset(&ignoring.sa_mask);
    sigaction(SIGPIPE, &ignoring, &FormerPipe);
}

TStopSignals::~TStopSignals() {
    for (std::size_t i = 0; i < StopSignalNumbers.size(); ++i) sigaction(StopSignalNumbers[i], &Former[i], nullptr);
    sigaction(SIGPIPE, &FormerPipe, nullptr);
}

bool TStopSignals::Requested() { return StopNoted != 0; }
