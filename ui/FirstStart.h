#pragma once

#include "ui_FirstStart.h"

#include <QRect>

#include <optional>
#include <string>

#include "settings/FirstStart.h"
#include "ui/Form.h"

// The question for the game's folder: at the first start when the search
// found none or several, and when the user asks for another game. It lists
// what was found, each with how its tool runs here, and why other folders
// will not do, and takes the folder picked, typed or browsed to once the
// tool's rule runs its tool here; a folder that will not do is refused with
// the reason.
class TfrmFirstStart : public TModalForm, public Ui::frmFirstStart, public IGameFolderChooser {
    Q_OBJECT
public:
    explicit TfrmFirstStart(QWidget* parent = nullptr);

    std::optional<std::string> ChooseGameFolder(const TGameSearch& search) override;
    // The same, asked with intro in place of the first start's words, starting at current.
    std::optional<std::string> ChooseGameFolder(const TGameSearch& search, const QString& intro,
                                                const std::string& current);
    // Fills the window with what the search found, before it is shown: the
    // first start's words unless intro is given, the folder field at current.
    void ShowSearch(const TGameSearch& search, const QString& intro = QString(), const std::string& current = "");

    void lbFoldersSelectionChange();
    void btnBrowseClick();
    void btnOKClick();

private:
    void ShowProblem(const QString& problem);

    std::string FChosenFolder;
    QRect FNoteUnderList; // the note's place in the layout, under the list
};

// Sets the program up when it starts without a settings file (see
// SetUpOnFirstStart), asking through TfrmFirstStart; a failure to write is
// shown in a message box and the start goes on.
void RunFirstStart(const TSearchPlaces& places);
