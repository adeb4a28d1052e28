#include "engine/OutcomeTally.h"

void TOutcomeTally::Start(int inScope) {
    FInScope = inScope;
    FCounts.fill(0);
}

void TOutcomeTally::Count(TExportOutcome::TKind kind) { ++FCounts.at(static_cast<std::size_t>(kind)); }

bool TOutcomeTally::AnyFailed() const { return FCounts[static_cast<std::size_t>(TExportOutcome::TKind::Failed)] > 0; }

std::string TOutcomeTally::Summary() const {
    if (FInScope == 0) return "";
    std::string summary = std::to_string(FInScope) + (FInScope == 1 ? " package:" : " packages:");
    const char* separator = " ";
    const auto part = [&](int count, const char* what) {
        if (count == 0) return;
        summary += separator + std::to_string(count) + " " + what;
        separator = ", ";
    };
    int notRun = FInScope;
    for (const TOutcomeKindWord& kind : OutcomeKinds) {
        const int count = FCounts[static_cast<std::size_t>(kind.Kind)];
        part(count, kind.Counted);
        notRun -= count;
    }
    part(notRun, "not run");
    return summary;
}
