/*
 * Asks the user for the game's folder and hands back only one that GameFolderProblem accepts.
 * RunFirstStart passes a chooser to SetUpOnFirstStart, and that chooser builds the dialog when it
 * is asked. In the dialog, ShowSearch fills the controls, ShowModal waits, and list and browse
 * clicks merely write into the folder field. OK checks that field, and either shows the problem
 * and stays open or stores the folder in FChosenFolder and closes.
 */
#include "ui/FirstStart.h"

#include <QFileDialog>

#include <algorithm>

#include "engine/GameTool.h"
#include "ui/DefaultHandling.h"
#include "ui/Form.h"
#include "ui/QtText.h"

namespace {

// The game's folder is stored without a trailing delimiter.
std::string WithoutTrailingDelimiter(std::string folder) {
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    // "/games/ut//" becomes "/games/ut", while "/" alone stays, as the root has no shorter form.
    return folder;
}

// A found copy's line: its folder and how its tool runs here.
QString FoundLine(const std::string& folder) {
    const TToolStart tool = GameToolStart(folder, ThisMachine(), FindWine());
    // The native tool is named relative to the folder: with "/g/ut" and "/g/ut/bin/tool", the cut
    // at 6 leaves "bin/tool". The min keeps substr from throwing when Program is shorter than the
    // cut.
    const std::string how =
        tool.ThroughWine
            ? "its Windows tool runs through Wine"
            : "its tool runs natively (" + tool.Program.substr(std::min(folder.size() + 1, tool.Program.size())) + ")";
    return QtText(folder + "  - " + how);
}

QString Lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += (text.empty() ? "" : "\n") + line;
    return QtText(text);
}

} // namespace

TfrmFirstStart::TfrmFirstStart(QWidget* parent) : TModalForm(parent) {
    // This window comes before the main window: it sets the program's font itself.
    UseWindowFont(*this);
    setupUi(this);
    setFixedSize(size());
    // Taken before ShowSearch can move the note, so that each later call starts from the layout's
    // place and not from an already stretched one.
    FNoteUnderList = memoRefused->geometry();
    QPalette warning = lblProblem->palette();
    warning.setColor(QPalette::WindowText, Qt::darkRed);
    lblProblem->setPalette(warning);
    lblFolder->setBuddy(edtFolder);
    connect(lbFolders, &QListWidget::itemSelectionChanged, this,
            Handler(this, &TfrmFirstStart::lbFoldersSelectionChange));
    connect(btnBrowse, &QPushButton::clicked, this, Handler(this, &TfrmFirstStart::btnBrowseClick));
    connect(btnOK, &QPushButton::clicked, this, Handler(this, &TfrmFirstStart::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

std::optional<std::string> TfrmFirstStart::ChooseGameFolder(const TGameSearch& search) {
    return ChooseGameFolder(search, QString(), "");
}

std::optional<std::string> TfrmFirstStart::ChooseGameFolder(const TGameSearch& search, const QString& intro,
                                                            const std::string& current) {
    ShowSearch(search, intro, current);
    // An mrOk comes through btnOKClick, which sets FChosenFolder just before accepting; any other
    // way of closing yields nullopt.
    if (ShowModal() != mrOk) return std::nullopt;
    return FChosenFolder;
}

void TfrmFirstStart::ShowSearch(const TGameSearch& search, const QString& intro, const std::string& current) {
    lblFirstStart->setText(
        !intro.isEmpty() ? intro :
        search.Found.empty()
            ? QStringLiteral("Trovask has no settings file yet, and it found no copy of Unreal Tournament "
                             "that it can run here. Choose the game's folder.")
            : QStringLiteral("Trovask has no settings file yet, and it found Unreal Tournament in several "
                             "folders. Choose the one to use."));
    lbFolders->clear();
    for (const std::string& folder : search.Found) {
        auto* item = new QListWidgetItem(FoundLine(folder), lbFolders);
        // The visible line also tells how the tool runs, so the bare folder travels with the item
        // for lbFoldersSelectionChange to read.
        item->setData(Qt::UserRole, QtText(folder));
        item->setToolTip(item->text());
    }
    lbFolders->setVisible(!search.Found.empty());
    // Without a list the note takes its place, leaving no empty band above it.
    memoRefused->setGeometry(search.Found.empty()
                                 ? QRect(lbFolders->geometry().topLeft(), FNoteUnderList.bottomRight())
                                 : FNoteUnderList);
    memoRefused->setPlainText(
        search.Refused.empty()
            ? QStringLiteral("Looked in the OldUnreal installer's folder, the game's Flatpak, the game Nix "
                             "installed, /usr/local/games/ut, Steam's libraries, and Heroic's and Lutris's "
                             "games folders.")
            : QStringLiteral("Not used:\n") + Lines(search.Refused));
    // Set after the list is rebuilt, so that a selection change raised by clearing it cannot leave
    // an old folder in the field.
    edtFolder->setText(QtText(current));
    lblProblem->clear();
    FChosenFolder.clear();
}

void TfrmFirstStart::ShowProblem(const QString& problem) {
    lblProblem->setText(problem);
    // A long folder name makes the reason longer than its room: the window
    // grows so that the whole reason shows above the buttons.
    const int grow = lblProblem->heightForWidth(lblProblem->width()) - lblProblem->height();
    // With a label 30 high and a text needing 45, grow is 15: label and window gain 15 and the
    // buttons move down 15. A shorter text later changes nothing, so the window never shrinks
    // back.
    if (grow <= 0) return;
    lblProblem->resize(lblProblem->width(), lblProblem->height() + grow);
    for (QWidget* button : {btnOK, btnCancel}) button->move(button->x(), button->y() + grow);
    setFixedSize(width(), height() + grow);
}

void TfrmFirstStart::lbFoldersSelectionChange() {
    QListWidgetItem* item = lbFolders->currentItem();
    // The selection can also change by being cleared, with no current item; the typed folder then
    // stays.
    if (!item) return;
    edtFolder->setText(item->data(Qt::UserRole).toString());
    lblProblem->clear(); // what was refused before is no longer the question
}

void TfrmFirstStart::btnBrowseClick() {
    const QString folder =
        QFileDialog::getExistingDirectory(this, QStringLiteral("The game's folder"), edtFolder->text());
    // A cancelled browse returns an empty string and must not wipe the field.
    if (!folder.isEmpty()) edtFolder->setText(folder);
}

void TfrmFirstStart::btnOKClick() {
    // Trimming comes first, since a blank after the last "/" would hide it from the delimiter
    // check.
    const std::string folder = WithoutTrailingDelimiter(StdText(edtFolder->text().trimmed()));
    const std::string problem = folder.empty() ? StdText(QStringLiteral("Choose the game's folder."))
                                               : GameFolderProblem(folder, ThisMachine(), FindWine());
    if (!problem.empty()) {
        ShowProblem(QtText(problem));
        return;
    }
    // Stored before accept, because ChooseGameFolder reads it once ShowModal returns.
    FChosenFolder = folder;
    accept();
}

namespace {

// Builds the dialog only when the search leaves a choice: on most starts the
// settings file exists and no window of this kind is needed.
class TFirstStartQuestion : public IGameFolderChooser {
public:
    std::optional<std::string> ChooseGameFolder(const TGameSearch& search) override {
        TfrmFirstStart frmFirstStart;
        // The result holds its own copy of the folder, so it outlives the dialog destroyed here.
        return frmFirstStart.ChooseGameFolder(search);
    }
};

} // namespace

void RunFirstStart(const TSearchPlaces& places) {
    TFirstStartQuestion question;
    // The lambda holds references to places and question, so it must not be kept beyond this call.
    RunHandler(nullptr, [&] { SetUpOnFirstStart(places, question); });
}
