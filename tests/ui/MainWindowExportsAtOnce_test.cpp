// "Options > Exports at Once" in the main window: the user's choice, kept for
// later sessions, and the run that keeps that many tools going.
#include "ui/MainWindow.h"

#include <QMenu>
#include <QMenuBar>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/PackageColumns.h"
#include "settings/UserSettings.h"
#include "tests/support/EnvOverride.h"
#include "tests/support/GameSandbox.h"
#include "tests/support/GuiTestMain.h"
#include "tests/support/MainWindowDriver.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPlatform.h"
#include "tests/support/TestRegistry.h"

namespace {

QMenu* OpenMenu(TfrmTrovask& window, const QString& caption) {
    QMenuBar* bar = window.mmTrovask;
    for (QAction* action : bar->actions()) {
        if (action->text() != caption) continue;
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
        return qobject_cast<QMenu*>(QApplication::activePopupWidget());
    }
    return nullptr;
}

// The items of Options > Exports at Once, as captions; the checked one marked "*".
QStringList ExportsAtOnceItems(TfrmTrovask& window) {
    QStringList items;
    for (const QAction* item : window.mniExportsAtOnce->actions())
        items << item->text() + (item->isChecked() ? QStringLiteral("*") : QString());
    return items;
}

// Picks Options > Exports at Once > caption by mouse: the submenu opens from its item.
void ChooseExportsAtOnce(TfrmTrovask& window, const QString& caption) {
    QMenu* options = OpenMenu(window, QStringLiteral("&Options"));
    ASSERT_NE(options, nullptr) << "the Options menu did not open";
    ClickMenuItem(options, QStringLiteral("&Exports at Once"));
    QTRY_VERIFY(window.mniExportsAtOnce->isVisible());
    ClickMenuItem(window.mniExportsAtOnce, caption);
    QTRY_VERIFY(!QApplication::activePopupWidget());
}

class MainWindowExportsAtOnceTest : public ::testing::Test {
protected:
    void SetUp() override {
        FSandbox.WriteStore("");
        FWindow = std::make_unique<TfrmTrovask>();
        ShowAndActivate(*FWindow);
    }
    // On Windows the choice went into the real registry: it goes with the test.
    ~MainWindowExportsAtOnceTest() override {
        FWindow.reset();
        if (RunsOnLinux) return;
        TTestRegistry chosen;
        chosen.Write({{HKEY_CURRENT_USER, "Software\\Ostrelund\\Trovask", {{"ExportsAtOnce", "\"1\""}}}});
    }
    std::vector<std::string> CommandLines() const {
        std::vector<std::string> lines;
        for (const std::string& line : MemoLines(*FWindow))
            if (line.rfind("  " + FSandbox.GameFolder(), 0) == 0) lines.push_back(line);
        return lines;
    }

    TGameSandbox FSandbox;
    std::unique_ptr<TfrmTrovask> FWindow;
};

TEST_F(MainWindowExportsAtOnceTest, OneAtATimeUntilTheUserChoosesMoreWhichLaterSessionsKeep) {
    QStringList numbers;
    for (int count = 1; count <= ProcessorCount(); ++count) numbers << QString::number(count);
    QStringList expected = numbers;
    expected[0] += QStringLiteral("*");
    EXPECT_EQ(ExportsAtOnceItems(*FWindow), expected);

    const int chosen = std::min(2, ProcessorCount());
    ChooseExportsAtOnce(*FWindow, QString::number(chosen));
    expected = numbers;
    expected[chosen - 1] += QStringLiteral("*");
    EXPECT_EQ(ExportsAtOnceItems(*FWindow), expected);
    EXPECT_EQ(TUserSettings().ExportsAtOnce(), chosen);

    FWindow.reset();
    FWindow = std::make_unique<TfrmTrovask>();
    EXPECT_EQ(ExportsAtOnceItems(*FWindow), expected);
}

// The run takes the number chosen: its tools get files of their own (the
// switches on their command lines) and run side by side. The choice cannot
// change while a run is under way.
TEST_F(MainWindowExportsAtOnceTest, TheRunKeepsThatManyToolsGoingAndTheChoiceWaitsForItsEnd) {
    if (ProcessorCount() < 2) GTEST_SKIP() << "one processor: one export at a time only";
    TTempDir out;
    TEnvOverrides tool({{"UCC_STANDIN_SLEEP_MS", "1500"}, {"UCC_STANDIN_REPORT", out.File("report.txt")}});
    AddPackages(*FWindow, {FSandbox.AddPackage("Alpha.u"), FSandbox.AddPackage("Beta.u")});
    ChooseExportsAtOnce(*FWindow, QStringLiteral("2"));

    // Well within the first tool's run: how many have started, and whether the choice is open.
    bool choiceOpenDuringRun = true;
    int startedDuringRun = 0;
    QTimer::singleShot(500, FWindow.get(), [&] {
        choiceOpenDuringRun = FWindow->mniExportsAtOnce->menuAction()->isEnabled();
        const std::string report = ReadFileBytes(out.File("report.txt"));
        for (auto at = report.find("cwd="); at != std::string::npos; at = report.find("cwd=", at + 1))
            ++startedDuringRun;
    });
    QTest::mouseClick(FWindow->btnExport, Qt::LeftButton);

    EXPECT_FALSE(choiceOpenDuringRun);
    EXPECT_EQ(startedDuringRun, 2) << "the tools ran one after another";
    EXPECT_TRUE(FWindow->mniExportsAtOnce->menuAction()->isEnabled());
    const std::vector<std::string> lines = CommandLines();
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_NE(line.find(" -USERINI="), std::string::npos) << line;
    EXPECT_EQ(FWindow->lblCurrentActivity->text(), QStringLiteral("2 packages: 2 exported"));
}

} // namespace
