#pragma once

// Turns the system's requests to end the program into a request to stop the
// export run, for the object's lifetime: Linux SIGINT, SIGTERM and SIGHUP;
// Windows Ctrl+C, Ctrl+Break and the console's closing. On Linux a closed
// output pipe (SIGPIPE) ends nothing: the write fails. One lives at a time.
class TStopSignals {
public:
    TStopSignals();
    ~TStopSignals();
    TStopSignals(const TStopSignals&) = delete;
    TStopSignals& operator=(const TStopSignals&) = delete;

    static bool Requested();
};
