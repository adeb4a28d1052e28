#include "engine/JobScheduler.h"

#include <chrono>
#include <vector>

namespace {
// How long a wait for the oldest running job lasts before the others are
// looked at again: short beside a tool's run, so that a slot that frees
// itself is soon taken.
constexpr std::uint32_t WaitSliceMs = 5;
// How often the owner is kept alive: as often as a run of one at a time does,
// often enough for a window to answer at once, seldom enough that its
// repaints cost little beside the waits.
constexpr auto KeepAliveInterval = std::chrono::milliseconds(50);
} // namespace

int RunJobs(const TJobSchedule& schedule) {
    std::vector<std::unique_ptr<IExportJob>> jobs(static_cast<std::size_t>(schedule.Count));
    std::vector<bool> ended(jobs.size(), false);
    int started = 0;
    int inTurn = 0;
    int running = 0;
    bool stopping = false;
    auto keptAlive = std::chrono::steady_clock::now();
    for (;;) {
        if (!stopping && schedule.StopRequested()) {
            stopping = true;
            for (int index = inTurn; index < started; ++index)
                if (!ended[index]) jobs[index]->Stop();
        }
        for (; !stopping && running < schedule.Slots && started < schedule.Count; ++started, ++running)
            jobs[started] = schedule.Start(started);

        int oldestRunning = -1;
        for (int index = inTurn; index < started; ++index) {
            if (ended[index]) continue;
            if (!jobs[index]->WaitFor(0)) {
                if (oldestRunning < 0) oldestRunning = index;
                continue;
            }
            ended[index] = true;
            --running;
            schedule.Ended(index, *jobs[index]);
        }
        for (; inTurn < started && ended[inTurn]; ++inTurn) {
            schedule.InTurn(inTurn, *jobs[inTurn]);
            jobs[inTurn].reset();
        }
        if (running == 0 && (stopping || started == schedule.Count)) return started;
        if (const auto now = std::chrono::steady_clock::now(); now - keptAlive >= KeepAliveInterval) {
            schedule.KeepAlive();
            keptAlive = now;
        }
        if (oldestRunning >= 0) jobs[oldestRunning]->WaitFor(WaitSliceMs);
    }
}
