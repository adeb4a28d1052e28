#pragma once

// What keeps an export run going while it waits for the tool, apart from what
// it reports: the window stays alive, and tells whether the run is to end.
class IRunControl {
public:
    // Called between short waits while the tool runs: the window repaints,
    // answers the window system and takes input on what stays open during a run.
    virtual void KeepAlive() = 0;
    // Whether the user (or the system) asked to end the run under way: the
    // tool is stopped and no further row is exported. Asked after KeepAlive.
    virtual bool StopRequested() const = 0;

protected:
    ~IRunControl() = default;
};
