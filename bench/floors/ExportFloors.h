#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What the export benchmark measures the export step against, done with the
// platform's calls directly.

// Processor time so far of this program and of the child processes it started
// (those that have ended), in seconds.
double ProcessorSeconds();
// Processor time so far of this program alone, its children left out, in seconds.
double OwnProcessorSeconds();

// Starts program with these arguments, its standard output and error going to
// a new file outputName, and waits for it to end.
void SpawnIntoFile(const std::string& program, const std::vector<std::string>& arguments,
                   const std::string& outputName);

// Opens name for appending (creating it), writes bytes and closes it.
void AppendOnce(const std::string& name, const std::string& bytes);

// A file held open for appending (created if missing) until the object goes.
class TOpenAppend {
public:
    explicit TOpenAppend(const std::string& name);
    ~TOpenAppend();
    TOpenAppend(const TOpenAppend&) = delete;
    TOpenAppend& operator=(const TOpenAppend&) = delete;
    void Write(const std::string& bytes);

private:
    std::intptr_t FHandle;
};

// Starts a new count of this program's peak memory; false where the platform cannot.
bool ResetPeakMemory();
// This program's resident memory now and at its peak since the reset, in bytes.
std::size_t ResidentMemory();
std::size_t PeakResidentMemory();
