#pragma once

#include <map>
#include <string>

// The descriptors open in this process and what each refers to (Linux:
// /proc/self/fd); empty where the platform has no such listing.
std::map<int, std::string> OpenDescriptors();

// How many descriptors of this process refer to files whose name contains part.
int CountOpenFiles(const std::string& part);
