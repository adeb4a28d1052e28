#pragma once

#include <array>
#include <iterator>
#include <string>

#include "engine/ExportOutcome.h"

// What the rows of one run came to: how many were in its scope and how many
// came to each kind of outcome. The rows in scope that came to none were not
// run (a failure ended the run before them).
class TOutcomeTally {
public:
    // A new run with this many rows in its scope, none of them counted yet.
    void Start(int inScope);
    void Count(TExportOutcome::TKind kind);
    bool AnyFailed() const;
    int InScope() const { return FInScope; }
    int Counted(TExportOutcome::TKind kind) const { return FCounts[static_cast<std::size_t>(kind)]; }
    // The rows in scope that came to no outcome.
    int NotRun() const;
    // "12 packages: 11 exported, 1 failed"; empty when no row was in scope.
    std::string Summary() const;

private:
    int FInScope = 0;
    std::array<int, std::size(OutcomeKinds)> FCounts{};
};
