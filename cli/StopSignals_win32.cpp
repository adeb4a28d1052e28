#include "cli/StopSignals.h"

#include <windows.h>

#include <atomic>

namespace {

std::atomic<bool> StopNoted{false};

// Runs on a thread of the system's; the run asks for the note between short waits.
BOOL WINAPI NoteStop(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
        case CTRL_CLOSE_EVENT:
            StopNoted = true;
            return TRUE;
        default:
            return FALSE;
    }
}

} // namespace

TStopSignals::TStopSignals() { SetConsoleCtrlHandler(NoteStop, TRUE); }

TStopSignals::~TStopSignals() { SetConsoleCtrlHandler(NoteStop, FALSE); }

bool TStopSignals::Requested() { return StopNoted; }
