/*
 * Tests a shape's protection: reading and setting lock cells as a bit mask, locks that reach a
 * shape from its group's members or its layers, and the warning posted for locked shapes. The
 * tests share the fixture's cursor c, which On moves to a sheet and returns, so a call that
 * follows another On works from the new place. The warning test needs a real window, because the
 * warning is a message in that window's queue.
 */
#include "model/shapes/shape_protection.h"

#include <gtest/gtest.h>

#include "formula/compile/compiler.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "model/structure/group_members.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cells.h"
#include "model/tests/model_fixture.h"

namespace model_test {
namespace {

// A global because the service callback below takes no arguments through which the window could be
// passed.
HWND g_frame = 0;
HWND Frame() { return g_frame; }

// Page 0 with shape 1, group 2 holding group 3 holding shape 4, and shape 5.
class ProtectionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        MakeSheet(store, 0, kSheetPage);
        // Parents come before their members in this list, since a sheet is added to its group as
        // soon as it is made.
        for (auto [id, type, in] : {std::tuple<WORD, WORD, WORD>{1, kSheetShape, 0},
                                    {2, kSheetGroup, 0},
                                    {3, kSheetGroup, 2},
                                    {4, kSheetShape, 3},
                                    {5, kSheetShape, 0}}) {
            MakeSheet(store, id, type);
            ASSERT_EQ(AddSheetToGroup(store, in, id, kAtEnd, nullptr), 0);
        }
    }
    SheetCursor* On(WORD sheet) {
        EXPECT_EQ(SeekSheet(&c, sheet), 0);
        return &c;
    }
};

TEST_F(ProtectionTest, LockCellsAreReadAndSetByMask) {
    EXPECT_EQ(GetShapeLockBits(On(1)), 0);  // no protection row: nothing locked
    // The third argument holds the bits to store and the fourth says which locks to touch; 0xFFFF
    // covers all sixteen, so locks not named here are written as off.
    ASSERT_EQ(SetLockCells(On(1), kLockMoveX | kLockBegin | kLockEnd, 0xFFFF, nullptr), 0);
    EXPECT_EQ(GetShapeLockBits(On(1)), kLockMoveX | kLockBegin | kLockEnd);
    EXPECT_EQ(IsShapeLocked(store, 1, kLockMoveX), 1);
    EXPECT_EQ(IsShapeLocked(store, 1, kLockWidth), 0);
    // An empty mask asks about no lock and so finds none, even on this partly locked shape.
    EXPECT_EQ(IsShapeLocked(store, 1, 0), 0);
    // Mask 64 with values 0 clears LockBegin alone.
    ASSERT_EQ(SetLockCells(On(1), kLockBegin, 0, nullptr), 0);
    EXPECT_EQ(GetShapeLockBits(On(1)), kLockMoveX | kLockEnd);
    // A guarded cell keeps its value; the cursor stays where it stood.
    BYTE f[64];
    WORD at = 0, at2 = 0;
    ASSERT_EQ(CompileFormula("GUARD(TRUE)", f, sizeof f, store, 1, &at, &at2), 0);
    // kLockBegin is 64, which is bit 6, and its cell is cell 6. Clearing begin and end below
    // therefore removes the end lock and leaves this guarded one, so move-x and begin remain.
    ASSERT_EQ(SetCellFormula(On(1), kSectionSingleRows, kProtectionRow, 6, f, nullptr), 0);
    ASSERT_EQ(SeekSheetCell(&c, 1, kSectionSingleRows, kProtectionRow, 2), 0);
    ASSERT_EQ(SetLockCells(&c, kLockBegin | kLockEnd, 0, nullptr), 0);
    EXPECT_EQ(c.cell, 2);
    EXPECT_EQ(GetSheetLockBits(&c, 1), kLockMoveX | kLockBegin);
    EXPECT_EQ(c.cell, 2);
}

TEST_F(ProtectionTest, GroupsAndLayersLockTheirShapes) {
    ASSERT_EQ(SetLockCells(On(4), kLockDelete, kLockDelete, nullptr), 0);
    EXPECT_EQ(IsShapeLocked(store, 2, kLockDelete), 1);  // through two levels of groups
    EXPECT_EQ(IsShapeLocked(store, 2, kLockWidth), 0);
    // A sheet that does not exist counts as unlocked and is not reported as an error.
    EXPECT_EQ(IsShapeLocked(store, 99, kLockDelete), 0);
    WORD locked = 0, hidden = 0;
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    ASSERT_EQ(AddLayer(&c, "Locked", &locked, nullptr), 0);
    ASSERT_EQ(SetLayerCell(&c, locked, kLayerLocked, 1, nullptr), 0);
    ASSERT_EQ(AddLayer(&c, "Hidden", &hidden, nullptr), 0);
    ASSERT_EQ(SetLayerCell(&c, hidden, kLayerVisible, 0, nullptr), 0);
    ASSERT_EQ(ChangeLayerMembership(On(1), "Locked", false, false, nullptr), 0);
    ASSERT_EQ(ChangeLayerMembership(On(5), "Hidden", false, false, nullptr), 0);
    // A locked or hidden layer locks the shape whatever the mask, even for mask 0, which matched
    // nothing in the test of the lock cells.
    for (WORD mask : {0, 1, 0x8000}) {
        EXPECT_EQ(IsShapeLocked(store, 1, mask), 1) << mask;
        EXPECT_EQ(IsShapeLocked(store, 5, mask), 1) << mask;
    }
}

TEST_F(ProtectionTest, ManyWarningsOfOneCommandShowOneMessage) {
    WNDCLASSA wc{};
    wc.lpfnWndProc = &DefWindowProcA;
    wc.lpszClassName = "ProtectionTestFrame";
    RegisterClassA(&wc);
    g_frame = CreateWindowExA(0, "ProtectionTestFrame", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
    WindowRecordServices windows{};
    windows.GetFrameWindow = Frame;
    RegisterWindowRecordServices(&windows);
    // Takes this one message out of the frame's queue until none is left and returns how many
    // there were.
    auto drain = [] {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, g_frame, kLockedShapesMessage, kLockedShapesMessage, PM_REMOVE)) ++n;
        return n;
    };
    PostLockedShapesWarning();
    PostLockedShapesWarning();  // a second command before the queue ran
    EXPECT_EQ(drain(), 1);
    // Once the pending message has been removed, a new warning can be posted again.
    PostLockedShapesWarning();
    EXPECT_EQ(drain(), 1);
    RegisterWindowRecordServices(nullptr);
    PostLockedShapesWarning();  // no frame: nothing to tell
    EXPECT_EQ(drain(), 0);
    // The window goes before its class, because a class cannot be unregistered while a window of
    // it exists.
    DestroyWindow(g_frame);
    UnregisterClassA("ProtectionTestFrame", 0);
}

}  // namespace
}  // namespace model_test
