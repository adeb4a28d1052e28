// "Export" in the main window with the stand-in for the game's tool: what the
// run leaves on the window, in the log file and in the game's folder.
#include "ui/MainWindow.h"

#include <QProgressBar>
#include <QRegularExpression>

#include <filesystem>

#include "engine/PackageColumns.h"
#include "system/Platform.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/TestPlatform.h"

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitCrLf(const std::string& text) {
    std::vector<std::string> lines;
    std::string::size_type start = 0;
    for (auto end = text.find("\r\n"); end != std::string::npos; end = text.find("\r\n", start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    EXPECT_EQ(start, text.size()) << "the log ends in CR LF";
    return lines;
}

std::vector<fs::path> LogFiles(const std::string& folder) {
    std::vector<fs::path> logs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".log") logs.push_back(entry.path());
    }
    return logs;
}

// Two packages listed, the tool placed in the game's folder; the tool writes
// one file per object into the destination, and reports how it was started.
class MainWindowExportTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
        AddPackages(*FWindow, {FSandbox.AddPackage("Alpha.u"), FSandbox.AddPackage("Beta.u")});
    }

    std::string Game(const std::string& rest) const { return FSandbox.GameFolder() + PathDelim + rest; }

    TGameSandbox FSandbox;
    TTempDir FOut;
    TEnvOverride FWriteFiles{"UCC_STANDIN_WRITE_FILES", std::string("1")};
    TEnvOverride FReport{"UCC_STANDIN_REPORT", FOut.File("report.txt")};
    std::unique_ptr<TfrmTrovask> FWindow;
};

TEST_F(MainWindowExportTest, ExportsEveryRowAndShowsTheRunsLogOnTheLogPage) {
    SelectRows(*FWindow, {1});
    ChoosePopupItem(*FWindow, {"Export Types", "Sound"});

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);

    EXPECT_EQ(FWindow->tsTrovask->currentWidget(), FWindow->tshtLog);
    EXPECT_EQ(FWindow->gbActivity->title(), "Current Activity - Finished");
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), "2 packages: 2 exported");
    EXPECT_EQ(FWindow->pbarLoadImages->maximum(), 2);
    EXPECT_EQ(FWindow->pbarLoadImages->value(), 2);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone";

    // The log: named after the window in the installed folder, shown in full.
    const std::vector<fs::path> logs = LogFiles(FSandbox.InstalledPath());
    ASSERT_EQ(logs.size(), 1u);
    const QString logName = FWindow->lblLogFileName->text();
    EXPECT_EQ(StdText(logName), logs[0].string());
    EXPECT_TRUE(
        QRegularExpression(QRegularExpression::escape(QtText(FSandbox.InstalledPath())) + "Trovask_[0-9A-F]{8}\\.log")
            .match(logName)
            .hasMatch())
        << logName.toStdString();
    // Measured as the label draws it: its size hint rounds differently and may be a pixel wider.
    const QLabel* nameLabel = FWindow->lblLogFileName;
    EXPECT_GE(nameLabel->contentsRect().width(), nameLabel->fontMetrics().horizontalAdvance(logName))
        << "the label grows with its text";
    const std::vector<std::string> logLines = SplitCrLf(ReadFileBytes(logs[0].string()));
    std::vector<std::string> memo = {"", "**** LOG ****"};
    memo.insert(memo.end(), logLines.begin(), logLines.end());
    EXPECT_EQ(MemoLines(*FWindow), memo);

    // Each row went to the tool with its file's path, its type and its default
    // destination, which the row keeps.
    const std::string tool = Game(std::string("System") + PathDelim + "ucc batchexport ");
    const std::string packages = FSandbox.PackageFolder() + PathDelim;
    for (const std::string& command :
         {tool + packages + "Alpha.u Class uc \"" + Game("Alpha") + PathDelim + "Class\"",
          tool + packages + "Beta.u Sound wav \"" + Game("Beta") + PathDelim + "Sound\""}) {
        EXPECT_NE(std::find(logLines.begin(), logLines.end(), "  " + command), logLines.end()) << command;
    }
    EXPECT_EQ(ShownRows(*FWindow),
              std::vector<TShownRow>({{"Alpha.u", "Class", Game("Alpha") + PathDelim + "Class", false},
                                      {"Beta.u", "Sound", Game("Beta") + PathDelim + "Sound", true}}));
    EXPECT_TRUE(fs::exists(Game("Alpha") + PathDelim + "Class" + PathDelim + "Object0.uc"));
    EXPECT_TRUE(fs::exists(Game("Beta") + PathDelim + "Sound" + PathDelim + "Object2.wav"));
    const std::string report = ReadFileBytes(FOut.File("report.txt"));
    EXPECT_NE(report.find("arg=" + packages + "Alpha.u\narg=Class\narg=uc\n"), std::string::npos) << report;
}

TEST_F(MainWindowExportTest, ASecondRunWritesANewLogAndTheMemoShowsOnlyIt) {
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    const QString firstLog = FWindow->lblLogFileName->text();
    FWindow->tsTrovask->setCurrentWidget(FWindow->tshtTrovask);
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);

    const QString secondLog = FWindow->lblLogFileName->text();
    EXPECT_NE(secondLog, firstLog);
    EXPECT_EQ(LogFiles(FSandbox.InstalledPath()).size(), 2u);
    std::vector<std::string> memo = {"", "**** LOG ****"};
    for (const std::string& line : SplitCrLf(ReadFileBytes(StdText(secondLog)))) memo.push_back(line);
    EXPECT_EQ(MemoLines(*FWindow), memo);
    EXPECT_EQ(FWindow->tsTrovask->currentWidget(), FWindow->tshtLog);
}

// The run's busy cursor goes, and the cursor in force when it began is in force again.
TEST_F(MainWindowExportTest, TheRunPutsBackTheCursorInForceWhenItBegan) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    QApplication::restoreOverrideCursor();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the run left a cursor of its own";
}

// Scope "Selected" with nothing selected exports nothing and writes no log:
// the memo holds the one report that the log cannot be read, and the bar,
// whose range is then empty, shows empty rather than busy.
TEST_F(MainWindowExportTest, SelectedScopeWithNothingSelectedExportsNothing) {
    QTest::mouseClick(FWindow->cbExportSelected, Qt::LeftButton);
    SelectRows(*FWindow, {});
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);

    EXPECT_TRUE(LogFiles(FSandbox.InstalledPath()).empty());
    const std::vector<std::string> memo = MemoLines(*FWindow);
    ASSERT_EQ(memo.size(), 1u);
    EXPECT_EQ(memo[0].rfind("WriteLogToScreen: ", 0), 0u) << memo[0];
    EXPECT_EQ(FWindow->ProgressTotal(), 0);
    EXPECT_LT(FWindow->pbarLoadImages->minimum(), FWindow->pbarLoadImages->maximum());
    EXPECT_EQ(FWindow->pbarLoadImages->value(), FWindow->pbarLoadImages->minimum());
    EXPECT_FALSE(fs::exists(FOut.File("report.txt"))) << "the tool did not run";
    EXPECT_EQ(FWindow->gbActivity->title(), "Current Activity - Finished");
}

// Each row shows what its export came to, its tooltip the whole account, and
// the activity line sums up the run; failures stand out in colour and words.
TEST_F(MainWindowExportTest, EachRowShowsItsResultAndTheRunEndsWithASummary) {
    const auto result = [&](int row, int role) {
        return StdText(
            FWindow->lvPackages->model()->index(row, ColumnIndex(TPackageColumn::Result)).data(role).toString());
    };
    const QColor plainColour = FWindow->lblCurrentActivity->palette().color(QPalette::WindowText);

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    for (int row : {0, 1}) EXPECT_EQ(result(row, Qt::DisplayRole), "Exported 3");
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), "2 packages: 2 exported");
    EXPECT_EQ(FWindow->lblCurrentActivity->palette().color(QPalette::WindowText), plainColour);

    {
        TEnvOverride fail("UCC_STANDIN_FAIL", "commandlet");
        QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    }
    for (int row : {0, 1}) {
        EXPECT_EQ(result(row, Qt::DisplayRole), "Failed: Commandlet batchexport not found");
        EXPECT_EQ(result(row, Qt::ToolTipRole), "Failed:\nCommandlet batchexport not found\nexit code 0");
    }
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), "2 packages: 2 failed");
    EXPECT_NE(FWindow->lblCurrentActivity->palette().color(QPalette::WindowText), plainColour);
    EXPECT_TRUE(FWindow->lblCurrentActivity->font().bold());

    // Only the selected row runs next: the other's Result is emptied.
    QTest::mouseClick(FWindow->cbExportSelected, Qt::LeftButton);
    SelectRows(*FWindow, {1});
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    EXPECT_EQ(result(0, Qt::DisplayRole), "");
    EXPECT_EQ(result(1, Qt::DisplayRole), "Exported 3");
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), "1 package: 1 exported");
    EXPECT_EQ(FWindow->lblCurrentActivity->palette().color(QPalette::WindowText), plainColour);
    EXPECT_FALSE(FWindow->lblCurrentActivity->font().bold());
}

// The tool's exit code and closing line say success, but an object could not
// be exported: the row fails, its tooltip counts what was exported, and the
// summary counts the package as failed.
TEST_F(MainWindowExportTest, AnObjectTheToolCouldNotExportFailsItsPackage) {
    TEnvOverride fault("UCC_STANDIN_OBJECT_FAULT", "cantexport");
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);

    const QAbstractItemModel* model = FWindow->lvPackages->model();
    for (const char* package : {"Alpha", "Beta"}) {
        const int row = package == std::string("Alpha") ? 0 : 1;
        const std::string target = Game(package) + PathDelim + "Class/Object1.uc";
        const QModelIndex result = model->index(row, ColumnIndex(TPackageColumn::Result));
        EXPECT_EQ(StdText(result.data().toString()), "Failed: Can't export Object1 to file " + target);
        EXPECT_EQ(StdText(result.data(Qt::ToolTipRole).toString()),
                  "Failed:\nCan't export Object1 to file " + target + "\nexit code 0\n2 objects exported");
    }
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), "2 packages: 2 failed");
    EXPECT_TRUE(FWindow->lblCurrentActivity->font().bold());
}

// An empty Export To shows the default destination, greyed, from the moment
// the row exists and as its type changes; the run stores it, and the tool
// finds the folder made.
TEST_F(MainWindowExportTest, TheDefaultDestinationIsShownGreyedUntilTheRunStoresIt) {
    const QAbstractItemModel* model = FWindow->lvPackages->model();
    const auto exportTo = [&](int row) { return model->index(row, ColumnIndex(TPackageColumn::ExportTo)); };
    const QColor plain = exportTo(0).siblingAtColumn(0).data(Qt::ForegroundRole).value<QBrush>().color();
    const std::string alphaClass = Game("Alpha") + PathDelim + "Class";
    EXPECT_EQ(StdText(exportTo(0).data().toString()), alphaClass);
    EXPECT_EQ(StdText(exportTo(0).data(Qt::ToolTipRole).toString()), alphaClass);
    ASSERT_TRUE(exportTo(0).data(Qt::ForegroundRole).isValid());
    EXPECT_NE(exportTo(0).data(Qt::ForegroundRole).value<QBrush>().color(), plain);
    EXPECT_EQ(ShownRows(*FWindow)[0].ExportTo, "") << "the row holds no destination yet";

    SelectRows(*FWindow, {1});
    ChoosePopupItem(*FWindow, {"Export Types", "Texture"});
    const std::string betaTexture = Game("Beta") + PathDelim + "Texture";
    EXPECT_EQ(StdText(exportTo(1).data().toString()), betaTexture);
    EXPECT_FALSE(fs::exists(betaTexture));

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    for (int row : {0, 1}) EXPECT_FALSE(exportTo(row).data(Qt::ForegroundRole).isValid()) << row;
    EXPECT_EQ(ShownRows(*FWindow)[1].ExportTo, betaTexture);
    EXPECT_TRUE(fs::exists(alphaClass + PathDelim + "Object0.uc"));
    EXPECT_TRUE(fs::exists(betaTexture + PathDelim + "Object0.pcx"));
}

// Packages of one name from two folders: each row's own file goes to the tool.
TEST_F(MainWindowExportTest, PackagesFromSeveralFoldersEachExportTheirOwnFile) {
    const std::string modFolder = FOut.File("My Mod");
    fs::create_directories(modFolder);
    const std::string modPackage = modFolder + PathDelim + "Alpha.u";
    WriteFileBytes(modPackage, "the mod's Alpha");
    AddPackages(*FWindow, {modPackage});
    EXPECT_EQ(ShownRows(*FWindow)[2].Package, "Alpha.u");

    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);
    const std::string report = ReadFileBytes(FOut.File("report.txt"));
    for (const std::string& file : {FSandbox.PackageFolder() + PathDelim + "Alpha.u",
                                    FSandbox.PackageFolder() + PathDelim + "Beta.u", modPackage}) {
        EXPECT_NE(report.find("\narg=batchexport\narg=" + file + "\narg=Class\n"), std::string::npos) << file << "\n"
                                                                                                      << report;
    }
}

// A game folder whose name is not UTF-8, in an 8-bit store: the row keeps the
// exact bytes of the destination the first run gave it, so the second run
// exports to the same folder.
TEST(MainWindowExportBytesTest, ASecondRunUsesTheRowsDestinationByteForByte) {
    TROVASK_LINUX_ONLY("the test writes the settings file's bytes itself; Windows has the registry");
    TGameSandbox sandbox("j\xF6rg");
    sandbox.WriteStore("");
    std::string store = ReadFileBytes(sandbox.StoreFile());
    store.replace(0, std::string("Windows Registry Editor Version 5.00").size(), "REGEDIT4");
    WriteFileBytes(sandbox.StoreFile(), store);
    TfrmTrovask window;
    ShowAndActivate(window);
    AddPackages(window, {sandbox.AddPackage("Alpha.u")});

    const std::string game = sandbox.GameFolder() + PathDelim;
    const std::string command = "  " + game + "System" + PathDelim + "ucc batchexport " + sandbox.PackageFolder() +
                                PathDelim + "Alpha.u Class uc \"" + game + "Alpha" + PathDelim + "Class\"\r\n";
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        QTest::mouseClick(window.btnExport, Qt::LeftButton);
        const std::string log = ReadFileBytes(StdText(window.lblLogFileName->text()));
        EXPECT_NE(log.find(command), std::string::npos) << log;
    }
}

} // namespace
