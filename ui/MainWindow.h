#pragma once

#include "ui_MainWindow.h"

#include <QCursor>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Activity.h"
#include "engine/Installation.h"
#include "engine/PackageExport.h"
#include "engine/PackageList.h"
#include "engine/PackageCommandsView.h"
#include "engine/PackageRowList.h"
#include "engine/RunWindow.h"
#include "settings/GameSearch.h"
#include "settings/InstallationSettings.h"
#include "settings/SettingsView.h"
#include "ui/PackageFileDialog.h"
#include "ui/PackageFolderDialog.h"
#include "ui/PackageTableModel.h"

class QMenu;
class QShortcut;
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
                    public IRunWindow,
                    public IPackageCommandsView,
                    public ISettingsView {
    Q_OBJECT
public:
    // Loads the installation settings (OnCreate) before the window is shown.
    explicit TfrmTrovask(QWidget* parent = nullptr);
    // Writes the package location back (OnDestroy).
    ~TfrmTrovask() override;

    // Where the windows that "Export To" and "&About..." show come from;
    // asked only when one is to be shown (see TFormOnDemand).
    void SetFolderChooser(std::function<TfrmOpenFolder&()> folderChooser) { FFolderChooser = std::move(folderChooser); }
    void SetAboutBox(std::function<TfrmAbout&()> aboutBox) { FAboutBox = std::move(aboutBox); }

    // Runs the package file dialog: true and the chosen full paths when the
    // user confirms. Tests put a chooser of their own in place of the dialog.
    using TOpenPackageDialog = std::function<bool(const std::string& initialDir, std::vector<std::string>& files)>;
    void SetOpenPackageDialog(TOpenPackageDialog dialog) { FOpenPackageDialog = std::move(dialog); }
    // Runs the folder dialog of "Add Folder...": true, the folder and whether
    // its subfolders count when the user confirms. Tests put their own in place.
    using TAddFolderDialog =
        std::function<bool(const std::string& initialDir, std::string& folder, bool& withSubfolders)>;
    void SetAddFolderDialog(TAddFolderDialog dialog) { FAddFolderDialog = std::move(dialog); }
    // Adds the package files and folders named (the program's arguments), as a drop adds them.
    void AddPackagePaths(const std::vector<std::string>& paths);
    // Where "Game Folder..." looks for copies of the game: this user's places unless a test gives others.
    void SetGameSearchPlaces(const TSearchPlaces& places) { FGameSearchPlaces = places; }

    QMenu* pmExportType;
    QMenu* mniExportTypes;
    QAction* N1;

    // IRunWindow
    void SetCurrentActivity(const std::string& caption) override;
    void SetActivityCaption(const std::string& caption) override;
    void ShowRunSummary(const std::string& summary, bool failures) override;
    void SetProgress(int done, int total) override;
    int ProgressTotal() const override;
    void ClearResults() override;
    void AddResultLines(std::vector<std::string> lines) override;
    void SetLogFileName(const std::string& name) override;
    void ShowLogPage() override;
    std::string Caption() const override;
    void ShowRowChanges() override;
    void ShowBusyCursor(bool busy) override;
    void KeepAlive() override;
    bool StopRequested() const override;
    // IRunWindow and IPackageCommandsView
    bool ExportSelectedChecked() const override;
    // IPackageCommandsView
    void SetPopupEnabled(bool on) override;
    void SetExportEnabled(bool on) override;
    bool ExportAllChecked() const override;
    void SetExportAllChecked(bool checked) override;
    void SetExportSelectedChecked(bool checked) override;
    bool ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) override;
    bool ExecuteFolderDialog(const std::string& initialDir, std::string& folder, bool& withSubfolders) override;
    bool OpenPackageEnabled() const override;
    void ShowListMessage(const std::string& line) override;
    // ISettingsView
    void EnableOpenPackage() override;
    void ShowLoadFailure(const std::string& report) override;

private:
    void SetUpControls();
    void BuildPopupMenu();
    void BindEvents();
    void lvPackagesContextPopup(const QPoint& position);
    // During a run what starts or changes work is shut, and opened again as it was afterwards.
    void ShutForRun();
    void ReopenAfterRun();
    void ShowActivity(const QString& text, bool standOut);
    void ShowPendingActivity();
    // The game folder in use and the root of default destinations, on the General page.
    void ShowInstallation();
    // Where "Export To" opens: the first selected row's destination when that folder exists, else the game's.
    std::string ExportToStartFolder();

    void OnCreate();
    void OnDestroy();
    // Whether the window may close now; during a run it asks to stop and quit instead.
    bool OnCloseQuery();
    void OnQuitSignal();
    // During a run: asks whether to stop it and quit. Then, or without asking,
    // the run is stopped and the program quits once the run has ended.
    bool StopAndQuitConfirmed();
    void StopAndQuitAfterRun();
    void btnOpenPackageClick();
    void btnAddFolderClick();
    void btnExportClick();
    void cbExportAllClick();
    void cbExportSelectedClick();
    void mniExportClick();
    void mniDeleteClick();
    void mniClassClick();
    void mniSoundClick();
    void mniTextureClick();
    void mniGameFolderClick();
    void mniExportFolderClick();
    void mniExitClick();
    void mniAboutClick();

    TInstallation FInstallation;
    TInstallationSettings FSettings;
    TActivity FActivity{*this};
    TPackageTableModel FPackages;
    TPackageListCommands FCommands{FPackages.Rows(), *this, FActivity, FInstallation};
    TPackageExporter FExporter{FInstallation, FActivity, *this};
    TPackageFileDialog dlgOpenPackage{this};
    TOpenPackageDialog FOpenPackageDialog;
    TSearchPlaces FGameSearchPlaces = ThisUsersPlaces();
    TPackageFolderDialog dlgAddFolder{this};
    TAddFolderDialog FAddFolderDialog;
    std::function<TfrmOpenFolder&()> FFolderChooser;
    std::function<TfrmAbout&()> FAboutBox;
    bool FPopupEnabled = false;          // pmExportType's automatic pop-up
    int FProgressTotal = 100;            // pbarLoadImages' maximum as the run sets it
    std::optional<QCursor> FSavedCursor; // the override cursor in force under the busy one; none: no override
    bool FBusyCursorShown = false;
    QShortcut* FStopKey = nullptr; // Esc: "Stop" while a run is under way
    QMessageBox* FCloseQuestion = nullptr; // the question whether to stop and quit, while it is shown
    bool FRunUnderWay = false;
    bool FStopRequested = false;                        // "Stop" was pressed during the run under way
    bool FQuitAfterRun = false;                         // the program ends once the run under way has ended
    std::vector<std::function<void()>> FReopenAfterRun; // each puts back one thing ShutForRun changed
    bool FActivityStandsOut = false;                    // lblCurrentActivity shows failures in red and bold
    // The activity line is painted at most every ActivityIntervalMs: a tool's
    // long output would otherwise cost a paint per line. The latest line
    // waits, and is shown when the interval is over or the run waits for the tool.
    std::string FPendingActivity;
    bool FActivityPending = false;
    QElapsedTimer FActivityShown;
    QTimer FActivityTimer;
};
