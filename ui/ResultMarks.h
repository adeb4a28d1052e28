#pragma once

#include <QIcon>

#include <map>
#include <utility>

#include "engine/PackageRowList.h"

// The marks beside the rows' Results, one shape and colour for each phase and
// outcome, so that a failed row stands out from the others at a glance, and
// not by colour alone: the text beside it says the same in words. Each is
// drawn once, when first asked for.
class TResultMarks {
public:
    // None for a row without a Result.
    QIcon Mark(TRowPhase phase, TExportOutcome::TKind kind);

private:
    std::map<std::pair<TRowPhase, TExportOutcome::TKind>, QIcon> FMade;
};
