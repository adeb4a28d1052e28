#pragma once

#include <string>

// What an export run shows of its own course: the activity group's caption,
// the progress bar, the log file's name, the busy cursor and the rows it fills in.
class IRunView {
public:
    virtual ~IRunView() = default;
    virtual void SetActivityCaption(const std::string& caption) = 0; // gbActivity.Caption
    virtual int ProgressMax() const = 0;                             // pbarLoadImages
    virtual void SetProgressMax(int max) = 0;
    virtual void SetProgressMin(int min) = 0;
    virtual void SetProgressStep(int step) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void StepProgress() = 0;                                 // Position advances by Step
    virtual void SetLogFileName(const std::string& name) = 0;        // lblLogFileName.Caption
    virtual std::string Caption() const = 0;                         // the main window's caption
    // lvPackages shows the Export To that the run has just stored in a row.
    virtual void ShowRowChanges() = 0;
    // The screen cursor: remember the one in force, show crAppStart, put the remembered one back.
    virtual void SaveCursor() = 0;
    virtual void SetAppStartCursor() = 0;
    virtual void RestoreCursor() = 0;
};
