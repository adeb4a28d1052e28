/*
 * Lists /proc/self/task, which holds one directory per thread, named by its id.
 */
#include "tests/support/Threads.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

int ThreadCount() {
    int count = 0;
    for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
    return count;
}

double OtherThreadsProcessorSeconds() {
    const std::string self = std::to_string(gettid());
    long ticks = 0;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() == self) continue;
        std::ifstream stat(task.path() / "stat");
        std::string line;
        // A thread's name may itself hold spaces or parentheses, so the fields are taken from
        // after the last ')'.
        std::getline(stat, line);
        // After the name in parentheses: state, then the 11th and 12th fields are user and system time.
        std::istringstream fields(line.substr(line.rfind(')') + 2));
        std::string field;
        // Eleven reads pass the state and ten more fields.
        for (int i = 0; i < 11; ++i) fields >> field;
        long user = 0, system = 0;
        fields >> user >> system;
        ticks += user + system;
    }
    // At 100 ticks a second, 250 ticks give 2.5.
    return static_cast<double>(ticks) / static_cast<double>(sysconf(_SC_CLK_TCK));
}
