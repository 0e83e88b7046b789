// Shared set-up of the tests of the formula engine on real sheets: the engine
// fixture with the sheet module's block types, a fake document whose root
// holds the user names, a sheet store under it, the sheet links registered,
// and helpers that build sheets, sections, named rows and slot values.
#pragma once

#include "sheet/tests/sheet_builders.h"
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/compile/tests/engine_fixture.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/events/formula_engine_module.h"
#include "formula/eval/interpreter.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_block_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

// The cell descriptor lookup of the row types (declared here: the row-type
// header and the unit header cannot yet be included together).
ErrorCode GetCellDescriptor(WORD rowType, BYTE cell, WORD* offset, WORD* typeWord);

struct DocumentRecord;

namespace formula_test {

// The one document of the tests, handed out as the program's opaque record
// (the tests may link the documents, whose record is another type).
struct FakeDocument {
    BlockRef* root;
};
inline FakeDocument g_fakeDocument{nullptr};
inline DocumentRecord* const g_document = reinterpret_cast<DocumentRecord*>(&g_fakeDocument);

inline BlockRef* FakeDocumentRoot(DocumentRecord* d) { return d ? reinterpret_cast<FakeDocument*>(d)->root : nullptr; }
inline DocumentRecord* FakeDocumentOf(BlockRef* object) {
    return (object && g_fakeDocument.root && object->root == g_fakeDocument.root->root) ? g_document : nullptr;
}
inline void FakeMessageArgument(ErrorCode, const char*) {}
inline const NameDocumentServices kFakeDocument = {FakeDocumentRoot, FakeDocumentOf, FakeMessageArgument};

// A plain read of a cell on its own sheet, without inheritance: the slot
// through the cursor, as the interpreter's cell reads need it here.
inline BYTE PlainReadCell(BlockRef* store, const CellRef& cell, bool, ValueRecord* out, WORD* supplier) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    BYTE kind = kErrorRef;
    if (SeekSheetCell(&c, cell.sheet, cell.section, cell.row, cell.cell) == 0 && ReadCellSlotValue(&c, out, false) == 0) {
        *supplier = cell.sheet;
        kind = 0;
    }
    ReleaseSheetCursor(&c);
    return kind;
}
inline const CellReadServices kPlainCells = {PlainReadCell};

constexpr WORD kDocRootType = 20;
constexpr WORD kSheetStoreType = 21;

class SheetLinksTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        static const TypeDescriptor kDoc[] = {{kDocRootType, 8, 4, kKindContainer, 0, nullptr, nullptr}};
        ASSERT_EQ(RegisterBlockTypes(kDoc, 1), 0);
        ASSERT_EQ(RegisterSheetBlockTypes(), 0);
        StartFormulaInterpreter();
        ASSERT_EQ(CreateBlock(root, &docRoot, kDocRootType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(docRoot, &store, kSheetStoreType, kNoId, kNoIndex), 0);
        g_fakeDocument.root = docRoot;
        RegisterNameDocumentServices(&kFakeDocument);
        RegisterCellReadServices(&kPlainCells);
        ASSERT_EQ(InstallFormulaEngineLinks(), 0);  // as the engine's start-up installs them
        baseRefs = LiveRefs();
    }
    void TearDown() override {
        ReleaseHeld();
        EXPECT_EQ(LiveRefs(), baseRefs) << "a cursor or a test left references open";
        RemoveFormulaEngineLinks();
        RegisterCellReadServices(nullptr);
        RegisterNameDocumentServices(nullptr);
        g_fakeDocument.root = nullptr;
        EXPECT_EQ(ReleaseBlock(&store, nullptr, 0), 0);
        EXPECT_EQ(ReleaseBlock(&docRoot, nullptr, 0), 0);
        EngineTest::TearDown();
    }
    void ReleaseHeld() {
        for (auto it = held.rbegin(); it != held.rend(); ++it) EXPECT_EQ(ReleaseBlock(&*it, nullptr, 0), 0);
        held.clear();
    }

    BlockRef* MakeSheet(WORD id, WORD type = kSheetShape) { return MakeTestSheet(store, held, id, type); }
    BlockRef* AddSection(BlockRef* sheet, BYTE section) { return AddTestSection(sheet, held, section); }
    void AddRow(BlockRef* section, WORD rowType) { AddTestRow(section, rowType); }
    // A user name of the document (the row number of a named row).
    NameId Name(const char* text) {
        NameId id = kNoName;
        if (FindUserName(g_document, text, &id) == 0) return id;
        EXPECT_EQ(DefineUserName(g_document, text, &id, nullptr), 0) << text;
        return id;
    }
    // A row of a User or Prop section named text; returns its name id.
    NameId AddNamedRow(BlockRef* section, const char* text, WORD rowType) {
        NameId name = Name(text);
        BlockRef* r = nullptr;
        EXPECT_EQ(CreateBlock(section, &r, rowType, kNoId, kNoIndex), 0);
        WORD id = r ? r->id : kNoId;
        ReleaseBlock(&r, nullptr, 0);
        EXPECT_EQ(AddNameToList(section, name, id, nullptr), 0);
        return name;
    }
    // Gives the sheet a stored name in the store's name list.
    void NameSheet(WORD sheet, const char* text) { ASSERT_EQ(AddNameToList(store, Name(text), sheet, nullptr), 0); }

    // The row record bytes of a cell's slot, through a cursor the caller
    // releases.
    BYTE* Slot(SheetCursor* c, WORD sheet, BYTE section, WORD row, BYTE cell) {
        InitSheetCursor(c, store, 0);
        if (SeekSheetCell(c, sheet, section, row, cell) != 0) return nullptr;
        WORD offset = 0;
        if (GetCellDescriptor(c->rowType, cell, &offset, nullptr)) return nullptr;
        return c->rowRef->address + offset;
    }
    // Writes a tagged slot: the tag and the double.
    void SetTagged(WORD sheet, BYTE section, WORD row, BYTE cell, BYTE tag, double number) {
        SheetCursor c;
        BYTE* p = Slot(&c, sheet, section, row, cell);
        ASSERT_NE(p, nullptr);
        p[0] = tag;
        std::memcpy(p + 1, &number, 8);
        ReleaseSheetCursor(&c);
    }
    void SetSlotBytes(WORD sheet, BYTE section, WORD row, BYTE cell, const void* bytes, size_t n) {
        SheetCursor c;
        BYTE* p = Slot(&c, sheet, section, row, cell);
        ASSERT_NE(p, nullptr);
        std::memcpy(p, bytes, n);
        ReleaseSheetCursor(&c);
    }

    static int LiveRefs() {
        int n = 0;
        for (BlockRef* r = FirstLiveBlockRef(); r; r = r->liveNext) ++n;
        return n;
    }

    BlockRef* docRoot = nullptr;
    BlockRef* store = nullptr;
    std::vector<BlockRef*> held;
    int baseRefs = 0;
};

}  // namespace formula_test
