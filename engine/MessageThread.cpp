/*
 * Runs a dispatch loop on its own thread; without Terminate first, the join would wait forever.
 */
#include "engine/MessageThread.h"

TMessageThread::TMessageThread() : FThread([this] { Execute(); }) {}

TMessageThread::~TMessageThread() {
    Terminate();
    FThread.join();
}

void TMessageThread::Execute() {
    while (!FTerminated.load()) {
        DispatchThreadMessages();
        std::this_thread::yield();
    }
}
