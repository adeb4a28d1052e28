#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/PackageExport.h"

// What a run of jobs at once asks of its owner.
struct TJobSchedule {
    int Count = 0; // jobs 0 .. Count-1, started in this order
    int Slots = 1; // the most that run at once
    std::function<std::unique_ptr<IExportJob>(int index)> Start;
    // Each job as it ends, in the order they end.
    std::function<void(int index, IExportJob& job)> Ended;
    // Each ended job in index order, once it and every job before it has ended.
    std::function<void(int index, IExportJob& job)> InTurn;
    // Called between short waits; StopRequested is asked after each.
    std::function<void()> KeepAlive;
    std::function<bool()> StopRequested;
};

// Keeps up to Slots jobs running until every job has ended, or until a stop
// is asked for: then every running job is stopped and no further one starts.
// Returns the number of jobs started. A failure of a callback passes out; the
// jobs still held go with it (a job's end stops its tool).
int RunJobs(const TJobSchedule& schedule);
