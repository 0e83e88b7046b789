// The layer table of Layer Properties: the grid's toggles and header
// buttons keep Active off locked layers, and applying the table to a page
// adds, renames and removes layers, with undo and redo through 1448.
#include "dialogs/layers/layer_table.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "dialogs/layers/layer_properties_dialog.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "dialogs/tests/scripted_owner.h"
#include "model/shapes/layers.h"
#include "platform/kernel/handles.h"
#include "model/tests/selection_command_fixture.h"

namespace {

LayerTableRow Row(const char* name, bool locked, bool active) {
    LayerTableRow r = NewLayerRow(name);
    r.flags[kColLock] = locked ? 1 : 0;
    r.flags[kColActive] = active ? 1 : 0;
    // NewLayerRow marks its row new and changed, state 5. Zero makes it look like an untouched
    // layer, so a Changed bit seen later comes from the edit under test.
    r.state = 0;
    return r;
}

TEST(LayerTableGrid, LockingClearsActiveAndActiveNeverLandsOnALockedLayer) {
    LayerTable t;
    t.rows = {Row("A", true, false), Row("B", false, false), Row("C", false, true)};
    EXPECT_FALSE(ToggleLayerCell(&t, 0, kColActive)) << "a locked layer's Active cell does nothing";
    // A refused toggle must leave the state alone too, or the row would be written for nothing.
    EXPECT_EQ(t.rows[0].state, 0);
    ASSERT_TRUE(ToggleLayerCell(&t, 2, kColLock));
    EXPECT_EQ(t.rows[2].flags[kColActive], 0);
    EXPECT_EQ(t.rows[2].state, kLayerRowChanged);

    // The Active header with a locked current row takes B's opposite.
    t.rows[2].flags[kColLock] = 0;
    // A is locked, so B is the model: its Active is 0 and the new value 1. B and C take it, C
    // having lost its own when it was locked; A is skipped.
    SetLayerColumn(&t, 0, kColActive);
    EXPECT_EQ(t.rows[0].flags[kColActive], 0);
    EXPECT_EQ(t.rows[1].flags[kColActive], 1);
    EXPECT_EQ(t.rows[2].flags[kColActive], 1);
    // The Lock header locks them all and clears Active.
    SetLayerColumn(&t, 1, kColLock);
    // B was unlocked, so the header sets 1: B and C are locked now and lose Active, while A is
    // already locked and is left as it was.
    for (const LayerTableRow& r : t.rows) EXPECT_EQ(r.flags[kColActive], 0) << r.name;
    // The Color header sets the colour-set flag.
    SetLayerColumn(&t, 1, kColColour);
    // A lock holds back only the Active column, so the locked rows still take the colour flag.
    for (const LayerTableRow& r : t.rows) EXPECT_EQ(r.colourSet, 1) << r.name;
}

TEST(LayerTableRecord, OnlyATableGivenToARecordCounts) {
    int other = 0;
    // The handle resolves to a real address, but that of an int which was not given to a record,
    // so the lookup must refuse it.
    LayerPropsParams forged{8, AddressToHandle32(&other), 0};
    EXPECT_EQ(LayerTableOf(&forged), nullptr);
    // LayerTableOf does not release a handle it refuses, so the test does. The plus sign passes a
    // copy, because a packed field should not be bound to a reference.
    ReleaseHandle32(+forged.table);
    LayerPropsParams record{8, 0, kNewLayerIndex};
    auto* t = new LayerTable;
    GiveLayerTable(&record, t);
    EXPECT_EQ(LayerTableOf(&record), t);
    // This deletes t as well; the pointer must not be used after it.
    FreeLayerTable(&record);
    EXPECT_EQ(+record.table, 0u);
    EXPECT_EQ(LayerTableOf(&record), nullptr);
}

class LayerTableApply : public model_test::SelectionCommandFixture {
protected:
    void SetUp() override {
        SelectionCommandFixture::SetUp();
        SetApplicationStoreRoot(store);
        for (const char* n : {"Walls", "Doors", "Keep"}) {
            WORD row = 0;
            // Added without an undo log, so the undo in a test goes back to these three layers and
            // does not remove them.
            ASSERT_EQ(AddLayerToPage(store, n, &row, nullptr), 0);
        }
    }
    void TearDown() override {
        // The owner is started by the first dialog script, so the tests without a dialog have none
        // to stop.
        if (owner) scripted_owner::StopOwner(owner);
        SetApplicationStoreRoot(nullptr);
        SelectionCommandFixture::TearDown();
    }
    std::vector<std::string> Layers() {
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(SeekSheet(&c, page), 0);
        LayerTable t;
        EXPECT_EQ(BuildLayerTable(&c, &t), 0);
        ReleaseSheetCursor(&c);
        std::vector<std::string> names;
        // A locked layer is listed with a star, so one comparison checks names, order and locks.
        for (const LayerTableRow& r : t.rows) names.push_back(std::string(r.name) + (r.flags[kColLock] ? "*" : ""));
        return names;
    }
    LayerTable* Read() {
        // Handed to the caller, who passes it to GiveLayerTable; from then on the record owns it.
        auto* t = new LayerTable;
        SheetCursor c;
        InitSheetCursor(&c, store, 0);
        EXPECT_EQ(SeekSheet(&c, page), 0);
        EXPECT_EQ(BuildLayerTable(&c, t), 0);
        ReleaseSheetCursor(&c);
        return t;
    }
    WORD RunDialogCommand(std::function<void(HWND)> script, LayerPropsParams* record) {
        if (!owner) owner = scripted_owner::StartOwner();
        // The script must be waiting before the command opens its dialog, since the command
        // returns only after the dialog is done.
        scripted_owner::QueueScript(owner, "Layer Properties", std::move(script));
        context.commandId = kCmdLayerProperties;
        context.phase = kPhaseDo;
        // Cleared so that a flag left by an earlier command cannot decide the check on the result.
        context.resultFlags = 0;
        return LayerPropertiesDialogCommand(&context, record);
    }
    HWND owner = 0;
    WORD Run(WORD phase, LayerPropsParams* record) {
        context.commandId = kCmdLayerProperties;
        context.phase = phase;
        return LayerPropertiesCommand(&context, record);
    }
};

TEST_F(LayerTableApply, RenamesAddsAndRemovesOnlyWhatChangedWithUndoAndRedo) {
    Select(Shape());
    LayerTable* t = Read();
    ASSERT_EQ(t->rows.size(), 3u);
    std::strcpy(t->rows[1].name, "Gates");
    t->rows[1].state = kLayerRowChanged;
    t->rows.push_back(NewLayerRow("Roof"));
    t->rows.push_back(NewLayerRow("Scrap"));
    // State 7 with index 65535: applying must pass over this row, so Scrap is neither added nor
    // deleted.
    t->rows.back().state |= kLayerRowRemoved;  // removed before it was ever added
    t->rows[2].state = kLayerRowRemoved | kLayerRowChanged;
    LayerPropsParams record{8, 0, kNewLayerIndex};
    GiveLayerTable(&record, t);
    // Redo serves as the first write too, because it goes straight to ApplyLayerRecord without a
    // dialog.
    ASSERT_EQ(Run(kPhaseRedo, &record), 0);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls", "Gates", "Roof"}));
    // Walls keeps state 0 and is skipped. The others end as Gates 8, Keep 10, Roof 9 and Scrap 11,
    // each with the Applied bit.
    for (const LayerTableRow& r : t->rows)
        if (r.state) EXPECT_TRUE(r.state & kLayerRowApplied) << r.name;

    ASSERT_EQ(Run(kPhaseUndo, &record), 0);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls", "Doors", "Keep"}));
    // Works only because undo set Changed again and gave Roof back its index 65535; with the old
    // index Roof would be written to a row that is gone.
    ASSERT_EQ(Run(kPhaseRedo, &record), 0);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls", "Gates", "Roof"}));
    // Frees t along with the record's handle, so t is not read below.
    ASSERT_EQ(Run(kPhaseRelease, &record), 0);
    EXPECT_EQ(record.id, kNewLayerIndex);
    EXPECT_EQ(LayerTableOf(&record), nullptr);
}

TEST_F(LayerTableApply, RemoveUnreferencedKeepsLayersInUseAndLockedOnes) {
    const WORD s = Shape();
    Select(s);
    ASSERT_EQ(ChangeLayerMembershipOfSheet(store, s, "Walls", nullptr), 0);
    LayerTable* t = Read();
    // The lock exists only in the table so far; it must protect Keep from removal during the same
    // apply that writes it.
    t->rows[2].flags[kColLock] = 1;
    t->rows[2].state = kLayerRowChanged;
    t->header.removeUnreferenced = 1;
    LayerPropsParams record{8, 0, kNewLayerIndex};
    GiveLayerTable(&record, t);
    ASSERT_EQ(Run(kPhaseRedo, &record), 0);
    // Walls has one member and Keep is locked, so Doors alone goes.
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls", "Keep*"}));
    // Nobody counted before the apply, so it had to count by itself, and with the text as well.
    EXPECT_EQ(t->header.countsKnown, 1u);
    EXPECT_STREQ(t->rows[0].countText, "1");
    FreeLayerTable(&record);
}

TEST_F(LayerTableApply, DialogHeaderLockAndRemoveUnreferencedOnOkWithApplyCancelUndoable) {
    const WORD s = Shape();
    Select(s);
    ASSERT_EQ(ChangeLayerMembershipOfSheet(store, s, "Walls", nullptr), 0);
    LayerPropsParams record{};
    bool okAtOpen = true;
    ASSERT_EQ(RunDialogCommand(
                  [&](HWND d) {
                      ASSERT_TRUE(d);
                      // Stored in a variable outside the script, because the state has to be taken
                      // before the clicks and is checked after the dialog has closed.
                      okAtOpen = IsWindowEnabled(GetDlgItem(d, IDOK)) != 0;
                      format_dialog_test::Click(d, 20);
                      format_dialog_test::Click(d, IDOK);
                  },
                  &record),
              0);
    EXPECT_FALSE(okAtOpen) << "nothing to do yet";
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls"}));
    ASSERT_EQ(Run(kPhaseUndo, &record), 0);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls", "Doors", "Keep"}));
    ASSERT_EQ(Run(kPhaseRelease, &record), 0);

    // Apply, then Cancel: the lock stays and the action is done.
    LayerPropsParams second{};
    ASSERT_EQ(RunDialogCommand(
                  [&](HWND d) {
                      // The header buttons run from 42 for Visible, so 45 is column 3, Lock. The
                      // layers start unlocked, so the click locks all three.
                      format_dialog_test::Click(d, 45);  // Lock, for every layer
                      format_dialog_test::Click(d, 3);
                      format_dialog_test::Click(d, IDCANCEL);
                  },
                  &second),
              0);
    // Cancel drops only what came after Apply; the command must still count as done, or its undo
    // below would have nothing to take back.
    EXPECT_EQ(context.resultFlags & kResultNothingDone, 0u);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls*", "Doors*", "Keep*"}));
    ASSERT_EQ(Run(kPhaseUndo, &second), 0);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls", "Doors", "Keep"}));
    // The record kept the table that Apply wrote, so the locks can be written again after the
    // dialog is gone.
    ASSERT_EQ(Run(kPhaseRedo, &second), 0);
    EXPECT_EQ(Layers(), (std::vector<std::string>{"Walls*", "Doors*", "Keep*"}));
    ASSERT_EQ(Run(kPhaseRelease, &second), 0);
}

}  // namespace
