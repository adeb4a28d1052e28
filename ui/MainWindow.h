#pragma once

#include "ui_MainWindow.h"

#include <QCursor>
#include <QMainWindow>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Activity.h"
#include "engine/ActivityView.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageList.h"
#include "engine/PackageListView.h"
#include "engine/ResultsView.h"
#include "engine/RunView.h"
#include "settings/InstallationSettings.h"
#include "settings/SettingsView.h"
#include "ui/PackageFileDialog.h"
#include "ui/PackageTableModel.h"

class QMenu;
class TfrmAbout;
class TfrmOpenFolder;

// The main window: the package list with its pop-up menu, the export scope,
// "Export", the current activity and progress, and the log page. It owns the
// installation settings, the rows and the run's log; the work itself is done
// by the engine, to which the window lends its controls through the views.
// The controls are members under their names; the layout makes them in the
// constructor's body, and no member takes hold of one before that.
class TfrmTrovask : public QMainWindow,
                    public Ui::frmTrovask,
                    public IActivityView,
                    public IResultsView,
                    public IRunView,
                    public IPackageCommandsView,
                    public ISettingsView {
    Q_OBJECT
public:
    // Loads the installation settings (OnCreate) before the window is shown.
    explicit TfrmTrovask(QWidget* parent = nullptr);
    // Writes the package location back (OnDestroy).
    ~TfrmTrovask() override;

    // The windows that "Export To" and "&About..." show; created after this one.
    void SetFolderChooser(TfrmOpenFolder& folderChooser) { FFolderChooser = &folderChooser; }
    void SetAboutBox(TfrmAbout& aboutBox) { FAboutBox = &aboutBox; }

    // Runs the package file dialog: true and the chosen full paths when the
    // user confirms. Tests put a chooser of their own in place of the dialog.
    using TOpenPackageDialog = std::function<bool(const std::string& initialDir, std::vector<std::string>& files)>;
    void SetOpenPackageDialog(TOpenPackageDialog dialog) { FOpenPackageDialog = std::move(dialog); }

    QMenu* pmExportType;
    QMenu* mniExportTypes;
    QAction* N1;

    // IActivityView
    void SetCurrentActivity(const std::string& caption) override;
    void KeepAlive() override;
    // IResultsView
    void ClearResults() override;
    void AddResultLines(const std::vector<std::string>& lines) override;
    void ShowLogPage() override;
    // IRunView
    void SetActivityCaption(const std::string& caption) override;
    int ProgressMax() const override;
    void SetProgressMax(int max) override;
    void SetProgressMin(int min) override;
    void SetProgressStep(int step) override;
    void SetProgressPosition(int position) override;
    void StepProgress() override;
    void SetLogFileName(const std::string& name) override;
    std::string Caption() const override;
    void ShowRowChanges() override;
    void SaveCursor() override;
    void SetAppStartCursor() override;
    void RestoreCursor() override;
    // IPackageCommandsView
    void SetPopupEnabled(bool on) override;
    void SetExportEnabled(bool on) override;
    bool ExportAllChecked() const override;
    bool ExportSelectedChecked() const override;
    void SetExportAllChecked(bool checked) override;
    void SetExportSelectedChecked(bool checked) override;
    bool ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) override;
    // ISettingsView
    void EnableOpenPackage() override;

private:
    void SetUpControls();
    void BuildPopupMenu();
    void BindEvents();
    void lvPackagesContextPopup(const QPoint& position);
    void ShowProgress();

    void OnCreate();
    void OnDestroy();
    void btnOpenPackageClick();
    void btnExportClick();
    void cbExportAllClick();
    void cbExportSelectedClick();
    void mniExportClick();
    void mniDeleteClick();
    void mniClassClick();
    void mniSoundClick();
    void mniTextureClick();
    void mniExitClick();
    void mniAboutClick();

    TInstallation FInstallation;
    TInstallationSettings FSettings;
    TActivity FActivity{*this, *this};
    TPackageTableModel FPackages;
    TPackageListCommands FCommands{FPackages, *this, FActivity, FInstallation};
    TPackageExporter FExporter{FInstallation, FActivity};
    TPackageFileDialog dlgOpenPackage{this};
    TOpenPackageDialog FOpenPackageDialog;
    TfrmOpenFolder* FFolderChooser = nullptr;
    TfrmAbout* FAboutBox = nullptr;
    bool FPopupEnabled = false;      // pmExportType's automatic pop-up
    int FProgressMin = 0;            // pbarLoadImages' range as the run sets it
    int FProgressMax = 100;
    int FProgressPosition = 0;
    int FProgressStep = 1;
    std::optional<QCursor> FSavedCursor; // the override cursor in force when saved; none: no override
    bool FAppStartCursorShown = false;
};
