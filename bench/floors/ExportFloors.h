#pragma once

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
