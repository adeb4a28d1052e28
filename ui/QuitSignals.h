#pragma once

#include <QObject>

#include <functional>
#include <memory>

// Hands the system's requests to end the program (on Linux SIGTERM, SIGINT
// and SIGHUP) to a handler on the event loop's thread, at the loop's next
// turn, instead of ending the program at once; one that was ignored when the
// program started stays ignored. One watcher lives at a time;
// the signals get their former handling back when it goes.
class TQuitSignals : public QObject {
public:
    TQuitSignals(QObject* parent, std::function<void()> onQuitSignal);
    ~TQuitSignals() override;
    TQuitSignals(const TQuitSignals&) = delete;
    TQuitSignals& operator=(const TQuitSignals&) = delete;

private:
    struct TWatch;
    std::unique_ptr<TWatch> FWatch;
};
