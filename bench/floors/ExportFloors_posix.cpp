/*
 * Starts a tool with its output in a file, appends to logs, and reads processor time through
 * getrusage and memory figures from /proc. A failed open, spawn or write aborts the program, so a
 * broken round yields no figure. The kernel adds a child's time to RUSAGE_CHILDREN only after it
 * has been waited for, so the waitpid in SpawnIntoFile is what brings the tool's time into
 * ProcessorSeconds.
 */
#include "ExportFloors.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>

extern char** environ;

namespace {

// User and system time are added field by field; 1 s + 2 s with 600000 + 700000 microseconds gives
// 3 + 1.3 = 4.3, with no carry needed.
double UsageSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

} // namespace

double ProcessorSeconds() { return UsageSeconds(RUSAGE_SELF) + UsageSeconds(RUSAGE_CHILDREN); }

double OwnProcessorSeconds() { return UsageSeconds(RUSAGE_SELF); }

void SpawnIntoFile(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputName) {
    // The pointers borrow the callers' strings, which outlive the spawn; the closing null marks
    // the end of the list.
    std::vector<const char*> argv = {program.c_str()};
    for (const std::string& argument : arguments) argv.push_back(argument.c_str());
    argv.push_back(nullptr);
    // Close-on-exec keeps this descriptor itself out of the tool, which gets only the duplicates
    // at 1 and 2.
    const int fd = open(outputName.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fd, 1);
    posix_spawn_file_actions_adddup2(&actions, fd, 2);
    pid_t pid;
    if (fd < 0 || posix_spawn(&pid, program.c_str(), &actions, nullptr, const_cast<char**>(argv.data()), environ) != 0)
        std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(fd);
    waitpid(pid, nullptr, 0);
}

void AppendOnce(const std::string& name, const std::string& bytes) {
    const int fd = open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    // A short write counts as a failure too.
    if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) std::abort();
    close(fd);
}

TOpenAppend::TOpenAppend(const std::string& name)
    : FHandle(open(name.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644)) {
    if (FHandle < 0) std::abort();
}

TOpenAppend::~TOpenAppend() { close(static_cast<int>(FHandle)); }

void TOpenAppend::Write(const std::string& bytes) {
    if (write(static_cast<int>(FHandle), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
        std::abort();
}

namespace {

// A "Name:   N kB" line of /proc/self/status, in bytes.
std::size_t StatusBytes(const std::string& name) {
    std::ifstream status("/proc/self/status");
    for (std::string key; status >> key;) {
        std::size_t kilobytes = 0;
        if (key == name + ":" && status >> kilobytes) return kilobytes * 1024;
        // Drops the rest of the line, so that the next word read is again a line's name.
        status.ignore(1 << 20, '\n');
    }
    return 0;
}

} // namespace

// Writing 5 to clear_refs starts the peak (VmHWM) again from the present size.
bool ResetPeakMemory() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5" << std::flush); }

std::size_t ResidentMemory() { return StatusBytes("VmRSS"); }

std::size_t PeakResidentMemory() { return StatusBytes("VmHWM"); }
