// The list view's package list: rows keep their texts byte for byte, and
// deletions made in one update leave the view, its selection and the list's
// own account of it in agreement.
#include "ui/PackageTableModel.h"

#include <QItemSelectionModel>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "engine/PackageList.h"
#include "tests/support/GuiTestMain.h"
#include "ui/PackageListView.h"
#include "ui/QtText.h"

namespace {

// A list shown in a view set up as the main window's: whole rows, several at once.
class PackageTableModelTest : public ::testing::Test {
protected:
    PackageTableModelTest() {
        FView.setSelectionMode(QAbstractItemView::ExtendedSelection);
        FView.setSelectionBehavior(QAbstractItemView::SelectRows);
        FView.setRootIsDecorated(false);
        FView.resize(400, 200);
        FModel.ShowIn(FView);
    }

    // Rows "P0.u" ... with the given rows selected as the user selects them.
    void AddRows(int count, const std::set<int>& selected) {
        for (int row = 0; row < count; ++row) {
            IPackageRow& added = FList.Add();
            added.SetText(TPackageColumn::Package, "P" + std::to_string(row) + ".u");
            added.SetText(TPackageColumn::ExportType, "Class");
        }
        for (int row : selected)
            FView.selectionModel()->select(FView.model()->index(row, 0),
                                           QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }

    // Each row as "caption" or "caption*" when selected: as the list says, and as the view shows.
    std::vector<std::string> ListRows() {
        std::vector<std::string> rows;
        for (int index = 0; index < FList.Count(); ++index) {
            IPackageRow& row = FList.Item(index);
            EXPECT_EQ(row.Index(), index);
            rows.push_back(row.Text(TPackageColumn::Package) + (row.IsSelected() ? "*" : ""));
        }
        return rows;
    }
    std::vector<std::string> ViewRows() {
        std::vector<std::string> rows;
        for (int row = 0; row < FView.model()->rowCount(); ++row) {
            const bool selected = FView.selectionModel()->isRowSelected(row);
            rows.push_back(StdText(FView.model()->index(row, 0).data().toString()) + (selected ? "*" : ""));
        }
        return rows;
    }

    TPackageListView FView;
    TPackageTableModel FModel;
    TPackageRows& FList = FModel.Rows();
};

TEST_F(PackageTableModelTest, RowsKeepTheExactBytesOfTheirTexts) {
    const std::string notUtf8 = "/games/j\xF6rg/Alpha/Class";
    IPackageRow& row = FList.Add();
    row.SetText(TPackageColumn::Package, "Caf\xE9.u");
    row.SetText(TPackageColumn::ExportType, "Class");
    row.SetText(TPackageColumn::ExportTo, notUtf8);
    EXPECT_EQ(FList.Item(0).Text(TPackageColumn::Package), "Caf\xE9.u");
    EXPECT_EQ(FList.Item(0).Text(TPackageColumn::ExportTo), notUtf8);
}

// Rows deleted in one update, in the order the selection walk deletes them,
// while the view keeps the selection of the others.
struct TDeleteCase {
    const char* Name;
    int Rows;
    std::set<int> Selected;
    std::set<int> Deleted;
    int AddedInTheUpdate;
};

void PrintTo(const TDeleteCase& c, std::ostream* out) { *out << c.Name; }

class PackageTableModelDeleteTest : public PackageTableModelTest, public ::testing::WithParamInterface<TDeleteCase> {};

TEST_P(PackageTableModelDeleteTest, TheViewAndTheListAgreeOnTheRowsThatStayAndTheirSelection) {
    const TDeleteCase& c = GetParam();
    AddRows(c.Rows, c.Selected);
    std::vector<std::string> expected;
    for (int row = 0; row < c.Rows; ++row) {
        if (!c.Deleted.count(row))
            expected.push_back("P" + std::to_string(row) + ".u" + (c.Selected.count(row) ? "*" : ""));
    }

    {
        TListUpdate update(FList);
        int deletedBefore = 0;
        for (int row : c.Deleted) {
            FList.Delete(row - deletedBefore++);
            ASSERT_EQ(ListRows().size(), static_cast<std::size_t>(c.Rows - deletedBefore));
        }
        for (int added = 0; added < c.AddedInTheUpdate; ++added) {
            IPackageRow& row = FList.Add();
            row.SetText(TPackageColumn::Package, "New" + std::to_string(added) + ".u");
            expected.push_back(row.Text(TPackageColumn::Package));
        }
        EXPECT_EQ(ListRows(), expected) << "inside the update";
    }

    EXPECT_EQ(ListRows(), expected);
    EXPECT_EQ(ViewRows(), expected);
    int selected = 0;
    for (const std::string& row : expected) selected += row.back() == '*';
    EXPECT_EQ(FList.SelCount(), selected);
    EXPECT_EQ(FView.selectionModel()->selectedRows().size(), selected);
}

INSTANTIATE_TEST_SUITE_P(Cases, PackageTableModelDeleteTest,
                         ::testing::Values(TDeleteCase{"EveryOtherOfTheSelected", 8, {0, 2, 3, 5, 7}, {0, 3, 7}, 0},
                                           TDeleteCase{"AllRows", 4, {1, 2}, {0, 1, 2, 3}, 0},
                                           TDeleteCase{"FirstAndLastWithRowsAdded", 6, {1, 4, 5}, {0, 5}, 2},
                                           TDeleteCase{"NoneWithRowsAdded", 3, {1}, {}, 2},
                                           TDeleteCase{"ARunOfRowsInTheMiddle", 9, {0, 4, 8}, {2, 3, 4, 5, 6}, 0}),
                         [](const ::testing::TestParamInfo<TDeleteCase>& info) {
                             return std::string(info.param.Name);
                         });

// Outside an update each change reaches the view at once.
TEST_F(PackageTableModelTest, ChangesOutsideAnUpdateReachTheViewAtOnce) {
    AddRows(3, {0, 2});
    EXPECT_EQ(ViewRows(), std::vector<std::string>({"P0.u*", "P1.u", "P2.u*"}));
    FList.Item(1).SetText(TPackageColumn::ExportType, "Sound");
    EXPECT_EQ(FView.model()->index(1, ColumnIndex(TPackageColumn::ExportType)).data().toString(), "Sound");
    FList.Delete(0);
    EXPECT_EQ(ViewRows(), std::vector<std::string>({"P1.u", "P2.u*"}));
    EXPECT_EQ(ListRows(), ViewRows());
}

} // namespace
