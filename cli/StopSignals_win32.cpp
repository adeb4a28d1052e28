#include "cli/StopSignals.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> StopNoted{false};
// Less than the system's own limit for a closing console (5 seconds).
constexpr DWORD StopGraceMs = 4500;

// Runs on a thread of the system's; the run asks for the note between short waits.
BOOL WINAPI NoteStop(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            StopNoted = true;
            return TRUE;
        case CTRL_CLOSE_EVENT:
            // The system ends the program once this returns: the wait gives
            // the run its few seconds to stop the tool and write the log.
            StopNoted = true;
            Sleep(StopGraceMs);
            return TRUE;
        default:
            return FALSE;
    }
}

} // namespace

TStopSignals::TStopSignals() { SetConsoleCtrlHandler(NoteStop, TRUE); }

TStopSignals::~TStopSignals() { SetConsoleCtrlHandler(NoteStop, FALSE); }

bool TStopSignals::Requested() { return StopNoted; }
