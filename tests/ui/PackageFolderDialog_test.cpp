// The folder dialog of "Add Folder...", driven through the real QFileDialog:
// a folder and the subfolders box as the user leaves them, remembered for
// the next opening; a cancel changes nothing.
#include "ui/PackageFolderDialog.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>

#include <filesystem>
#include <functional>

#include "system/Platform.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/ModalDriver.h"
#include "tests/support/TempDir.h"
#include "ui/QtText.h"

namespace {

class PackageFolderDialogTest : public ::testing::Test {
protected:
    PackageFolderDialogTest() {
        for (const char* folder : {"Start", "Game/Maps"}) std::filesystem::create_directories(FDir.Path() / folder);
    }
    // Opens the dialog at initialDir and lets act drive it while it is open.
    bool Execute(const std::string& initialDir, std::function<void(QFileDialog*)> act) {
        WhenModalShown<QFileDialog>(std::move(act));
        return FDialog.Execute(initialDir, FFolder, FWithSubfolders);
    }

    TTempDir FDir;
    TPackageFolderDialog FDialog{nullptr};
    std::string FFolder = "untouched";
    bool FWithSubfolders = false;
};

QCheckBox* SubfoldersBox(QFileDialog* dialog) { return dialog->findChild<QCheckBox*>(QStringLiteral("cbSubfolders")); }

// A click on the box's mark, where a click toggles it whatever the box's width.
void Click(QCheckBox* box) {
    ASSERT_NE(box, nullptr);
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->height() / 2, box->height() / 2));
}

void TypeAndEnter(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
    QTest::keyClick(edit, Qt::Key_Return);
}

TEST_F(PackageFolderDialogTest, GivesTheChosenFolderAndTheBoxAndStartsThereNextTime) {
    ASSERT_TRUE(Execute(FDir.File("Start"), [&](QFileDialog* dialog) {
        EXPECT_EQ(dialog->windowTitle(), "Add Folder");
        EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
        EXPECT_EQ(StdText(QDir::toNativeSeparators(dialog->directory().absolutePath())), FDir.File("Start"));
        QCheckBox* box = SubfoldersBox(dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), "Include subfolders");
        EXPECT_FALSE(box->isChecked());
        Click(box);
        TypeAndEnter(dialog, QtText(FDir.File("Game")));
    }));
    EXPECT_EQ(FFolder, FDir.File("Game"));
    EXPECT_TRUE(FWithSubfolders);

    std::string startedIn;
    bool boxChecked = false;
    EXPECT_FALSE(Execute(FDir.File("Start"), [&](QFileDialog* dialog) {
        startedIn = StdText(QDir::toNativeSeparators(dialog->directory().absolutePath()));
        boxChecked = SubfoldersBox(dialog) && SubfoldersBox(dialog)->isChecked();
        Click(SubfoldersBox(dialog));
        dialog->reject();
    }));
    EXPECT_EQ(startedIn, FDir.File("Game")) << "the folder last chosen";
    EXPECT_TRUE(boxChecked);
    EXPECT_EQ(FFolder, FDir.File("Game")) << "a cancel leaves the outputs alone";
    EXPECT_TRUE(FWithSubfolders);
}

} // namespace
