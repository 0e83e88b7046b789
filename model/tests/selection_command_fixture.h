// Set-up of the tests of the commands on selected shapes: the shape fixture
// with a frame window that takes the locked-shapes warning, a selection on
// the page that is the action's operand, the action's undo unit, and the
// value blocks of the format commands.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "formula/recalc/cell_text.h"
#include "platform/kernel/handles.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "model/commands/selection_commands.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/group_members.h"
#include "model/tests/shape_fixture.h"
#include "shell/actions/undo.h"

namespace model_test {

inline HWND g_commandFrame = 0;
inline HWND CommandFrame() { return g_commandFrame; }

class SelectionCommandFixture : public ShapeTest {
protected:
    void SetUp() override {
        ShapeTest::SetUp();
        WNDCLASSA wc{};
        wc.lpfnWndProc = &DefWindowProcA;
        wc.lpszClassName = "SelectionCommandFrame";
        RegisterClassA(&wc);
        g_commandFrame = CreateWindowExA(0, "SelectionCommandFrame", "", 0, 0, 0, 1, 1, 0, 0, 0, nullptr);
        windows.GetFrameWindow = CommandFrame;
        RegisterWindowRecordServices(&windows);
        ASSERT_EQ(CreateSelection(nullptr, &sel, store, page), 0);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        context.undoUnit = unit;
        context.operand = AddressToHandle32(sel);
    }
    void TearDown() override {
        ReleaseHandle32(context.operand);
        DeleteUndoUnit(unit);
        DeleteSelection(&sel);
        RegisterWindowRecordServices(nullptr);
        DestroyWindow(g_commandFrame);
        UnregisterClassA("SelectionCommandFrame", 0);
        ShapeTest::TearDown();
    }
    // A new shape on the page.
    WORD Shape() {
        WORD s = NewSheet(store);
        EXPECT_EQ(AddSheetToGroup(store, page, s, kAtEnd, nullptr), 0);
        return s;
    }
    void Select(WORD s) { ASSERT_EQ(SelectShapeById(sel, s, nullptr), 0); }
    // A new one-dimensional shape on the page from (bx, by) to (ex, ey).
    WORD LineShape(double bx, double by, double ex, double ey) {
        const WORD s = Shape();
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, s), 0);
        EXPECT_EQ(AddEndpointsRow(&t, nullptr), 0);
        EXPECT_EQ(SetShapeEndpoints(&t, bx, by, ex, ey, nullptr, nullptr), 0);
        ReleaseSheetCursor(&t);
        return s;
    }
    // A shape on the page with the text, one Char row and one Para row.
    WORD TextShape(const std::string& text) {
        const WORD s = Shape();
        AddRowTo(store, s, kSectionChar, 0);
        AddRowTo(store, s, kSectionPara, 0);
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        EXPECT_EQ(SeekSheet(&t, s), 0);
        EXPECT_EQ(ReplaceTextRange(&t, 0, 0, reinterpret_cast<const BYTE*>(text.data()),
                                   static_cast<WORD>(text.size()), nullptr),
                  0);
        ReleaseSheetCursor(&t);
        return s;
    }
    // A range of the shape's text (a sub-selection of its item).
    void SelectRange(WORD shape, WORD start, WORD end) {
        BlockRef* item = nullptr;
        ASSERT_EQ(SelectShapeById(sel, shape, &item), 0);
        ASSERT_EQ(SelectTextRange(item, start, end), 0);
        ReleaseSelectionItem(&item);
    }
    void Lock(WORD shape, WORD mask) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ASSERT_EQ(SeekSheet(&t, shape), 0);
        ASSERT_EQ(SetLockCells(&t, mask, mask, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    // The counts of the section's own rows.
    std::vector<WORD> Counts(WORD shape, BYTE section) {
        std::vector<WORD> out;
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        if (SeekSheetCell(&t, shape, section, kNoRow, kNoCell) == 0)
            for (WORD i = 0, n = CountRows(&t); i < n; ++i) {
                EXPECT_EQ(SeekSheetCell(&t, shape, section, i, kNoCell), 0);
                WORD count = 0;
                std::memcpy(&count, t.rowRef->address, sizeof count);
                out.push_back(count);
            }
        ReleaseSheetCursor(&t);
        return out;
    }
    // The locked-shapes warnings posted to the frame since the last call.
    int Warnings() {
        int n = 0;
        MSG m;
        while (PeekMessageA(&m, g_commandFrame, kLockedShapesMessage, kLockedShapesMessage, PM_REMOVE)) ++n;
        return n;
    }
    // A value block of the descriptor's size with the entries given.
    std::vector<BYTE> Block(const FormatDescriptor& d, std::vector<std::pair<int, FormatValueEntry>> set = {}) {
        std::vector<BYTE> b(d.blockSize);
        std::memcpy(b.data(), &d.blockSize, sizeof d.blockSize);
        for (auto& [i, e] : set) std::memcpy(b.data() + kFormatBlockHeaderSize + i * sizeof e, &e, sizeof e);
        return b;
    }
    FormatValueEntry EntryOf(const std::vector<BYTE>& b, int i) {
        FormatValueEntry e;
        std::memcpy(&e, b.data() + kFormatBlockHeaderSize + i * sizeof e, sizeof e);
        return e;
    }
    // The cell's value as stored (no unit conversion); -1 when unreadable.
    double Value(WORD sheet, BYTE section, WORD row, BYTE cell) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        ValueRecord v;
        InitValue(&v);
        double n = -1;
        if (SeekSheet(&t, sheet) == 0 && ReadCellValueInherited(&t, section, row, cell, kCellValueOrSlot, &v) == 0) {
            ValueInUnit(&v, kUnitNone);
            n = v.number;
        }
        FreeValue(&v);
        ReleaseSheetCursor(&t);
        return n;
    }

    WindowRecordServices windows{};
    BlockRef* sel = nullptr;
    UndoUnit* unit = nullptr;
    ActionContext context{};
};

}  // namespace model_test
