/*
 * Answers the program's calls on its window from plain fields that a test sets beforehand and
 * reads afterwards. Setters of the run window store the new state first and then pass a text to
 * Record, so a handler in OnChange already finds the fields up to date. Dialogs return the preset
 * choice, and box changes run the click handlers.
 */
#include "tests/support/FakeWindowViews.h"

namespace {
// Setting a box to the value it already holds runs no handler, so handlers that set boxes in turn
// come to an end. The value is stored first, so the handler reads the new one.
void SetBox(bool& box, bool checked, const std::function<void()>& onClick) {
    if (box == checked) return;
    box = checked;
    if (onClick) onClick();
}
} // namespace

void TFakeCommandsView::SetExportAllChecked(bool checked) { SetBox(FExportAll, checked, OnExportAllClick); }

void TFakeCommandsView::SetExportSelectedChecked(bool checked) {
    SetBox(FExportSelected, checked, OnExportSelectedClick);
}

// The start folder is noted even when the user cancels, and files then stays untouched. The choice
// is not used up: later dialogs return it too.
bool TFakeCommandsView::ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) {
    FDialogStartFolders.push_back(initialDir);
    if (!FDialogChoice) return false;
    files = *FDialogChoice;
    return true;
}

bool TFakeCommandsView::ExecuteFolderDialog(const std::string& initialDir, std::string& folder, bool& withSubfolders) {
    FDialogStartFolders.push_back(initialDir);
    if (!FFolderChoice) return false;
    folder = FFolderChoice->first;
    withSubfolders = FFolderChoice->second;
    return true;
}

void TFakeCommandsView::ClickExportAll() { SetExportAllChecked(!FExportAll); }

void TFakeCommandsView::ClickExportSelected() { SetExportSelectedChecked(!FExportSelected); }

void TFakeRunWindow::Record(const std::string& change) {
    FChanges.push_back(change);
    if (OnChange) OnChange(change);
}

void TFakeRunWindow::SetCurrentActivity(const std::string& caption) {
    FCurrentActivity = caption;
    // A plain activity text takes back the emphasis that a summary with failures left on the
    // label.
    FFailuresStandOut = false;
    Record("label=" + caption);
}

void TFakeRunWindow::ShowRunSummary(const std::string& summary, bool failures) {
    FCurrentActivity = summary;
    FFailuresStandOut = failures;
    Record("label=" + summary + (failures ? " (standing out)" : ""));
}

void TFakeRunWindow::SetActivityCaption(const std::string& caption) {
    FActivityCaption = caption;
    Record("group=" + caption);
}

void TFakeRunWindow::SetProgress(int done, int total) {
    FProgressDone = done;
    FProgressTotal = total;
    Record("progress=" + std::to_string(done) + "/" + std::to_string(total));
}

void TFakeRunWindow::ClearResults() {
    FResults.clear();
    Record("memo cleared");
}

void TFakeRunWindow::AddResultLines(std::vector<std::string> lines) {
    // Counts calls, not lines: two lines in one call give one fill but two "memo+" entries.
    ++FResultFills;
    for (const std::string& line : lines) {
        FResults.push_back(line);
        Record("memo+" + line);
    }
}

void TFakeRunWindow::SetLogFileName(const std::string& name) {
    FLogFileName = name;
    Record("log file=" + name);
}

void TFakeRunWindow::ShowLogPage() {
    FLogPageShown = true;
    Record("log page");
}

void TFakeRunWindow::ShowBusyCursor(bool busy) {
    FCursor = busy ? "busy" : "default";
    Record("cursor=" + FCursor);
}

void TFakeRunWindow::KeepAlive() {
    // Counted but kept out of FChanges; the handler sees the count with this call included.
    ++FKeepAlives;
    if (OnKeepAlive) OnKeepAlive();
}
