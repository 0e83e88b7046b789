// A stencil window over the fixture's master list, with names kept in the
// fixture's table, prompts and page sheets made in the store, and a runner
// of the master commands in their phases.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/store/array_block.h"
#include "document/documents/masters.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "stencil/masters/master_commands.h"
#include "stencil/masters/master_properties.h"
#include "stencil/views/stencil_window.h"
#include "stencil/tests/stencil_fixture.h"

namespace stencil_test {

// Names are keyed by sheet id alone, so two sheets with equal ids under different owners would
// share one entry.
inline ErrorCode StoreName(BlockRef* sheet, const char* name) {
    Names()[sheet->id] = name;
    return 0;
}
inline ErrorCode SetName(BlockRef* sheet, const char* name, void*) { return StoreName(sheet, name); }
// Removing a name that is not there also succeeds, since erasing an absent key does nothing.
inline ErrorCode RemoveName(BlockRef* sheet) {
    Names().erase(sheet->id);
    return 0;
}
// The new sheet stays in the store under its owner; only the reference opened by the creation is
// given back, even when an error comes with it.
inline ErrorCode MakePageSheet(BlockRef* owner) {
    BlockRef* sheet = nullptr;
    ErrorCode err = CreateBlock(owner, &sheet, kPageSheet, 0, kNoIndex);
    if (sheet) ReleaseBlock(&sheet, nullptr, 0);
    return err;
}

// Runs command handlers directly against a real window and store. A test makes masters, selects
// them, calls Run once for each phase it wants and then reads the result back through Record,
// Stamp or Prompt.
class MasterCommandsTest : public StencilTest {
protected:
    void SetUp() override {
        StencilTest::SetUp();
        // The base class registers a table with only the name lookup, so this fuller one has to be
        // registered after the base SetUp to take its place. It is a member and lasts until
        // TearDown has unregistered it.
        sheets.GetMasterName = MasterName;
        sheets.StoreSheetName = StoreName;
        sheets.SetSheetName = SetName;
        sheets.RemoveNameOfSheet = RemoveName;
        sheets.CreatePageSheet = MakePageSheet;
        RegisterDocumentSheetServices(&sheets);
        WNDCLASSA wc{};
        wc.lpfnWndProc = DefWindowProcA;
        wc.lpszClassName = "PLEXAD";
        wc.cbWndExtra = 8;
        RegisterClassA(&wc);
        window = CreateWindowExA(0, "PLEXAD", "", 0, 0, 0, 200, 300, 0, 0, 0, nullptr);
        ASSERT_NE(window, 0u);
        w = AttachStencilRecord(window, list, false);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
    }
    void TearDown() override {
        // Has to come first, because Run passes both the window and the undo unit, which are
        // destroyed just below.
        Run(MoveMastersCommand, kPhaseRelease, nullptr);  // the runs' kept records go
        DetachStencilRecord(window);
        DestroyWindow(window);
        DeleteUndoUnit(unit);
        StencilTest::TearDown();
    }
    // A master with a name and a prompt, its icon updated by hand.
    WORD Master(const char* name, const char* prompt = "", WORD iconSize = 1, WORD x = 100, WORD y = 100) {
        const WORD id = AddMaster(iconSize, x, y, name);
        BlockRef* m = Open(id);
        // Overrides the 1 that AddMaster stores.
        MasterRecordOf(m)->iconUpdate = 0;
        BlockRef* text = nullptr;
        EXPECT_EQ(CreateBlock(m, &text, 10, kMasterPromptBlock, kNoIndex), 0);
        Release(text);
        EXPECT_EQ(SetMasterPrompt(m, prompt), 0);
        Release(m);
        return id;
    }
    // The caller has to release the block. A failed open is recorded as a test failure but does
    // not stop the test, and then null is returned.
    BlockRef* Open(WORD id) {
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(list, &m, id, 0), 0);
        return m;
    }
    // Replaces the whole selection and adds the ids in the order given: Select({b, a}) adds b
    // first.
    void Select(std::initializer_list<WORD> ids) {
        w->selection.items.clear();
        for (WORD id : ids) AddMasterToSelection(&w->selection, id, 0);
    }
    // Every run shares the fixture's one undo unit, so what a handler keeps under that unit in the
    // do phase can be found again in the undo phase. The command id is 0 unless given, so a
    // handler that works out something from its id needs it passed.
    WORD Run(WORD (*handler)(ActionContext*, void*), WORD phase, void* parameter, WORD command = 0) {
        ActionContext c{};
        c.commandId = command;
        c.phase = phase;
        c.source = kSourceMenu;
        c.commandWindow = window;
        c.undoUnit = unit;
        return handler(&c, parameter);
    }
    DWORD Stamp(WORD id) { return Record(id).stampTime; }
    std::string Prompt(WORD id) {
        BlockRef* m = Open(id);
        // Zeroed beforehand, so the result is an empty string if nothing is written to the buffer.
        char text[256] = {};
        GetMasterPrompt(m, text, sizeof text);
        Release(m);
        return text;
    }
    DocumentSheetServices sheets{};
    HWND window = 0;
    StencilWindowRecord* w = nullptr;
    UndoUnit* unit = nullptr;  // the runs' undo unit
};

}  // namespace stencil_test
