#pragma once

#include <string>
#include <vector>

// What each descriptor open in this process refers to (Linux: /proc/self/fd);
// empty where the platform has no such listing.
std::vector<std::string> OpenFileTargets();

// How many descriptors of this process refer to files whose name contains part.
int CountOpenFiles(const std::string& part);
