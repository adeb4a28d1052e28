/*
 * Puts a TPackageRows and a vector of captions and selected flags through the same random steps
 * and compares the two after each step. The checks first cover the whole list, then one random row
 * and the search for the next row after it. The vector drops a deleted row at once, so its
 * positions are what Index() and Item() have to give even while an update is open.
 */
#include "engine/PackageRows.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

// The rows against a plain vector model, over a long random mix of adds,
// deletes (inside and outside updates) and selection changes: every query must agree.
TEST(PackageRows, AgreeWithAPlainVectorModel) {
    struct TModelRow {
        std::string caption;
        bool selected;
    };
    std::vector<TModelRow> model;
    TPackageRows list;
    // The fixed seed draws the same sequence in each run, so a failing step comes up again.
    std::mt19937 random(12345);
    int added = 0;
    bool inUpdate = false;

    for (int step = 0; step < 3000; ++step) {
        // Deletions inside an update keep their slots until it ends.
        if (step % 50 == 0) {
            // Step 0 opens an update, step 50 closes it and step 100 opens the next.
            if (inUpdate)
                list.EndUpdate();
            else
                list.BeginUpdate();
            inUpdate = !inUpdate;
        }
        const int count = static_cast<int>(model.size());
        const int choice = static_cast<int>(random() % 10);
        // An empty list gets an add whatever was drawn, which also keeps the random() % count
        // below from dividing by zero.
        if (choice < 4 || count == 0) {
            const std::string caption = "R" + std::to_string(added++);
            list.Add().SetText(TPackageColumn::Package, caption);
            model.push_back({caption, false});
        } else if (choice < 6) {
            const int index = static_cast<int>(random() % count);
            list.Delete(index);
            model.erase(model.begin() + index);
        } else if (!inUpdate) { // the user selects rows as they are shown, between commands
            const int index = static_cast<int>(random() % count);
            const bool selected = random() % 2 == 0;
            list.SetShownRowSelected(index, selected);
            model[static_cast<std::size_t>(index)].selected = selected;
        }

        ASSERT_EQ(list.Count(), static_cast<int>(model.size()));
        int selectedCount = 0;
        int firstSelected = -1;
        for (std::size_t i = 0; i < model.size(); ++i) {
            if (!model[i].selected) continue;
            ++selectedCount;
            if (firstSelected < 0) firstSelected = static_cast<int>(i);
        }
        ASSERT_EQ(list.SelCount(), selectedCount);
        ASSERT_EQ(list.Selected() ? list.Selected()->Index() : -1, firstSelected);
        if (model.empty()) continue;

        const int probe = static_cast<int>(random() % model.size());
        IPackageRow& row = list.Item(probe);
        ASSERT_EQ(row.Text(TPackageColumn::Package), model[static_cast<std::size_t>(probe)].caption);
        ASSERT_EQ(row.Index(), probe);
        ASSERT_EQ(row.IsSelected(), model[static_cast<std::size_t>(probe)].selected);
        for (bool selectedOnly : {false, true}) {
            int expected = -1;
            // With rows 1 and 4 of five selected and probe 1, this gives 2, or 4 for selectedOnly;
            // from the last row it stays -1.
            for (std::size_t i = static_cast<std::size_t>(probe) + 1; i < model.size() && expected < 0; ++i)
                if (!selectedOnly || model[i].selected) expected = static_cast<int>(i);
            IPackageRow* next = list.GetNextItem(row, selectedOnly);
            ASSERT_EQ(next ? next->Index() : -1, expected) << "from " << probe << " selectedOnly " << selectedOnly;
        }
    }
}

} // namespace
