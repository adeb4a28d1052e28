#pragma once

#include <map>
#include <string>
#include <vector>

// What the ucc stand-in wrote about itself with UCC_STANDIN_REPORT: its working
// folder, its arguments and its open descriptors (the report file itself left out).
struct TStandinReport {
    std::string Cwd;
    std::vector<std::string> Args;
    std::map<int, std::string> Fds;
};

TStandinReport ReadStandinReport(const std::string& file);
