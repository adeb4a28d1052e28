// The run's summary, made from what its rows came to: every kind named in one
// order whatever the order the rows came in, kinds no row came to left out,
// and the rows in scope that came to none counted as not run.
#include "engine/OutcomeTally.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TKind = TExportOutcome::TKind;

TEST(OutcomeTallyTest, SummaryNamesEachKindCountedAndTheRowsNotRun) {
    struct TCase {
        const char* What;
        int InScope;
        std::vector<TKind> Counted;
        std::string Summary;
        bool AnyFailed;
        int NotRun;
    };
    const TCase cases[] = {
        {"no row in scope", 0, {}, "", false, 0},
        {"one row", 1, {TKind::Exported}, "1 package: 1 exported", false, 0},
        {"every kind, counted backwards",
         6,
         {TKind::Stopped, TKind::Failed, TKind::NothingExported, TKind::Exported},
         "6 packages: 1 exported, 1 nothing exported, 1 failed, 1 stopped, 2 not run",
         true,
         2},
        {"none reached", 2, {}, "2 packages: 2 not run", false, 2},
        {"the same kind twice",
         3,
         {TKind::Failed, TKind::Failed, TKind::Exported},
         "3 packages: 1 exported, 2 failed",
         true,
         0},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TOutcomeTally tally;
        tally.Start(c.InScope);
        for (TKind kind : c.Counted) tally.Count(kind);
        EXPECT_EQ(tally.Summary(), c.Summary);
        EXPECT_EQ(tally.AnyFailed(), c.AnyFailed);
        EXPECT_EQ(tally.NotRun(), c.NotRun);
        EXPECT_EQ(tally.InScope(), c.InScope);
        for (const TOutcomeKindWord& kind : OutcomeKinds)
            EXPECT_EQ(tally.Counted(kind.Kind), std::count(c.Counted.begin(), c.Counted.end(), kind.Kind))
                << kind.Counted;
    }
}

// A new run starts from nothing: the last run's counts are gone.
TEST(OutcomeTallyTest, StartForgetsTheLastRun) {
    TOutcomeTally tally;
    tally.Start(2);
    tally.Count(TKind::Failed);
    tally.Count(TKind::Exported);
    tally.Start(1);
    EXPECT_EQ(tally.Summary(), "1 package: 1 not run");
    EXPECT_FALSE(tally.AnyFailed());
}

} // namespace
