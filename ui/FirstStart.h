#pragma once

#include "ui_FirstStart.h"

#include <QRect>

#include <optional>
#include <string>

#include "settings/FirstStart.h"
#include "ui/Form.h"

// The first start's question for the game's folder, when the search found
// none or several: it lists what was found and why other folders will not do,
// and takes the folder picked, typed or browsed to once the tool's rule runs
// its tool here; a folder that will not do is refused with the reason.
class TfrmFirstStart : public TModalForm, public Ui::frmFirstStart, public IGameFolderChooser {
    Q_OBJECT
public:
    explicit TfrmFirstStart(QWidget* parent = nullptr);

    std::optional<std::string> ChooseGameFolder(const TGameSearch& search) override;
    // Fills the window with what the search found, before it is shown.
    void ShowSearch(const TGameSearch& search);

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
