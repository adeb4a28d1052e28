#pragma once

#include <string>

#include "engine/ActivityView.h"

// What an export run sets on the main window besides the label and the memo.
class IRunView : public IActivityView {
public:
    virtual void ClearResults() = 0;                             // memoResults
    virtual void SetActivityCaption(const std::string& caption) = 0; // gbActivity.Caption
    virtual int ProgressMax() const = 0;                         // pbarLoadImages
    virtual void SetProgressMax(int max) = 0;
    virtual void SetProgressMin(int min) = 0;
    virtual void SetProgressStep(int step) = 0;
    virtual void SetProgressPosition(int position) = 0;
    virtual void SetLogFileName(const std::string& name) = 0;    // lblLogFileName.Caption
    virtual void ShowLogPage() = 0;                              // tsTrovask: tshtLog in front
    virtual std::string Caption() const = 0;                     // the main window's caption
    virtual bool ExportSelectedChecked() const = 0;              // cbExportSelected.Checked
    // The screen cursor: remember the one in force, show crAppStart, put the remembered one back.
    virtual void SaveCursor() = 0;
    virtual void SetAppStartCursor() = 0;
    virtual void RestoreCursor() = 0;
};
