/*
 * Checks the commands that add, remove and retype rows of the package list, the rules for the
 * window's switches and scope boxes, the walks over rows, and two functions that split paths. A
 * shared fixture joins a real row list and the real commands to a fake view, so a test sets what
 * the dialog will return, runs a command, and then reads the list and the view. Rows are compared
 * as text in the form "name|type|export folder", with a "*" at the end when the row is selected. A
 * recording display also checks how the list announces its changes. Most groups are tables of
 * named cases run through one test body.
 */
#include "engine/PackageList.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <tuple>
#include <string>
#include <vector>

#include "engine/Activity.h"
#include "engine/Installation.h"
#include "engine/PackageRows.h"
#include "system/Platform.h"
#include "tests/support/FakeWindowViews.h"
#include "tests/support/PackageRowText.h"

namespace {

using TRows = std::vector<std::string>;
// Round brackets matter: they mean one copy of the delimiter, while braces would make a string of
// two characters. It must stay above Folder, which is built from it when the program starts.
const std::string D(1, PathDelim);

struct TListFixture : ::testing::Test {
    TPackageRows list;
    TFakeCommandsView view;
    TFakeRunWindow window;
    TActivity activity{window};
    TInstallation installation{"", "", "C:" + D + "Packages"};
    // Declared after the members it is given, so that they exist when it is built and outlive it.
    TPackageListCommands commands{list, view, activity, installation};

    // Connects the fake view's two scope boxes to the commands, so that a simulated click in the
    // scope tests runs the real handlers.
    TListFixture() {
        view.OnExportAllClick = [this] { commands.ExportAllChanged(); };
        view.OnExportSelectedClick = [this] { commands.ExportSelectedChanged(); };
    }
    // Rows "P1.u" ... "Pn.u", with the given 1-based rows selected.
    void AddListRows(int count, const std::vector<int>& selected = {}) {
        for (int row = 1; row <= count; ++row) AddPackage(list, "P" + std::to_string(row) + ".u");
        // Tests count rows from 1 to match the names P1.u, P2.u and so on, while the list counts
        // from 0. Row 1 is therefore index 0.
        for (int row : selected) list.SetShownRowSelected(row - 1, true);
    }
};

// --- Adding rows ---------------------------------------------------------

const std::string Folder = "C:" + D + "UnrealTournament" + D + "System" + D;

struct TAddCase {
    const char* name;
    int existingRows;
    // Without a value the dialog was cancelled.
    std::optional<TRows> chosen;
    TRows expected;
};

struct AddRows : TListFixture, ::testing::WithParamInterface<TAddCase> {};

TEST_P(AddRows, AppendsOneRowPerChosenFileAfterTheExistingRows) {
    const TAddCase& c = GetParam();
    // Row 1 is selected beforehand so that the snapshot also shows that adding rows neither moves
    // the selection nor selects the new rows.
    AddListRows(c.existingRows, {1});
    view.FDialogChoice = c.chosen;

    commands.AddPackages();

    EXPECT_EQ(Snapshot(list), c.expected);
    // Comparing with a list of one entry proves that the dialog opened exactly once, in the
    // package folder, and this holds for the cancelled case too.
    EXPECT_EQ(view.FDialogStartFolders, TRows{installation.FPackageLocation});
}

// A file the tool cannot take is named with what it is, one line each; no line for a package.
TEST_F(TListFixture, EachFileLeftOutIsReportedWithWhatItIs) {
    view.FDialogChoice = TRows{Folder + "A.uz", Folder + "Core.int", Folder + "B.u", Folder + "ReadMe.txt"};
    commands.AddPackages();
    // Stops the test here on a wrong count, because the loop below reads three messages by index.
    // B.u is a package and so causes no fourth one.
    ASSERT_EQ(view.FListMessages.size(), 3u);
    const std::pair<std::string, std::string> expected[] = {
        {Folder + "A.uz", "decompress"}, {Folder + "Core.int", "text file"}, {Folder + "ReadMe.txt", "not a package"}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NE(view.FListMessages[i].find("Not added: " + expected[i].first), std::string::npos)
            << view.FListMessages[i];
        // Looks for a telling word only, so the rest of the sentence can be reworded without
        // breaking the test.
        EXPECT_NE(view.FListMessages[i].find(expected[i].second), std::string::npos) << view.FListMessages[i];
    }
}

// Accepting the dialog is not enough to turn the switches on; at least one row has to come of it.
TEST_F(TListFixture, OnlyNonPackagesChosenLeaveTheSwitchesOff) {
    view.FDialogChoice = TRows{Folder + "A.uz"};
    commands.AddPackages();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_FALSE(view.FPopupEnabled);
    EXPECT_FALSE(view.FExportEnabled);
}

// New rows keep the order of the dialog, so C.u stays ahead of A.u. A file already listed is added
// again as a second row. The extension decides the type whatever its case: B.UAX becomes Sound
// just as a lower-case name would. A name with no extension is left out like the other files that
// are no packages.
INSTANTIATE_TEST_SUITE_P(
    Cases, AddRows,
    ::testing::Values(
        TAddCase{
            "OneFileAfterTwoRows", 2, TRows{Folder + "Botpack.u"}, {"P1.u|Class|*", "P2.u|Class|", "Botpack.u|Class|"}},
        TAddCase{"ThreeFilesInDialogOrder",
                 1,
                 TRows{Folder + "C.u", Folder + "A.u", "B.u"},
                 {"P1.u|Class|*", "C.u|Class|", "A.u|Class|", "B.u|Class|"}},
        TAddCase{"DuplicateOfAListedFile", 1, TRows{Folder + "P1.u"}, {"P1.u|Class|*", "P1.u|Class|"}},
        TAddCase{"Cancelled", 2, std::nullopt, {"P1.u|Class|*", "P2.u|Class|"}},
        TAddCase{"EachKindWithItsType",
                 0,
                 TRows{Folder + "A.utx", Folder + "B.UAX", Folder + "C.umx", Folder + "D.unr", Folder + "E.U"},
                 {"A.utx|Texture|", "B.UAX|Sound|", "C.umx|Music|", "D.unr|Map|", "E.U|Class|"}},
        TAddCase{
            "NonPackagesLeftOut",
            1,
            TRows{Folder + "A.uz", Folder + "Core.int", Folder + "B.u", Folder + "ReadMe.txt", Folder + "NoExtension"},
            {"P1.u|Class|*", "B.u|Class|"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Removing rows ---------------------------------------------------------

struct TDeleteCase {
    const char* name;
    // Must be at least 1, because the test writes to the last row before it deletes anything.
    int rows;
    std::vector<int> selected; // 1-based
    TRows expected;
};

struct DeleteRows : TListFixture, ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(DeleteRows, RemovesExactlyTheSelectedRows) {
    const TDeleteCase& c = GetParam();
    AddListRows(c.rows, c.selected);
    list.Item(c.rows - 1).SetText(TPackageColumn::ExportTo, "kept"); // other fields survive the shift

    commands.DeleteSelected();

    EXPECT_EQ(Snapshot(list), c.expected);
}

// With rows 1 and 3 of five removed, P5.u moves from index 4 to index 2 and must bring its "kept"
// folder along. In the case of the last two of four, the marked row is itself deleted, so "kept"
// appears nowhere in the result.
INSTANTIATE_TEST_SUITE_P(
    Cases, DeleteRows,
    ::testing::Values(TDeleteCase{"Rows1And3OfFive", 5, {1, 3}, {"P2.u|Class|", "P4.u|Class|", "P5.u|Class|kept"}},
                      TDeleteCase{"LastTwoOfFour", 4, {3, 4}, {"P1.u|Class|", "P2.u|Class|"}},
                      TDeleteCase{"AllRows", 3, {1, 2, 3}, {}},
                      TDeleteCase{"NoneSelected", 3, {}, {"P1.u|Class|", "P2.u|Class|", "P3.u|Class|kept"}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Export type -----------------------------------------------------------

struct SetType : TListFixture, ::testing::WithParamInterface<const char*> {};

TEST_P(SetType, SetsTheTypeOfExactlyTheSelectedRows) {
    AddListRows(5, {2, 4});
    // The two selected rows start with different types, Class and Texture, so the result shows
    // that the new type replaces whatever each row had.
    list.Item(3).SetText(TPackageColumn::ExportType, "Texture");
    const std::string t = GetParam();
    commands.SetExportType(t);
    EXPECT_EQ(Snapshot(list),
              (TRows{"P1.u|Class|", "P2.u|" + t + "|*", "P3.u|Class|", "P4.u|" + t + "|*", "P5.u|Class|"}));
}

// The parameter doubles as the test's name, so a type added here may hold only letters, digits and
// underscores and must not repeat.
INSTANTIATE_TEST_SUITE_P(Menu, SetType, ::testing::Values("Class", "Sound", "Texture"),
                         [](const auto& info) { return std::string(info.param); });

TEST_F(TListFixture, SetExportTypeTakesAnyTextAndChangesNothingWithoutSelection) {
    AddListRows(2, {2});
    commands.SetExportType("anything");
    EXPECT_EQ(Snapshot(list), (TRows{"P1.u|Class|", "P2.u|anything|*"}));
    // Index 1 is P2.u, the one selected row. Once it is deselected, its type has to stay
    // "anything" when Sound is set.
    list.SetShownRowSelected(1, false);
    commands.SetExportType("Sound");
    EXPECT_EQ(Snapshot(list), (TRows{"P1.u|Class|", "P2.u|anything|"}));
}

// --- Enabling rules --------------------------------------------------------

struct TEnablingCase {
    const char* name;
    int rows;
    std::vector<int> selected;
    bool popupBefore, exportBefore;
    // Takes the fixture, because the events below are plain functions and reach the list, view and
    // commands through it.
    std::function<void(TListFixture&)> event;
    bool popupAfter, exportAfter;
};

struct EnablingRules : TListFixture, ::testing::WithParamInterface<TEnablingCase> {};

// The rules behind the table: adding a row turns both switches on, and a cancelled dialog leaves
// them as they were. Deleting turns both off when the list ends up empty and touches neither when
// rows remain. Setting a type turns the popup on if there are rows, selected or not, and does not
// touch the export switch.
TEST_P(EnablingRules, SwitchesFollowTheEvent) {
    const TEnablingCase& c = GetParam();
    AddListRows(c.rows, c.selected);
    // Set directly, after the rows are in place, so that the event starts from exactly the state
    // named in the case, even one the commands would not produce, such as both switches on over an
    // empty list.
    view.FPopupEnabled = c.popupBefore;
    view.FExportEnabled = c.exportBefore;

    c.event(*this);

    EXPECT_EQ(view.FPopupEnabled, c.popupAfter);
    EXPECT_EQ(view.FExportEnabled, c.exportAfter);
}

void Choose(TListFixture& f) {
    f.view.FDialogChoice = TRows{"A.u"};
    f.commands.AddPackages();
}
// Same command as Choose, but with no choice set in the view, which stands for a cancelled dialog.
void Cancel(TListFixture& f) { f.commands.AddPackages(); }
void Delete(TListFixture& f) { f.commands.DeleteSelected(); }
void Sound(TListFixture& f) { f.commands.SetExportType("Sound"); }

// The "before" states are chosen so that a rule that wrongly sets a switch shows.
INSTANTIATE_TEST_SUITE_P(
    Table, EnablingRules,
    ::testing::Values(TEnablingCase{"RowsAdded", 0, {}, false, false, Choose, true, true},
                      TEnablingCase{"DialogCancelled", 0, {}, false, false, Cancel, false, false},
                      TEnablingCase{"DialogCancelledWithRows", 1, {}, true, false, Cancel, true, false},
                      TEnablingCase{"DeleteOnEmptyList", 0, {}, true, true, Delete, false, false},
                      TEnablingCase{"DeleteRemovingTheLastRows", 2, {1, 2}, true, true, Delete, false, false},
                      TEnablingCase{"DeleteLeavingRows", 3, {2}, false, true, Delete, false, true},
                      TEnablingCase{"DeleteLeavingRowsOtherState", 3, {2}, true, false, Delete, true, false},
                      TEnablingCase{"TypeWithRows", 2, {1}, false, false, Sound, true, false},
                      TEnablingCase{"TypeWithRowsNoneSelected", 2, {}, false, true, Sound, true, true},
                      TEnablingCase{"TypeOnEmptyList", 0, {}, false, true, Sound, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Scope boxes -----------------------------------------------------------

struct TScopeCase {
    const char* name;
    bool allBefore;
    bool clickAll; // else click "Selected"
    bool allAfter;
};

struct ScopeBoxes : TListFixture, ::testing::WithParamInterface<TScopeCase> {};

// The boxes act as a pair: one is checked before and the other after, whichever was clicked.
// Clicking "All" while it is checked therefore does not leave both empty but checks "Selected".
TEST_P(ScopeBoxes, AClickMovesTheCheckToTheOtherBox) {
    const TScopeCase& c = GetParam();
    view.FExportAll = c.allBefore;
    // The start state must have exactly one box checked, so this one is always the opposite of the
    // other.
    view.FExportSelected = !c.allBefore;
    if (c.clickAll)
        view.ClickExportAll();
    else
        view.ClickExportSelected();
    EXPECT_EQ(view.FExportAll, c.allAfter);
    EXPECT_EQ(view.FExportSelected, !c.allAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScopeBoxes,
                         ::testing::Values(TScopeCase{"AllWhileChecked", true, true, false},
                                           TScopeCase{"AllWhileUnchecked", false, true, true},
                                           TScopeCase{"SelectedWhileUnchecked", true, false, false},
                                           TScopeCase{"SelectedWhileChecked", false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Walks and Export To ---------------------------------------------------

TEST_F(TListFixture, WalksVisitTopToBottomAndSurviveRemovingTheCurrentRow) {
    // Rows 2 and 3 are neighbours: when P2.u is deleted, P3.u slides into its index, and a walk
    // that simply stepped on would miss it. Row 6 checks the same at the end of the list.
    AddListRows(6, {2, 3, 6});
    TRows visited;
    WalkSelectedRows(list, [&](IPackageRow& row) {
        visited.push_back(row.Text(TPackageColumn::Package));
        // The name is read first, since the row is gone after this call. The index is asked of the
        // row at this moment because earlier deletions have shifted it: P3.u is at index 1 by
        // then, not 2.
        list.Delete(row.Index());
    });
    EXPECT_EQ(visited, (TRows{"P2.u", "P3.u", "P6.u"}));

    visited.clear();
    WalkAllRows(list, [&](IPackageRow& row) {
        visited.push_back(row.Text(TPackageColumn::Package));
        list.Delete(row.Index());
    });
    EXPECT_EQ(visited, (TRows{"P1.u", "P4.u", "P5.u"}));
    EXPECT_EQ(list.Count(), 0);
}

TEST_F(TListFixture, ExportToSetsTheFolderOfTheSelectedRowsOnly) {
    AddListRows(4, {1, 3});
    // One "old" sits on an unselected row and has to survive; the other is on a selected row and
    // has to be replaced by the new folder.
    list.Item(1).SetText(TPackageColumn::ExportTo, "old");
    list.Item(2).SetText(TPackageColumn::ExportTo, "old");
    ApplyExportTo(list, "F");
    EXPECT_EQ(Snapshot(list), (TRows{"P1.u|Class|F*", "P2.u|Class|old", "P3.u|Class|F*", "P4.u|Class|"}));
    list.SetShownRowSelected(0, false);
    list.SetShownRowSelected(2, false);
    // With nothing selected the call changes no row, so "G" must not turn up in the snapshot.
    ApplyExportTo(list, "G");
    EXPECT_EQ(Snapshot(list), (TRows{"P1.u|Class|F", "P2.u|Class|old", "P3.u|Class|F", "P4.u|Class|"}));
}

// What a display of the rows is told, one entry per notice.
class TRecordingDisplay : public IPackageRowsDisplay {
public:
    TRows FNotices;
    void CellsChanged(int firstRow, int lastRow, int firstColumn, int lastColumn) override {
        FNotices.push_back("cells " + Range(firstRow, lastRow) + " x " + Range(firstColumn, lastColumn));
    }
    void RowsRemoving() override { FNotices.push_back("removing"); }
    // The position in the vector is the old row and the value its new index, or -1 for a removed
    // row. Deleting the first of two rows would read "removed -1 0".
    void RowsRemoved(const std::vector<int>& newRow) override {
        std::string text = "removed";
        for (int row : newRow) text += " " + std::to_string(row);
        FNotices.push_back(text);
    }
    // The range holds the indexes the new rows are about to get, so with three rows in the list
    // two more are announced as 3-4.
    void RowsAdding(int first, int last) override { FNotices.push_back("adding " + Range(first, last)); }
    void RowsAdded() override { FNotices.push_back("added"); }

private:
    // Both ends are included, so a single row or column reads as "1-1".
    static std::string Range(int first, int last) { return std::to_string(first) + "-" + std::to_string(last); }
};

// The window's list shows the changes of a command at its end, all at once,
// however many rows it touches.
TEST_F(TListFixture, EachCommandReachesTheDisplayAsOneChange) {
    AddListRows(3, {1, 3});
    TRecordingDisplay display;
    // Attached after the first rows are in, so that adding them leaves no notices.
    list.ShowOn(&display);
    view.FDialogChoice = TRows{"C:" + D + "X.u", "C:" + D + "Y.u"};
    // The steps build on each other and must run in this order. Adding makes five rows, of which
    // indexes 0 and 2 are selected. Type and folder are columns 1 and 2, and their notices span
    // rows 0 to 2, including the unselected row between. Deleting then drops 0 and 2, so old rows
    // 1, 3 and 4 become 0, 1 and 2.
    const std::tuple<const char*, std::function<void()>, TRows> steps[] = {
        {"add", [this] { commands.AddPackages(); }, {"adding 3-4", "added"}},
        {"set type", [this] { commands.SetExportType("Sound"); }, {"cells 0-2 x 1-1"}},
        {"export to", [this] { ApplyExportTo(list, "F"); }, {"cells 0-2 x 2-2"}},
        {"delete", [this] { commands.DeleteSelected(); }, {"removing", "removed -1 0 -1 1 2"}},
    };
    for (const auto& [name, step, notices] : steps) {
        SCOPED_TRACE(name);
        // Each step is compared with its own notices alone, not with those gathered so far.
        display.FNotices.clear();
        step();
        EXPECT_EQ(display.FNotices, notices);
    }
    EXPECT_EQ(Snapshot(list), (TRows{"P2.u|Class|", "X.u|Class|", "Y.u|Class|"}));
    // The display is local to this test and is destroyed before the list, which belongs to the
    // fixture, so the list must let go of it first.
    list.ShowOn(nullptr);
}

// --- Text operations -------------------------------------------------------

const std::string OtherDelim = PathDelim == '/' ? "\\" : "/";
// Whether a colon ends the search for an extension depends on the platform, so the expected result
// for "a.b:c" is chosen at run time.
const bool ColonStopsExtension = std::string(ExtensionStops).find(':') != std::string::npos;

// Without a delimiter the whole text comes back, and that includes a path written with the other
// platform's delimiter. A path that ends in a delimiter gives an empty name.
TEST_F(TListFixture, ParseLastFolderTakesThePartAfterTheLastDelimiter) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:" + D + "A" + D + "B" + D + "Pkg.u", "Pkg.u"},
        {"Pkg.u", "Pkg.u"},
        {"C:" + D + "A" + D, ""},
        {"C:" + OtherDelim + "A" + OtherDelim + "Pkg.u", "C:" + OtherDelim + "A" + OtherDelim + "Pkg.u"},
        {"", ""},
    };
    for (const auto& [path, expected] : cases) {
        // Filled beforehand so that an empty result proves the function wrote to it, rather than
        // leaving it alone.
        std::string out = "previous";
        EXPECT_TRUE(ParseLastFolder(activity, path, out)) << path;
        EXPECT_EQ(out, expected) << path;
    }
}

// The extension is taken from the last dot, but the cut is made where that text first appears. For
// "x.uc.u" the extension is ".u", which is first found inside ".uc", so the result is "x" and not
// "x.uc".
TEST_F(TListFixture, ParsePackageNameCutsAtTheFirstOccurrenceOfTheExtension) {
    // A name without an extension gives an empty result, not the name itself. This also covers a
    // dot that belongs to a folder, as in "dir.x" followed by a delimiter and "Botpack". A lone
    // dot at the end does count as an extension and is cut off.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Botpack.u", "Botpack"},
        {"Botpack.U", "Botpack"},
        {"Botpack", ""},
        {"Botpack.", "Botpack"},
        {"a.u.u", "a"},
        {"x.uc.u", "x"},
        {".u", ""},
        {"dir.x" + D + "Botpack", ""},
        {"a.b:c", ColonStopsExtension ? "" : "a"},
    };
    for (const auto& [name, expected] : cases) {
        std::string out = "previous";
        EXPECT_TRUE(ParsePackageName(activity, name, out)) << name;
        EXPECT_EQ(out, expected) << name;
    }
    EXPECT_TRUE(window.FChanges.empty()); // nothing was reported
}

} // namespace
