// The package file dialog, driven through the real QFileDialog: its settings,
// what a confirmed choice returns and does to the program's current folder,
// the file it remembers, and the names it refuses.
#include "ui/PackageFileDialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include <functional>

#include "system/Platform.h"
#include "tests/support/CurrentFolder.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempDir.h"
#include "ui/QtText.h"

namespace {

// Types a file name into the dialog and presses Enter, as a user would.
void TypeAndEnter(QFileDialog* dialog, const QString& names) {
    // The lookup goes by the object name inside Qt's own widget dialog. If no such edit exists,
    // the ASSERT below leaves only this helper, and the calling lambda carries on.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(names);
    QTest::keyClick(edit, Qt::Key_Return);
}

// A folder of packages (and a file of another kind), and a second folder the
// program's current folder starts in.
class PackageFileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Each file holds its own name as content. Package() creates the folder while the path is
        // built, so it exists before the write.
        for (const char* name : {"Alpha.u", "Beta.u", "Ancient.utx", "ReadMe.txt"}) WriteFileBytes(Package(name), name);
        std::filesystem::create_directories(FDir.Path() / "Elsewhere");
        // Starting outside Packages makes a later move of the current folder visible, and equally
        // the lack of one.
        QDir::setCurrent(QtText(FDir.File("Elsewhere")));
    }
    // Runs before the members are destroyed, so the process has already left the folder under FDir
    // when FDir goes away.
    void TearDown() override { QDir::setCurrent(FStartFolder); }

    std::string Packages() const { return FDir.File("Packages"); }
    // Creating the folder on each call is harmless, since create_directories accepts one that
    // already exists.
    std::string Package(const char* name) const {
        std::filesystem::create_directories(FDir.Path() / "Packages");
        return Packages() + PathDelim + name;
    }
    // Opens the dialog at initialDir and lets act drive it while it is open.
    bool Execute(const std::string& initialDir, std::vector<std::string>& files,
                 std::function<void(QFileDialog*)> act) {
        // Has to be set up first, because the next call returns only once the dialog is closed.
        // For the same reason act must end by confirming or rejecting the dialog.
        WhenModalShown<QFileDialog>(std::move(act));
        return FDialog.Execute(initialDir, files);
    }

    // Read while the fixture is constructed, before SetUp changes the current folder.
    QString FStartFolder = QDir::currentPath();
    TTempDir FDir;
    // One object serves all openings within a test, so what it remembers carries over between
    // Execute calls; the next test gets a new one.
    TPackageFileDialog FDialog{nullptr};
};

TEST_F(PackageFileDialogTest, ConfirmedChoiceGivesFullPathsAndMovesTheCurrentFolderThere) {
    std::vector<std::string> files;
    const bool confirmed = Execute(Packages(), files, [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Package Location");
        EXPECT_EQ(dialog->nameFilters(), QStringList({"All Packages (*.u *.utx *.uax *.umx *.unr)", "U Files (*.u)",
                                                      "Texture Packages (*.utx)", "Sound Packages (*.uax)",
                                                      "Music Packages (*.umx)", "Maps (*.unr)", "All Files (*)"}));
        EXPECT_EQ(dialog->selectedNameFilter(), dialog->nameFilters().first());
        EXPECT_EQ(dialog->defaultSuffix(), "u");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFiles);
        EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
        // Qt reports paths with forward slashes, while Packages() is compared in the platform's
        // own form.
        EXPECT_EQ(StdText(QDir::toNativeSeparators(dialog->directory().absolutePath())), Packages());
        // Quoted names separated by spaces are read as several files. The order is deliberately
        // not alphabetical, so the result shows that the typed order survives.
        TypeAndEnter(dialog, "\"Beta.u\" \"Ancient.utx\" \"Alpha.u\"");
    });
    ASSERT_TRUE(confirmed);
    EXPECT_EQ(files, std::vector<std::string>({Package("Beta.u"), Package("Ancient.utx"), Package("Alpha.u")}));
    EXPECT_EQ(StdText(CurrentFolder()), Packages());
}

TEST_F(PackageFileDialogTest, NameWithoutExtensionTakesTheDefaultOne) {
    std::vector<std::string> files;
    // Packages holds no file named plain "Alpha", so the choice is confirmed only because the
    // suffix "u" turns it into Alpha.u.
    ASSERT_TRUE(Execute(Packages(), files, [](QFileDialog* dialog) { TypeAndEnter(dialog, "Alpha"); }));
    EXPECT_EQ(files, std::vector<std::string>({Package("Alpha.u")}));
}

TEST_F(PackageFileDialogTest, OnlyExistingFilesAreAccepted) {
    // A marker value: if it is still there afterwards, the unconfirmed dialog wrote nothing to the
    // output.
    std::vector<std::string> files = {"kept"};
    bool stillOpen = false;
    QString warning;
    const bool confirmed = Execute(Packages(), files, [&](QFileDialog* dialog) {
        // Registered before Enter is pressed, since the warning is modal and blocks TypeAndEnter
        // until its box is accepted.
        WhenModalShown<QMessageBox>([&](QMessageBox* box) {
            warning = box->text();
            box->accept();
        });
        TypeAndEnter(dialog, "Missing.u");
        // Must be read before reject(), which hides the dialog in any case.
        stillOpen = dialog->isVisible();
        dialog->reject();
    });
    EXPECT_TRUE(warning.contains("Missing.u")) << warning.toStdString();
    EXPECT_TRUE(stillOpen) << "a missing file was accepted";
    EXPECT_FALSE(confirmed);
    EXPECT_EQ(files, std::vector<std::string>({"kept"}));
    EXPECT_EQ(StdText(CurrentFolder()), FDir.File("Elsewhere")) << "a cancelled dialog moves nothing";
}

TEST_F(PackageFileDialogTest, LaterOpeningsStartAtTheFirstFileOfTheLastConfirmedChoice) {
    std::vector<std::string> files;
    ASSERT_TRUE(
        Execute(Packages(), files, [](QFileDialog* dialog) { TypeAndEnter(dialog, "\"Beta.u\" \"Alpha.u\""); }));

    // The second round shows that the cancel in the first left the remembered file in place. Both
    // pass Elsewhere as the initial folder, yet Beta.u in Packages is expected.
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        QStringList preselected;
        QString fileNameBox;
        EXPECT_FALSE(Execute(FDir.File("Elsewhere"), files, [&](QFileDialog* dialog) {
            for (const QString& file : dialog->selectedFiles()) preselected << QDir::toNativeSeparators(file);
            const auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            // With no edit found, the placeholder text fails the comparison below instead of
            // dereferencing null.
            fileNameBox = edit ? edit->text() : QStringLiteral("<no file name box>");
            dialog->reject();
        }));
        // Beta.u was typed first, although Alpha.u sorts before it, and only that one file is
        // preselected.
        EXPECT_EQ(preselected, QStringList({QtText(Package("Beta.u"))})) << "a cancelled opening forgets nothing";
        EXPECT_EQ(fileNameBox, QtText(Package("Beta.u"))) << "the file name box holds the full path";
    }
}

// The filter chosen last is the one the next opening shows, confirmed or cancelled.
TEST_F(PackageFileDialogTest, KeepsTheFilterLastUsed) {
    std::vector<std::string> files;
    const auto chooseFilter = [](const char* filter) {
        // The pointer is captured by value because the returned lambda runs after chooseFilter has
        // returned; the literals it points to outlive both.
        return [filter](QFileDialog* dialog) {
            auto* box = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            ASSERT_NE(box, nullptr);
            const int index = box->findText(QString::fromLatin1(filter));
            // findText gives -1 when no entry matches.
            ASSERT_GE(index, 0) << filter;
            box->setCurrentIndex(index);
            QTest::keyClick(box, Qt::Key_Escape); // a closed box's Esc closes the dialog
            // Covers the case where Esc left the dialog open, which would keep Execute from
            // returning.
            if (dialog->isVisible()) dialog->reject();
        };
    };
    EXPECT_FALSE(Execute(Packages(), files, chooseFilter("Maps (*.unr)")));
    QString shown;
    EXPECT_FALSE(Execute(Packages(), files, [&](QFileDialog* dialog) {
        // Read before chooseFilter runs, as that changes the filter and closes the dialog.
        shown = dialog->selectedNameFilter();
        chooseFilter("Texture Packages (*.utx)")(dialog);
    }));
    EXPECT_EQ(shown, "Maps (*.unr)");
    // This opening follows a cancelled one that switched from Maps to Texture Packages, so the
    // filter must have been kept without a confirmation.
    EXPECT_TRUE(Execute(Packages(), files, [&](QFileDialog* dialog) {
        shown = dialog->selectedNameFilter();
        TypeAndEnter(dialog, "Ancient.utx");
    }));
    EXPECT_EQ(shown, "Texture Packages (*.utx)");
    EXPECT_EQ(files, std::vector<std::string>({Package("Ancient.utx")}));
}

} // namespace
