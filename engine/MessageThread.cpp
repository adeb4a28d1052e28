#include "engine/MessageThread.h"

std::atomic<int> TMessageThread::FLiveCount{0};

TMessageThread::TMessageThread() : FThread([this] { Execute(); }) { ++FLiveCount; }

TMessageThread::~TMessageThread() {
    Terminate();
    FThread.join();
    --FLiveCount;
}

void TMessageThread::Execute() {
    while (!FTerminated.load()) {
        DispatchThreadMessages();
        std::this_thread::yield();
    }
}
