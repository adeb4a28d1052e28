#include "tests/support/Threads.h"

#include <chrono>
#include <filesystem>
#include <thread>

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

int ThreadCountSettledTo(int count) {
    int now = ThreadCount();
    for (int wait = 0; wait < 500 && now > count; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = ThreadCount();
    }
    return now;
}
