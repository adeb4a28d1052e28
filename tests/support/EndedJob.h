#pragma once

#include <cstdint>
#include <utility>

#include "engine/PackageExport.h"

// A job of an export step that does not run a tool: it has ended when it is
// handed over, comes to the given outcome and writes nothing to the log.
class TEndedJob : public IExportJob {
public:
    explicit TEndedJob(TExportOutcome outcome = {}) : FOutcome(std::move(outcome)) {}
    bool WaitFor(std::uint32_t) override { return true; }
    void Stop() override {}
    TExportOutcome Finish() override { return FOutcome; }
    void WriteLog() override {}

private:
    TExportOutcome FOutcome;
};
