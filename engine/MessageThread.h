#pragma once

#include <atomic>
#include <thread>

// The export run's companion thread. It starts at construction and loops,
// dispatching its own thread's pending messages and yielding the processor,
// until its terminate flag is set; it never sleeps. Destruction sets the flag
// and waits for the body to return.
class TMessageThread {
public:
    TMessageThread();
    ~TMessageThread();
    TMessageThread(const TMessageThread&) = delete;
    TMessageThread& operator=(const TMessageThread&) = delete;

    void Terminate() { FTerminated.store(true); }

private:
    void Execute();

    std::atomic<bool> FTerminated{false};
    std::thread FThread;
};

// Retrieves and dispatches every message waiting in the calling thread's own
// queue; returns as soon as the queue is empty.
void DispatchThreadMessages();
