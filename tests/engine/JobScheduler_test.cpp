/*
 * Drives RunJobs with fake jobs that end after a set number of looks and compares the events they
 * leave behind. RunCounted ties the callbacks of a TJobSchedule to one TScheduleRecord, so starts,
 * ends, stops and turns stand in a single list and their order can be checked. The jobs ignore the
 * waiting time they are given and count looks instead, so how long one lasts does not depend on
 * the machine's speed.
 */
#include "engine/JobScheduler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using TEvents = std::vector<std::string>;

// A job that ends after a number of looks at it, noting what happens to it.
class TCountedJob : public IExportJob {
public:
    // A job counts as running from its construction, and the highest count so far is noted at
    // once. The references lead into the record of the run, which has to outlive the job.
    TCountedJob(int looks, int& running, int& mostRunning, TEvents& events, int index)
        : FLooks(looks), FRunning(running), FEvents(events), FIndex(index) {
        mostRunning = std::max(mostRunning, ++FRunning);
    }
    bool WaitFor(std::uint32_t) override {
        if (FEnded) return true;
        // With 2 looks the first two calls return false and the third ends the job; with 0 the
        // first call ends it.
        if (FLooks-- > 0) return false;
        End();
        return true;
    }
    void Stop() override {
        FEvents.push_back("stop " + std::to_string(FIndex));
        End();
    }
    TExportOutcome Finish() override { return {}; }
    void WriteLog() override {}

private:
    // The flag keeps the count right when a job is ended twice, for instance stopped after its
    // end: FRunning goes down once.
    void End() {
        if (!FEnded) --FRunning;
        FEnded = true;
    }
    int FLooks;
    int& FRunning;
    TEvents& FEvents;
    const int FIndex;
    bool FEnded = false;
};

struct TScheduleRecord {
    TEvents Events;
    int Running = 0;
    int MostRunning = 0;
    int Started = 0;
};

// Runs jobs that take the given numbers of looks to end, stopping when stopAfterEnds jobs have ended.
TScheduleRecord RunCounted(const std::vector<int>& looks, int slots, int stopAfterEnds = -1) {
    // The callbacks and the jobs write into this record by reference, so it is read as a whole
    // only after RunJobs has returned.
    TScheduleRecord record;
    int ends = 0;
    TJobSchedule schedule;
    schedule.Count = static_cast<int>(looks.size());
    schedule.Slots = slots;
    schedule.Start = [&](int index) {
        record.Events.push_back("start " + std::to_string(index));
        return std::make_unique<TCountedJob>(looks[static_cast<std::size_t>(index)], record.Running,
                                             record.MostRunning, record.Events, index);
    };
    schedule.Ended = [&](int index, IExportJob&) {
        ++ends;
        record.Events.push_back("ended " + std::to_string(index));
    };
    schedule.InTurn = [&](int index, IExportJob&) { record.Events.push_back("turn " + std::to_string(index)); };
    schedule.KeepAlive = [] {};
    // The default of -1 asks for no stop at all; with 1 the request stands from the first end
    // onwards.
    schedule.StopRequested = [&] { return stopAfterEnds >= 0 && ends >= stopAfterEnds; };
    record.Started = RunJobs(schedule);
    return record;
}

TEvents Only(const TEvents& events, const std::string& kind) {
    TEvents found;
    for (const std::string& event : events)
        if (event.rfind(kind + " ", 0) == 0) found.push_back(event);
    return found;
}

TEST(JobScheduler, KeepsUpToItsSlotsRunningAndHandsTurnsOutInOrder) {
    struct TCase {
        int Slots;
        int MostRunning;
    };
    // Job 0 takes longest: the others end before it and wait for their turn.
    const std::vector<int> looks = {40, 2, 10, 1, 0};
    // The second number is the smaller of slots and jobs: 9 slots for 5 jobs give at most 5
    // running.
    for (const TCase c : {TCase{1, 1}, TCase{2, 2}, TCase{3, 3}, TCase{9, 5}}) {
        SCOPED_TRACE("slots " + std::to_string(c.Slots));
        const TScheduleRecord record = RunCounted(looks, c.Slots);
        EXPECT_EQ(record.Started, 5);
        EXPECT_EQ(record.MostRunning, c.MostRunning);
        EXPECT_EQ(record.Running, 0);
        EXPECT_EQ(Only(record.Events, "start"), (TEvents{"start 0", "start 1", "start 2", "start 3", "start 4"}));
        EXPECT_EQ(Only(record.Events, "turn"), (TEvents{"turn 0", "turn 1", "turn 2", "turn 3", "turn 4"}));
        // A job's turn comes once it has ended, never before.
        for (int index = 0; index < 5; ++index) {
            // A missing event gives the length of the list as its place; that the turns are all
            // there is checked above.
            const auto at = [&](const std::string& event) {
                return std::find(record.Events.begin(), record.Events.end(), event) - record.Events.begin();
            };
            EXPECT_LT(at("ended " + std::to_string(index)), at("turn " + std::to_string(index)));
        }
        // With one slot job 0 rightly ends first. With more, its 40 looks must not hold back the
        // report of shorter jobs.
        if (c.Slots > 1) {
            EXPECT_NE(Only(record.Events, "ended").front(), "ended 0") << "ends not followed as they come";
        }
    }
}

TEST(JobScheduler, StopStopsEveryRunningJobAndStartsNoMore) {
    const TScheduleRecord record = RunCounted({1000, 1000, 0, 1000, 1000, 1000}, 3, 1);
    // Job 2 ends at once; the stop comes before its slot is taken again.
    EXPECT_EQ(record.Started, 3);
    EXPECT_EQ(Only(record.Events, "stop"), (TEvents{"stop 0", "stop 1"}));
    // Stopped jobs still get their turn, in order; jobs 3 to 5, which were not started, get none.
    EXPECT_EQ(Only(record.Events, "turn"), (TEvents{"turn 0", "turn 1", "turn 2"}));
    EXPECT_EQ(record.Running, 0);
}

} // namespace
