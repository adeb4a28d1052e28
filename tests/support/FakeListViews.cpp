/*
 * Stands in for the two views without any window. The commands view passes box changes to its
 * click handlers and answers the open dialog from a preset choice. The run view keeps the latest
 * state and also logs changes as text through Record, so a test can check both the outcome and the
 * order. State is updated before the handlers run, so they see the new values.
 */
#include "tests/support/FakeListViews.h"

namespace {
void SetBox(bool& box, bool checked, const std::function<void()>& onClick) {
    // No change means no click. A handler that sets its own box to the same value therefore ends
    // here and does not recurse.
    if (box == checked) return;
    box = checked;
    if (onClick) onClick();
}
} // namespace

void TFakeCommandsView::SetExportAllChecked(bool checked) { SetBox(FExportAll, checked, OnExportAllClick); }

void TFakeCommandsView::SetExportSelectedChecked(bool checked) {
    SetBox(FExportSelected, checked, OnExportSelectedClick);
}

bool TFakeCommandsView::ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) {
    FDialogStartFolders.push_back(initialDir);
    // No choice stands for a cancelled dialog: files stays untouched, but the start folder has
    // been noted.
    if (!FDialogChoice) return false;
    files = *FDialogChoice;
    return true;
}

void TFakeCommandsView::ClickExportAll() { SetExportAllChecked(!FExportAll); }

void TFakeCommandsView::ClickExportSelected() { SetExportSelectedChecked(!FExportSelected); }

void TFakeRunView::Record(const std::string& change) {
    FChanges.push_back(change);
    if (OnChange) OnChange(change);
}

void TFakeRunView::SetCurrentActivity(const std::string& caption) {
    FCurrentActivity = caption;
    Record("label=" + caption);
}

void TFakeRunView::KeepAlive() {
    // Counted only, so keep-alives do not appear among the changes.
    ++FKeepAlives;
    if (OnKeepAlive) OnKeepAlive();
}

void TFakeRunView::AddResultLines(const std::vector<std::string>& lines) {
    // Counts calls, not lines: two lines in one call add one fill and two changes.
    ++FResultFills;
    for (const std::string& line : lines) {
        FResults.push_back(line);
        Record("memo+" + line);
    }
}

void TFakeRunView::ClearResults() {
    FResults.clear();
    Record("memo cleared");
}

void TFakeRunView::SetActivityCaption(const std::string& caption) {
    FActivityCaption = caption;
    Record("group=" + caption);
}

void TFakeRunView::SetProgressMax(int max) {
    FProgressMax = max;
    Record("max=" + std::to_string(max));
}

void TFakeRunView::SetProgressMin(int min) {
    FProgressMin = min;
    Record("min=" + std::to_string(min));
}

void TFakeRunView::SetProgressStep(int step) {
    FProgressStep = step;
    Record("step=" + std::to_string(step));
}

void TFakeRunView::SetProgressPosition(int position) {
    FProgressPosition = position;
    Record("position=" + std::to_string(position));
}

void TFakeRunView::StepProgress() {
    // Not limited to the maximum: position 9 with step 3 gives 12.
    FProgressPosition += FProgressStep;
    Record("position=" + std::to_string(FProgressPosition));
}

void TFakeRunView::SetLogFileName(const std::string& name) {
    FLogFileName = name;
    Record("log file=" + name);
}

void TFakeRunView::ShowLogPage() {
    FLogPageShown = true;
    Record("log page");
}

void TFakeRunView::SaveCursor() {
    // Holds one cursor, so a second save overwrites the first.
    FSavedCursor = FCursor;
    Record("cursor saved");
}

void TFakeRunView::SetAppStartCursor() {
    FCursor = "appstart";
    Record("cursor=appstart");
}

void TFakeRunView::RestoreCursor() {
    FCursor = FSavedCursor;
    Record("cursor=" + FCursor);
}
