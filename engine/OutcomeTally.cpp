/*
 * Counts a run's outcomes by kind against its rows in scope and puts them into words; Start clears
 * the previous run's counts, so it comes before the first Count.
 */
#include "engine/OutcomeTally.h"

void TOutcomeTally::Start(int inScope) {
    FInScope = inScope;
    FCounts.fill(0);
}

void TOutcomeTally::Count(TExportOutcome::TKind kind) { ++FCounts.at(static_cast<std::size_t>(kind)); }

bool TOutcomeTally::AnyFailed() const { return Counted(TExportOutcome::TKind::Failed) > 0; }

int TOutcomeTally::NotRun() const {
    int notRun = FInScope;
    for (const int count : FCounts) notRun -= count;
    return notRun;
}

std::string TOutcomeTally::Summary() const {
    if (FInScope == 0) return "";
    std::string summary = std::to_string(FInScope) + (FInScope == 1 ? " package:" : " packages:");
    const char* separator = " ";
    const auto part = [&](int count, const char* what) {
        if (count == 0) return;
        summary += separator + std::to_string(count) + " " + what;
        separator = ", ";
    };
    for (const TOutcomeKindWord& kind : OutcomeKinds) part(Counted(kind.Kind), kind.Counted);
    // With 12 in scope, 9 exported and 1 failed, NotRun gives 2, so the line ends in ", 2 not
    // run".
    part(NotRun(), "not run");
    return summary;
}
