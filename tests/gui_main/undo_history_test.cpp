/*
 * Checks UndoHistory over a TALL image. Reset takes the starting image, and each Record compares
 * the current image with the last one. A change becomes a labelled step, which merges with the
 * previous step when the control key is the same. Undo and Redo restore images and set Modified
 * from their distance to the step marked as saved. The oldest steps drop off once kMaxSteps is
 * reached.
 */
#include "common/undo.h"
#include "support/fixtures.h"

#include <gtest/gtest.h>

namespace {

using kv::gui::UndoHistory;

// Every test starts from the default image of MakeAll; Change writes Image directly, so only
// Record's comparison can notice it.
struct History : ::testing::Test {
    kv::TALL all = kvtest::MakeAll();
    UndoHistory history;
    void Change(int offset, std::uint8_t value) { all.Image[static_cast<std::size_t>(offset)] = value; }
};

TEST_F(History, ChangesOfOneControlMergeAndGoingBackToTheStartLeavesNoStep) {
    history.Reset(all);
    // Nothing differs from the image given to Reset, so Record reports false and adds no step.
    EXPECT_FALSE(history.Record(all, "nothing"));
    Change(300, 1);
    history.Record(all, "Vox Level", "vox");
    Change(300, 2);
    // Same key "vox" as the previous record: the two changes merge, so two undos reach the start.
    history.Record(all, "Vox Level", "vox");
    Change(301, 7);
    history.Record(all, "Squelch", "sq");
    ASSERT_TRUE(history.Undo(all));
    ASSERT_TRUE(history.Undo(all));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(all.Image, kvtest::MakeAll().Image);
    ASSERT_TRUE(history.Redo(all));
    EXPECT_EQ(all.Image[300], 2);
    EXPECT_EQ(history.RedoLabel(), "Squelch");
    // A control moved back to where it started: its step disappears.
    history.Redo(all);
    const std::uint8_t original = all.Image[302];
    Change(302, 5);
    history.Record(all, "Scan Rate", "rate");
    EXPECT_EQ(history.UndoLabel(), "Scan Rate");
    // With the byte back at its starting value, the merged "rate" step has no difference left and
    // is removed.
    Change(302, original);
    history.Record(all, "Scan Rate", "rate");
    EXPECT_EQ(history.UndoLabel(), "Squelch");
}

TEST_F(History, ModifiedIsClearOnlyAtTheSavedStateAndABranchLosesIt) {
    history.Reset(all);
    Change(300, 1);
    history.Record(all, "a");
    history.MarkSaved();
    Change(300, 2);
    history.Record(all, "b");
    // This undo lands on the state recorded just before MarkSaved, so Modified is cleared; the
    // next undo sets it again.
    history.Undo(all);
    EXPECT_EQ(all.Modified, 0);
    history.Undo(all);
    EXPECT_EQ(all.Modified, 1);
    // A new change after undoing past the saved state: the saved state cannot come back.
    Change(400, 9);
    // Recording after an undo drops the redo steps, the saved one among them, so "c" is the only
    // step left.
    history.Record(all, "c");
    history.Undo(all);
    EXPECT_EQ(all.Modified, 1);
    EXPECT_FALSE(history.CanUndo());
    history.Redo(all);
    EXPECT_EQ(all.Modified, 1);
}

TEST_F(History, KeepsAtMostItsLimitOfSteps) {
    history.Reset(all);
    const int total = static_cast<int>(UndoHistory::kMaxSteps) + 5;
    for (int i = 0; i < total; ++i) {
        // Offsets cycle over 300 to 499, and the value rises every 200 records, so each record
        // differs from the one before.
        Change(300 + i % 200, static_cast<std::uint8_t>(i / 200 + 1));
        history.Record(all, "step");
    }
    int undone = 0;
    while (history.Undo(all))
        ++undone;
    EXPECT_EQ(undone, static_cast<int>(UndoHistory::kMaxSteps));
    EXPECT_EQ(all.Modified, 1); // the saved state fell off the history
}

} // namespace
