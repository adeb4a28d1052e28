#pragma once

#include <string>
#include <vector>

#include "engine/RunControl.h"

// The main window as an export run sees it: where the run shows what it is
// doing and what it did, what it reads there, and what keeps it going. The
// window supplies it; tests use a recording fake.
class IRunWindow : public IRunControl {
public:
    virtual ~IRunWindow() = default;

    // The current-activity line (lblCurrentActivity) and the activity group's
    // caption (gbActivity); each is painted as soon as it is set.
    virtual void SetCurrentActivity(const std::string& caption) = 0;
    virtual void SetActivityCaption(const std::string& caption) = 0;
    // The current-activity line at the run's end: what the run came to, made
    // to stand out when a package failed.
    virtual void ShowRunSummary(const std::string& summary, bool failures) = 0;

    // The progress bar (pbarLoadImages): `done` of `total` packages. A total
    // of 0 shows an empty bar. ProgressTotal is the total last set.
    virtual void SetProgress(int done, int total) = 0;
    virtual int ProgressTotal() const = 0;

    // The Log page: the results memo (memoResults) cleared, or lines added at
    // its end as one fill, handed over so that the memo may keep them as they
    // are; the log file's name (lblLogFileName); the page brought to the front (tshtLog).
    virtual void ClearResults() = 0;
    virtual void AddResultLines(std::vector<std::string> lines) = 0;
    void AddResultLine(const std::string& line) { AddResultLines({line}); }
    virtual void SetLogFileName(const std::string& name) = 0;
    virtual void ShowLogPage() = 0;

    // The window's caption, from which the log file takes its name.
    virtual std::string Caption() const = 0;
    // The package list (lvPackages) shows at once the Export To the run has just stored.
    virtual void ShowRowChanges() = 0;
    // The busy cursor while the run works; off again, the cursor in force before it returns.
    virtual void ShowBusyCursor(bool busy) = 0;
    // The export scope: "Selected" when cbExportSelected is checked, else "All".
    virtual bool ExportSelectedChecked() const = 0;
};
