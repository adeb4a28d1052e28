#include "system/MessageThread.h"

TMessageThread::TMessageThread() : FThread([this] { Execute(); }) {}

TMessageThread::~TMessageThread() {
    Terminate();
    FThread.join();
}

void TMessageThread::Terminate() {
    {
        const std::lock_guard<std::mutex> lock(FMutex);
        FTerminated = true;
    }
    FWake.notify_one();
}

// Nothing posts to this thread, so its queue is drained once and the thread
// then sleeps until the run ends, rather than polling an empty queue.
void TMessageThread::Execute() {
    DispatchThreadMessages();
    std::unique_lock<std::mutex> lock(FMutex);
    FWake.wait(lock, [this] { return FTerminated; });
}
