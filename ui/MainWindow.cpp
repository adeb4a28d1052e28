#include "ui/MainWindow.h"

#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QResizeEvent>
#include <QShortcut>
#include <QUrl>

#include <filesystem>
#include <stdexcept>
#include <system_error>

#include "engine/ExportRun.h"
#include "engine/ExportTypes.h"
#include "engine/PackageColumns.h"
#include "settings/FirstStart.h"
#include "ui/About.h"
#include "ui/Anchors.h"
#include "ui/ApplicationTitle.h"
#include "ui/DefaultHandling.h"
#include "ui/EventHook.h"
#include "ui/FirstStart.h"
#include "ui/Form.h"
#include "ui/FrameStyle.h"
#include "ui/OpenFolder.h"
#include "ui/QuitSignals.h"
#include "ui/QtText.h"
#include "ui/WindowFont.h"

namespace {

constexpr int ActivityIntervalMs = 50;

// A label that sizes itself to its text keeps its place and height. Blanks at
// the text's end draw nothing and take no room.
void GrowToText(QLabel* label, int minimumWidth) {
    QString letters = label->text();
    while (!letters.isEmpty() && letters.back().isSpace()) letters.chop(1);
    const QFontMetrics metrics = label->fontMetrics();
    // A last letter's ink may reach past its advance.
    const int textWidth = qMax(metrics.horizontalAdvance(letters), metrics.boundingRect(letters).right() + 1);
    const int margins = label->width() - label->contentsRect().width();
    label->resize(qMax(minimumWidth, textWidth + margins), label->height());
}

// The local files and folders a drag carries, as the platform writes their paths.
std::vector<std::string> DroppedPaths(const QMimeData& data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data.urls())
        if (url.isLocalFile()) paths.push_back(StdText(QDir::toNativeSeparators(url.toLocalFile())));
    return paths;
}

// A label that shows a path loses the path's middle where it is too long for
// its width; the tooltip holds the whole text.
void ShowElided(QLabel* label, const QString& text) {
    label->setToolTip(text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, label->width()));
}

// Disables a control (a widget or an action) and notes how to give it back its enabled state.
template <typename Control>
void Shut(Control* control, std::vector<std::function<void()>>& reopen) {
    reopen.push_back([control, enabled = control->isEnabled()] { control->setEnabled(enabled); });
    control->setEnabled(false);
}

// An export type's own item is named "mni" and the type's letters and digits.
// Filtered by hand: a regular expression would load its engine at start.
QString ItemName(const char* typeName) {
    QString name = QStringLiteral("mni");
    for (const char* letter = typeName; *letter; ++letter) {
        const char c = *letter;
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) name += QLatin1Char(c);
    }
    return name;
}

} // namespace

TfrmTrovask::TfrmTrovask(QWidget* parent) : QMainWindow(parent) {
    UseWindowFont(*this);
    setupUi(this);
    SetUpControls();
    BuildPopupMenu();
    BuildExportsAtOnceMenu();
    BindEvents();
    FOpenPackageDialog = [this](const std::string& initialDir, std::vector<std::string>& files) {
        return dlgOpenPackage.Execute(initialDir, files);
    };
    FAddFolderDialog = [this](const std::string& initialDir, std::string& folder, bool& withSubfolders) {
        return dlgAddFolder.Execute(initialDir, folder, withSubfolders);
    };
    FActivityTimer.setSingleShot(true);
    OnCreate();
}

TfrmTrovask::~TfrmTrovask() {
    // A destructor must not throw: it catches everything; failures of the write-back are silent anyway.
    try {
        OnDestroy();
    } catch (...) {
    }
}

void TfrmTrovask::SetUpControls() {
    // The client area below the menu opens at 736 x 316, and the window may
    // grow from there, its controls following their anchors.
    centralWidget()->setMinimumSize(736, 316);
    SetUpForm(*this, TFormKind::MainWindow);
    AnchorControls(*centralWidget());
    UseFrameStyle(*centralWidget());
    memoResults->setFont(PixelFont(QStringLiteral("Courier New"), 11));

    FPackages.ShowIn(*lvPackages);
    FPackages.ShowDefaultDestinations(FInstallation);
    QHeaderView* header = lvPackages->header();
    header->setSectionResizeMode(QHeaderView::Interactive);
    header->setSectionsMovable(false);
    for (int column = 0; column < PackageColumnCount; ++column)
        header->resizeSection(column, PackageColumns[column].Width);
    lvPackages->ElideInTheMiddle(ColumnIndex(TPackageColumn::ExportTo));
    // The destinations and the results, the longest texts, share what the
    // list gains or loses in width; widths the user dragged keep their change.
    // A list behind another page hears of its new size only once it shows, so
    // the gain is counted from the width the list was made with.
    new TEventHook(lvPackages, QEvent::Resize,
                   [header, madeWidth = lvPackages->width(), given = 0](QEvent* event) mutable {
                       const int gain = static_cast<QResizeEvent*>(event)->size().width() - madeWidth;
                       const auto share = [](int gained, TPackageColumn column) {
                           return column == TPackageColumn::Result ? gained / 2 : gained - gained / 2;
                       };
                       for (TPackageColumn column : {TPackageColumn::ExportTo, TPackageColumn::Result}) {
                           const int index = ColumnIndex(column);
                           const int width = header->sectionSize(index) + share(gain, column) - share(given, column);
                           header->resizeSection(index, qMax(header->minimumSectionSize(), width));
                       }
                       given = gain;
                       return false;
                   });

    // These captions size themselves to their text: where this machine's font
    // draws wider than the layout's, they grow rather than lose characters.
    for (QLabel* label : {Label1, Label8}) GrowToText(label, label->width());
    // The game and the export root show more of their paths as the window widens.
    for (QLabel* label : {lblGameFolder, lblExportRoot})
        new TEventHook(label, QEvent::Resize, [label](QEvent*) {
            ShowElided(label, label->toolTip());
            return false;
        });

    // The activity's texts lose their middle to fit, so that both ends of a
    // long path show; they are cut again as the window's width changes.
    FActivityText = lblCurrentActivity->text();
    FActivityCaption = gbActivity->title();
    new TEventHook(lblCurrentActivity, QEvent::Resize, [this](QEvent*) {
        ShowActivityTexts();
        return false;
    });
    mniOpenPackage->setEnabled(btnOpenPackage->isEnabled());
    mniRunExport->setEnabled(btnExport->isEnabled());
    mniRunExport->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_E), QKeySequence(Qt::Key_F5)});
}

void TfrmTrovask::BuildPopupMenu() {
    pmExportType = new QMenu(this);
    pmExportType->setObjectName(QStringLiteral("pmExportType"));
    pmExportType->addAction(mniExport);
    pmExportType->addAction(mniDelete);
    N1 = pmExportType->addSeparator();
    N1->setObjectName(QStringLiteral("N1"));
    mniExportTypes = pmExportType->addMenu(QStringLiteral("Export Types"));
    mniExportTypes->setObjectName(QStringLiteral("mniExportTypes"));
    // One item per export type, in the table's order; the layout holds the
    // three that have handlers of their own.
    for (const TExportType& type : ExportTypes) {
        const QString name = QString::fromLatin1(type.Name);
        QAction* item = nullptr;
        for (QAction* own : {mniClasses, mniSound, mniTexture})
            if (own->text() == name) item = own;
        if (!item) {
            item = new QAction(name, this);
            item->setObjectName(ItemName(type.Name));
            connect(item, &QAction::triggered, this, [this, typeName = std::string(type.Name)] {
                RunHandler(this, [this, &typeName] { FCommands.SetExportType(typeName); });
            });
        }
        mniExportTypes->addAction(item);
    }
    N2 = pmExportType->addSeparator();
    N2->setObjectName(QStringLiteral("N2"));
    pmExportType->addAction(mniSelectAll);
    pmExportType->addAction(mniSelectFailed);
    pmExportType->addAction(mniOpenExportFolder);
    // Del deletes and Ctrl+A selects every row while the list has the focus,
    // whether the pop-up is on or off.
    lvPackages->addAction(mniDelete);
    lvPackages->addAction(mniSelectAll);
    FStopKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    FStopKey->setEnabled(false);
}

void TfrmTrovask::BuildExportsAtOnceMenu() {
    FExportsAtOnce = FUserSettings.ExportsAtOnce();
    FExportsAtOnceItems = new QActionGroup(this);
    FExportsAtOnceItems->setExclusive(true);
    for (int count = 1; count <= ProcessorCount(); ++count) {
        QAction* item = mniExportsAtOnce->addAction(QString::number(count));
        item->setData(count);
        item->setCheckable(true);
        item->setChecked(count == FExportsAtOnce);
        FExportsAtOnceItems->addAction(item);
    }
}

void TfrmTrovask::BindEvents() {
    connect(btnOpenPackage, &QPushButton::clicked, this, Handler(this, &TfrmTrovask::btnOpenPackageClick));
    connect(btnAddFolder, &QPushButton::clicked, this, Handler(this, &TfrmTrovask::btnAddFolderClick));
    connect(btnExport, &QPushButton::clicked, this, Handler(this, &TfrmTrovask::btnExportClick));
    connect(mniOpenPackage, &QAction::triggered, this, Handler(this, &TfrmTrovask::btnOpenPackageClick));
    connect(mniRunExport, &QAction::triggered, this, Handler(this, &TfrmTrovask::btnExportClick));
    connect(FStopKey, &QShortcut::activated, this, Handler(this, &TfrmTrovask::btnExportClick));
    // A box's handler runs whenever its Checked changes, by a click or by the other box.
    connect(cbExportAll, &QCheckBox::toggled, this, Handler(this, &TfrmTrovask::cbExportAllClick));
    connect(cbExportSelected, &QCheckBox::toggled, this, Handler(this, &TfrmTrovask::cbExportSelectedClick));
    connect(mniExport, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniExportClick));
    connect(mniDelete, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniDeleteClick));
    connect(mniClasses, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniClassClick));
    connect(mniSound, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniSoundClick));
    connect(mniTexture, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniTextureClick));
    connect(mniGameFolder, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniGameFolderClick));
    connect(mniExportFolder, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniExportFolderClick));
    connect(mniSelectAll, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniSelectAllClick));
    connect(mniSelectFailed, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniSelectFailedClick));
    connect(mniOpenExportFolder, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniOpenExportFolderClick));
    connect(mniExit, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniExitClick));
    connect(mniAbout, &QAction::triggered, this, Handler(this, &TfrmTrovask::mniAboutClick));
    connect(FExportsAtOnceItems, &QActionGroup::triggered, this, Handler(this, &TfrmTrovask::mniExportsAtOnceClick));
    connect(lvPackages, &QWidget::customContextMenuRequested, this, &TfrmTrovask::lvPackagesContextPopup);
    // Files and folders dropped on the list are added as the program's arguments are.
    lvPackages->setAcceptDrops(true);
    lvPackages->viewport()->setAcceptDrops(true);
    for (const QEvent::Type type : {QEvent::DragEnter, QEvent::DragMove})
        new TEventHook(lvPackages->viewport(), type, [this](QEvent* event) {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (DroppedPaths(*drag->mimeData()).empty() || !btnOpenPackage->isEnabled())
                drag->ignore();
            else
                drag->acceptProposedAction();
            return true;
        });
    new TEventHook(lvPackages->viewport(), QEvent::Drop, [this](QEvent* event) {
        auto* drop = static_cast<QDropEvent*>(event);
        const std::vector<std::string> paths = DroppedPaths(*drop->mimeData());
        if (paths.empty() || !btnOpenPackage->isEnabled()) return true;
        drop->acceptProposedAction();
        AddPackagePaths(paths);
        return true;
    });
    // The close box, Alt+F4 and the session's end all come as a request to close.
    new TEventHook(this, QEvent::Close, [this](QEvent* event) {
        if (OnCloseQuery()) return false;
        event->ignore();
        return true;
    });
    new TQuitSignals(this, Handler(this, &TfrmTrovask::OnQuitSignal));
    connect(&FActivityTimer, &QTimer::timeout, this, &TfrmTrovask::ShowPendingActivity);
}

// "Open Export Folder" opens the folder of the row clicked on, else of the
// current row, once that folder exists; "Select Failed" needs such rows.
void TfrmTrovask::lvPackagesContextPopup(const QPoint& position) {
    if (!FPopupEnabled) return;
    const QModelIndex clicked = lvPackages->indexAt(position);
    const QModelIndex row = clicked.isValid() ? clicked : lvPackages->currentIndex();
    FPopupFolder = row.isValid() ? row.siblingAtColumn(ColumnIndex(TPackageColumn::ExportTo)).data().toString() : QString();
    mniOpenExportFolder->setEnabled(!FPopupFolder.isEmpty() && QFileInfo(FPopupFolder).isDir());
    mniSelectFailed->setEnabled(!FPackages.UnfinishedRows().isEmpty());
    pmExportType->popup(lvPackages->viewport()->mapToGlobal(position));
}

void TfrmTrovask::OnCreate() {
    FSettings.Load(FInstallation, *this);
    ShowInstallation();
}

void TfrmTrovask::ShowInstallation() {
    const auto show = [](QLabel* label, const QString& caption, const std::string& folder) {
        ShowElided(label, caption + (folder.empty() ? QStringLiteral("(none)") : QtText(folder)));
    };
    show(lblGameFolder, QStringLiteral("Game: "), FInstallation.FGameFolder);
    show(lblExportRoot, QStringLiteral("Exports to: "), FInstallation.FExportRoot);
    // The greyed default destinations start at the root shown.
    lvPackages->viewport()->update();
}

void TfrmTrovask::OnDestroy() { FSettings.StorePackageLocation(FInstallation); }

bool TfrmTrovask::OnCloseQuery() {
    if (!FRunUnderWay) return true;
    if (StopAndQuitConfirmed()) StopAndQuitAfterRun();
    return false;
}

// The system asks the program to end: a run is stopped without asking (a
// close question already shown is answered Yes), and the program ends as
// File > Exit ends it.
void TfrmTrovask::OnQuitSignal() {
    if (FCloseQuestion) FCloseQuestion->done(QMessageBox::Yes);
    if (FRunUnderWay)
        StopAndQuitAfterRun();
    else
        QApplication::quit();
}

bool TfrmTrovask::StopAndQuitConfirmed() {
    QMessageBox question(QMessageBox::Question, QString::fromLatin1(ApplicationTitle),
                         QStringLiteral("An export is running. Stop it and quit?"),
                         QMessageBox::Yes | QMessageBox::No, this);
    question.setDefaultButton(QMessageBox::No);
    FCloseQuestion = &question;
    const int answer = question.exec();
    FCloseQuestion = nullptr;
    return answer == QMessageBox::Yes;
}

void TfrmTrovask::StopAndQuitAfterRun() {
    FStopRequested = true;
    FQuitAfterRun = true;
}

void TfrmTrovask::btnOpenPackageClick() { FCommands.AddPackages(); }

void TfrmTrovask::btnAddFolderClick() { FCommands.AddFolder(); }

void TfrmTrovask::AddPackagePaths(const std::vector<std::string>& paths) {
    RunHandler(this, [this, &paths] { FCommands.AddPaths(paths); });
}

// During a run the button reads "Stop": the run ends the tool under way and exports no further row.
void TfrmTrovask::btnExportClick() {
    if (FRunUnderWay) {
        FStopRequested = true;
        return;
    }
    ShutForRun();
    // The run catches and reports its own failures, so the window is always reopened after it.
    TExportRun(*this, FPackages.Rows(), FActivity, FInstallation, FExporter, FExportsAtOnce).Run();
    ReopenAfterRun();
    if (FQuitAfterRun) QApplication::quit();
}

// The run keeps the window alive: pages switch, the memo scrolls and copies.
// "Export" becomes "Stop", and so does Esc. What would start or change work
// is disabled, so that input given to it reaches nothing, neither now nor
// after the run. The list keeps scrolling but takes no new selection, since
// the run walks the selected rows. A modal window (the About box) would hold
// the run until closed, so it waits too.
void TfrmTrovask::ShutForRun() {
    FRunUnderWay = true;
    FStopRequested = false;
    FQuitAfterRun = false;
    for (QWidget* control :
         std::initializer_list<QWidget*>{btnOpenPackage, btnAddFolder, cbExportAll, cbExportSelected})
        Shut(control, FReopenAfterRun);
    FReopenAfterRun.push_back([this, caption = btnExport->text()] { btnExport->setText(caption); });
    btnExport->setText(QStringLiteral("Stop"));
    FReopenAfterRun.push_back([this] { FStopKey->setEnabled(false); });
    FStopKey->setEnabled(true);
    FReopenAfterRun.push_back([this, caption = mniRunExport->text()] { mniRunExport->setText(caption); });
    mniRunExport->setText(QStringLiteral("&Stop"));
    for (QAction* command : {mniExport, mniDelete, mniAbout, mniGameFolder, mniExportFolder, mniOpenPackage, mniSelectAll,
                             mniSelectFailed, mniOpenExportFolder})
        Shut(command, FReopenAfterRun);
    for (QAction* type : mniExportTypes->actions()) Shut(type, FReopenAfterRun);
    // The number the run under way started with stays its own.
    Shut(mniExportsAtOnce->menuAction(), FReopenAfterRun);
    FReopenAfterRun.push_back([this, on = FPopupEnabled] { FPopupEnabled = on; });
    FPopupEnabled = false;
    FReopenAfterRun.push_back([this, mode = lvPackages->selectionMode()] { lvPackages->setSelectionMode(mode); });
    lvPackages->setSelectionMode(QAbstractItemView::NoSelection);
}

void TfrmTrovask::ReopenAfterRun() {
    for (const std::function<void()>& reopen : FReopenAfterRun) reopen();
    FReopenAfterRun.clear();
    FRunUnderWay = false;
}

void TfrmTrovask::cbExportAllClick() { FCommands.ExportAllChanged(); }

void TfrmTrovask::cbExportSelectedClick() { FCommands.ExportSelectedChanged(); }

void TfrmTrovask::mniExportClick() {
    if (!FFolderChooser) throw std::logic_error("The folder chooser does not exist.");
    TfrmOpenFolder& folderChooser = FFolderChooser();
    folderChooser.setWindowTitle(QStringLiteral("Export To"));
    folderChooser.FInitialFolder = ExportToStartFolder();
    if (folderChooser.ShowModal() != TfrmOpenFolder::mrOk) return;
    ApplyExportTo(FPackages.Rows(), folderChooser.FChosenFolder);
}

std::string TfrmTrovask::ExportToStartFolder() {
    const IPackageRow* row = FPackages.Rows().Selected();
    if (!row) return FInstallation.FGameFolder;
    std::string destination = row->Text(TPackageColumn::ExportTo);
    if (destination.empty())
        destination = DefaultDestination(FInstallation, PackageNameOf(row->Text(TPackageColumn::Package)),
                                         row->Text(TPackageColumn::ExportType));
    std::error_code error;
    return std::filesystem::is_directory(destination, error) ? destination : FInstallation.FGameFolder;
}

// The chooser of the first start, checked by the same rule; the folder is
// stored for this user. Settings that did not load are loaded again with it.
void TfrmTrovask::mniGameFolderClick() {
    const bool loaded = btnOpenPackage->isEnabled();
    TfrmFirstStart chooser(this);
    chooser.setWindowTitle(QStringLiteral("Game Folder"));
    const std::optional<std::string> folder = chooser.ChooseGameFolder(
        SearchGames(FGameSearchPlaces, ThisMachine(), FindWine()),
        QStringLiteral("Trovask exports with the tool of this copy of Unreal Tournament. Choose another "
                       "copy's folder to use it from now on."),
        FInstallation.FGameFolder);
    if (!folder) return;
    if (loaded || !SetUpWithGameFolder(FGameSearchPlaces, *folder)) FSettings.ChangeGameFolder(FInstallation, *folder);
    if (!loaded) FSettings.Load(FInstallation, *this);
    ShowInstallation();
}

// The root of every default destination from now on, stored for this user.
void TfrmTrovask::mniExportFolderClick() {
    if (!FFolderChooser) throw std::logic_error("The folder chooser does not exist.");
    TfrmOpenFolder& folderChooser = FFolderChooser();
    folderChooser.setWindowTitle(QStringLiteral("Default Export Folder"));
    std::error_code error;
    folderChooser.FInitialFolder = std::filesystem::is_directory(FInstallation.FExportRoot, error)
                                         ? FInstallation.FExportRoot
                                         : FInstallation.FGameFolder;
    if (folderChooser.ShowModal() != TfrmOpenFolder::mrOk) return;
    FSettings.ChangeExportFolder(FInstallation, folderChooser.FChosenFolder);
    ShowInstallation();
}

void TfrmTrovask::mniDeleteClick() { FCommands.DeleteSelected(); }

void TfrmTrovask::mniClassClick() { FCommands.SetExportType("Class"); }

void TfrmTrovask::mniSoundClick() { FCommands.SetExportType("Sound"); }

void TfrmTrovask::mniTextureClick() { FCommands.SetExportType("Texture"); }

void TfrmTrovask::mniSelectAllClick() { lvPackages->selectAll(); }

// The rows a run left unfinished are selected, and the scope becomes
// "Selected": "Export" runs them again.
void TfrmTrovask::mniSelectFailedClick() {
    lvPackages->selectionModel()->select(FPackages.UnfinishedRows(), QItemSelectionModel::ClearAndSelect);
    cbExportSelected->setChecked(true);
}

void TfrmTrovask::mniOpenExportFolderClick() { QDesktopServices::openUrl(QUrl::fromLocalFile(FPopupFolder)); }

void TfrmTrovask::mniExitClick() {
    if (!FRunUnderWay)
        QApplication::quit();
    else if (StopAndQuitConfirmed())
        StopAndQuitAfterRun();
}

// The choice holds from the next run on, and in later sessions where the user's settings can keep it.
void TfrmTrovask::mniExportsAtOnceClick() {
    FExportsAtOnce = FExportsAtOnceItems->checkedAction()->data().toInt();
    FUserSettings.StoreExportsAtOnce(FExportsAtOnce);
}

void TfrmTrovask::mniAboutClick() {
    if (!FAboutBox) throw std::logic_error("The About box does not exist.");
    FAboutBox().ShowModal();
}

// A run holds this thread: a caption it sets is painted at once, unless the
// last was painted less than an interval ago; then the latest one waits.
void TfrmTrovask::SetCurrentActivity(const std::string& caption) {
    FPendingActivity = caption;
    FActivityPending = true;
    const qint64 sinceShown = FActivityShown.isValid() ? FActivityShown.elapsed() : ActivityIntervalMs;
    if (sinceShown >= ActivityIntervalMs)
        ShowPendingActivity();
    else if (!FActivityTimer.isActive())
        FActivityTimer.start(static_cast<int>(ActivityIntervalMs - sinceShown));
}

void TfrmTrovask::ShowPendingActivity() {
    FActivityTimer.stop();
    if (!FActivityPending) return;
    FActivityPending = false;
    ShowActivity(QtText(FPendingActivity), false);
    FActivityShown.start();
}

// Shown at once, in place of any line still waiting. Failures stand out in
// red and bold; the summary's words say it too.
void TfrmTrovask::ShowRunSummary(const std::string& summary, bool failures) {
    FActivityTimer.stop();
    FActivityPending = false;
    ShowActivity(QtText(summary), failures);
    FActivityShown.start();
}

void TfrmTrovask::ShowActivity(const QString& text, bool standOut) {
    FActivityText = text;
    if (standOut != FActivityStandsOut) {
        FActivityStandsOut = standOut;
        QPalette palette = lblCurrentActivity->palette();
        palette.setColor(QPalette::WindowText,
                         standOut ? QColor(Qt::red).darker(130) : this->palette().color(QPalette::WindowText));
        lblCurrentActivity->setPalette(palette);
        QFont font = lblCurrentActivity->font();
        font.setBold(standOut);
        lblCurrentActivity->setFont(font);
    }
    ShowActivityTexts();
    lblCurrentActivity->repaint();
}

// Each text whole when it fits, else without its middle; the tooltip holds it whole.
void TfrmTrovask::ShowActivityTexts() {
    const auto fitted = [](const QWidget* control, const QString& text, int room) {
        return control->fontMetrics().elidedText(text, Qt::ElideMiddle, qMax(0, room));
    };
    const QString line = fitted(lblCurrentActivity, FActivityText, lblCurrentActivity->contentsRect().width());
    lblCurrentActivity->setText(line);
    lblCurrentActivity->setToolTip(line == FActivityText ? QString() : FActivityText);
    // The caption stands inside the frame, three letters clear of either corner.
    const int captionRoom = gbActivity->width() - 6 * gbActivity->fontMetrics().averageCharWidth();
    const QString caption = fitted(gbActivity, FActivityCaption, captionRoom);
    gbActivity->setTitle(caption);
    gbActivity->setToolTip(caption == FActivityCaption ? QString() : FActivityCaption);
}

// While the tool runs, the activity line shows the latest line written before
// it. Input is handled too: what a run shut drops it, the rest stays live.
void TfrmTrovask::KeepAlive() {
    ShowPendingActivity();
    QCoreApplication::processEvents();
}

bool TfrmTrovask::StopRequested() const { return FStopRequested; }

void TfrmTrovask::AddResultLines(std::vector<std::string> lines) { memoResults->AddLines(std::move(lines)); }

void TfrmTrovask::ClearResults() { memoResults->Clear(); }

void TfrmTrovask::SetActivityCaption(const std::string& caption) {
    FActivityCaption = QtText(caption);
    ShowActivityTexts();
    gbActivity->repaint();
}

int TfrmTrovask::ProgressTotal() const { return FProgressTotal; }

void TfrmTrovask::SetProgress(int done, int total) {
    FProgressTotal = total;
    // An empty range would turn the bar into a busy indicator; it stays an
    // empty bar, as a run over no rows leaves it.
    if (total <= 0) {
        pbarLoadImages->setRange(0, 1);
        pbarLoadImages->setValue(0);
    } else {
        pbarLoadImages->setRange(0, total);
        pbarLoadImages->setValue(qBound(0, done, total));
    }
    pbarLoadImages->repaint();
}

void TfrmTrovask::SetLogFileName(const std::string& name) {
    // The label grows with its text up to the memo's right edge. A longer name
    // loses its middle, so that the folder's start and the log's own name both
    // show; the tooltip holds it whole.
    const QString fullName = QtText(name);
    const int room = memoResults->geometry().right() + 1 - lblLogFileName->x();
    lblLogFileName->setText(fullName);
    GrowToText(lblLogFileName, 3);
    if (lblLogFileName->width() > room) {
        lblLogFileName->setText(lblLogFileName->fontMetrics().elidedText(fullName, Qt::ElideMiddle, room));
        lblLogFileName->resize(room, lblLogFileName->height());
    }
    lblLogFileName->setToolTip(fullName);
    lblLogFileName->repaint();
}

void TfrmTrovask::ShowLogPage() { tsTrovask->setCurrentWidget(tshtLog); }

std::string TfrmTrovask::Caption() const { return StdText(windowTitle()); }

void TfrmTrovask::ShowRowChanges() { lvPackages->viewport()->repaint(); }

// Painted with the next events the run lets through: with several tools at
// once, rows start close together, and a repaint of the list for each would
// cost the window more than the run.
void TfrmTrovask::ShowRowUnderWay(int index) {
    lvPackages->scrollTo(FPackages.index(index, 0));
    lvPackages->viewport()->update();
}

// The screen cursor is Qt's override cursor; with none set, each widget shows its own.
void TfrmTrovask::ShowBusyCursor(bool busy) {
    if (busy == FBusyCursorShown) return;
    FBusyCursorShown = busy;
    if (busy) {
        const QCursor* inForce = QApplication::overrideCursor();
        FSavedCursor = inForce ? std::optional<QCursor>(*inForce) : std::nullopt;
        QApplication::setOverrideCursor(Qt::BusyCursor);
        return;
    }
    // Taking the busy cursor off leaves the one in force beneath it; where that
    // is not the saved one, the saved one is put back in its place.
    QApplication::restoreOverrideCursor();
    const QCursor* inForce = QApplication::overrideCursor();
    if (FSavedCursor && inForce && inForce->shape() != FSavedCursor->shape())
        QApplication::changeOverrideCursor(*FSavedCursor);
}

void TfrmTrovask::SetPopupEnabled(bool on) { FPopupEnabled = on; }

void TfrmTrovask::SetExportEnabled(bool on) {
    btnExport->setEnabled(on);
    mniRunExport->setEnabled(on);
}

bool TfrmTrovask::ExportAllChecked() const { return cbExportAll->isChecked(); }

bool TfrmTrovask::ExportSelectedChecked() const { return cbExportSelected->isChecked(); }

void TfrmTrovask::SetExportAllChecked(bool checked) { cbExportAll->setChecked(checked); }

void TfrmTrovask::SetExportSelectedChecked(bool checked) { cbExportSelected->setChecked(checked); }

bool TfrmTrovask::ExecuteOpenDialog(const std::string& initialDir, std::vector<std::string>& files) {
    return FOpenPackageDialog(initialDir, files);
}

bool TfrmTrovask::ExecuteFolderDialog(const std::string& initialDir, std::string& folder, bool& withSubfolders) {
    return FAddFolderDialog(initialDir, folder, withSubfolders);
}

bool TfrmTrovask::OpenPackageEnabled() const { return btnOpenPackage->isEnabled(); }

void TfrmTrovask::ShowListMessage(const std::string& line) {
    AddResultLine(line);
    SetCurrentActivity(line);
}

// Both ways of adding packages open together, once the settings have loaded.
void TfrmTrovask::EnableOpenPackage() {
    btnOpenPackage->setEnabled(true);
    btnAddFolder->setEnabled(true);
    mniOpenPackage->setEnabled(true);
}

void TfrmTrovask::ShowLoadFailure(const std::string& report) {
    AddResultLine(report);
    ShowLogPage();
}
