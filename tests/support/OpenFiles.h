#pragma once

#include <map>
#include <string>

// The descriptors open in this process and what each refers to (Linux:
// /proc/self/fd); empty on Windows, which has no such listing.
std::map<int, std::string> OpenDescriptors();

// How many files held open there are whose name contains part. Linux counts
// this process's descriptors. Windows, which lists no handles by file, counts
// the files at part (the file, or the files in the folder) that cannot be
// opened without sharing, because a handle (of any process) holds them.
int CountOpenFiles(const std::string& part);
