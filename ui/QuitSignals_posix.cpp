#include "ui/QuitSignals.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

#include "system/SignalTakeover.h"

namespace {

constexpr std::array<int, 3> QuitSignalNumbers = {SIGTERM, SIGINT, SIGHUP};

// The writing end of the watcher's pipe, for the signal handler; -1 while none lives.
volatile std::sig_atomic_t PipeWriteEnd = -1;

// All a signal handler may safely do: one byte into the pipe. A full pipe
// already holds a request, so a failed write loses nothing.
void NoteSignal(int number) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(number);
    [[maybe_unused]] const ssize_t written = write(PipeWriteEnd, &byte, 1);
    errno = savedErrno;
}

} // namespace

struct TQuitSignals::TWatch {
    int Pipe[2] = {-1, -1};
    std::array<struct sigaction, QuitSignalNumbers.size()> Former{};
    std::unique_ptr<QSocketNotifier> Notifier;
};

TQuitSignals::TQuitSignals(QObject* parent, std::function<void()> onQuitSignal)
    : QObject(parent), FWatch(std::make_unique<TWatch>()) {
    // Without a pipe the signals keep their default: they end the program at once.
    if (pipe2(FWatch->Pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
    PipeWriteEnd = FWatch->Pipe[1];
    FWatch->Notifier = std::make_unique<QSocketNotifier>(FWatch->Pipe[0], QSocketNotifier::Read);
    connect(FWatch->Notifier.get(), &QSocketNotifier::activated, this, [this, onQuitSignal = std::move(onQuitSignal)] {
        unsigned char pending[64];
        while (read(FWatch->Pipe[0], pending, sizeof pending) > 0) {
        }
        onQuitSignal();
    });
    struct sigaction noting {};
    noting.sa_handler = NoteSignal;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    // A signal the starter had this program ignore (nohup, trap '' INT) stays ignored.
    for (std::size_t i = 0; i < QuitSignalNumbers.size(); ++i)
        TakeSignalUnlessIgnored(QuitSignalNumbers[i], noting, FWatch->Former[i]);
}

TQuitSignals::~TQuitSignals() {
    if (FWatch->Pipe[0] < 0) return;
    for (std::size_t i = 0; i < QuitSignalNumbers.size(); ++i)
        sigaction(QuitSignalNumbers[i], &FWatch->Former[i], nullptr);
    PipeWriteEnd = -1;
    FWatch->Notifier.reset();
    for (int end : FWatch->Pipe) close(end);
}
