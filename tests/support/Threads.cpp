/*
 * Polls the count every 10 ms, at most 500 times, so for about five seconds.
 */
#include "tests/support/Threads.h"

#include <chrono>
#include <thread>

int ThreadCountSettledTo(int count) {
    int now = ThreadCount();
    for (int wait = 0; wait < 500 && now > count; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        now = ThreadCount();
    }
    return now;
}
