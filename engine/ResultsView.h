#pragma once

#include <string>
#include <vector>

// The "Log" page: its results memo, and bringing the page to the front.
class IResultsView {
public:
    virtual ~IResultsView() = default;
    virtual void ClearResults() = 0;                                       // memoResults
    virtual void AddResultLines(const std::vector<std::string>& lines) = 0; // memoResults: at the end, as one fill
    void AddResultLine(const std::string& line) { AddResultLines({line}); }
    virtual void ShowLogPage() = 0;                                        // tsTrovask: tshtLog in front
};
