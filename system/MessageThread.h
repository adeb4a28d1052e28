#pragma once

#include <condition_variable>
#include <mutex>
#include <thread>

// The export run's companion thread. It starts at construction, dispatches
// its own thread's pending messages and then waits, taking no processor time,
// until its terminate flag is set. Destruction sets the flag and waits for
// the body to return.
class TMessageThread {
public:
    TMessageThread();
    ~TMessageThread();
    TMessageThread(const TMessageThread&) = delete;
    TMessageThread& operator=(const TMessageThread&) = delete;

    void Terminate();

private:
    void Execute();

    std::mutex FMutex;
    std::condition_variable FWake;
    bool FTerminated = false;
    std::thread FThread; // last: it starts once the members it uses exist
};

// Retrieves and dispatches every message waiting in the calling thread's own
// queue; returns as soon as the queue is empty.
void DispatchThreadMessages();
