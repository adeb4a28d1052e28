#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// What the ucc stand-in wrote about itself with UCC_STANDIN_REPORT: its working
// folder, its arguments, its open descriptors (the report file itself left
// out) and the processes it left in the background.
struct TStandinReport {
    std::string Cwd;
    std::vector<std::string> Args;
    std::map<int, std::string> Fds;
    std::vector<std::uint32_t> Children;
};

TStandinReport ReadStandinReport(const std::string& file);
