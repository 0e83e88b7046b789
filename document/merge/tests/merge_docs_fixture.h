// Set-up of the merge tests on real documents: the recalculation fixture
// with the shape model, two document records (source and target), each with
// a font table, styles, a masters list and a page list holding one page, and
// builders of shapes, styles, masters and fonts.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_fragment.h"
#include "document/merge/merge_log.h"
#include "document/merge/merge_services.h"
#include "document/merge/sheet_copy.h"
#include "document/merge/translation_tables.h"
#include "document/printers/font_table.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "model/structure/group_members.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/shape_cell_setters.h"
#include "sheet/section_map.h"
#include "model/shapes/shape_creation.h"
#include "model/services/sheet_model_start.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/undo.h"

namespace merge_test {

using recalc_test::F;

constexpr WORD kFontTable = 24, kFontEntry = 25, kStyles = 26, kMasters = 29, kMaster = 30, kPages = 39, kPage = 21;
constexpr WORD kGuid = 66;

// A document with a held reference to its only page. MakeDoc fills both, and TearDown gives the
// page back before the document's root.
struct Doc {
    DocumentRecord* record = nullptr;
    BlockRef* page = nullptr;  // page id 0
};

inline std::vector<DocumentRecord*> g_docs;
inline BlockRef* RootOfDoc(DocumentRecord* d) { return d ? d->root : nullptr; }
// Finds the document by comparing store roots, so a block at any depth leads to its document. A
// null object or a block of another store gives null.
inline DocumentRecord* DocOfObject(BlockRef* object) {
    for (DocumentRecord* d : g_docs)
        if (object && d->root && object->root == d->root->root) return d;
    return nullptr;
}
inline void NoArgument(ErrorCode, const char*) {}
inline const NameDocumentServices kNames = {RootOfDoc, DocOfObject, NoArgument};

class MergeDocsTest : public recalc_test::RecalcTest {
protected:
    // The order matters: block types and name services come first, because MakeDoc creates blocks
    // and sheets that need them. The undo unit and the merge services follow once both documents
    // exist.
    void SetUp() override {
        RecalcTest::SetUp();
        ASSERT_EQ(LoadNameTables(), 0);
        ASSERT_EQ(RegisterSheetModel(), 0);
        ASSERT_EQ(RegisterBlockTypes(MergeBlockTypeList(), kMergeBlockTypeCount), 0);
        static const TypeDescriptor kParts[] = {
            {kFontTable, 4, 4, kKindContainer, 0, nullptr, nullptr},
            {kFontEntry, 0, 1, kKindArray, 0, nullptr, nullptr},
            {kStyles, 56, 4, kKindContainer, 0, nullptr, nullptr},
            {kMasters, 56, 4, kKindContainer, 0, nullptr, nullptr},
            {kMaster, 56, 4, kKindContainer, 0, nullptr, nullptr},
            {kPages, 56, 4, kKindContainer, 0, nullptr, nullptr},
            {kGuid, 0, 1, kKindArray, 0, nullptr, nullptr},
            {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
        };
        RegisterBlockTypes(kParts, 10);
        // The result of the registration above is not checked, and whatever it left in the trace
        // is dropped so that it does not reach a test that reads the trace.
        ClearErrorTrace();
        RegisterNameDocumentServices(&kNames);
        RegisterPlacementUndoHandlers();
        RegisterMergeUndoHandlers();
        ASSERT_EQ(CreateActionQueue(), 0);
        rsvd_appcb.AutoScaleConversionRatio = 8;
        for (Doc* d : {&src, &dst}) MakeDoc(d);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        services = MergeServices{};
        services.GetSelectionExtents = Extents;
        // Extents is a plain function without a this pointer, so it finds the current test's
        // numbers through g_self.
        g_self = this;
        RegisterMergeServices(&services);
    }
    void TearDown() override {
        // services is a member of this object, so it is unregistered before anything else is taken
        // down.
        RegisterMergeServices(nullptr);
        // The unit is still null if SetUp stopped before creating it.
        if (unit) {
            MarkUndoUnitUsed(unit);
            FreeUndoUnit(&unit);
        }
        for (Doc* d : {&src, &dst}) {
            // The undo logs go first, while the document and its blocks still exist. Then the held
            // references are released, and last the root is deleted with what hangs below it.
            DropDocumentUndoLogs(d->record);
            ReleaseBlock(&d->page, nullptr, 0);
            for (BlockRef** part : {&d->record->fontTable, &d->record->styleList, &d->record->masterList,
                                    &d->record->pageList})
                if (*part) ReleaseBlock(part, nullptr, 0);
            DeleteBlock(d->record->root);
            ReleaseBlock(&d->record->root, nullptr, 0);
            d->record->Release();
        }
        // The list holds bare pointers to records released just above, so it is emptied before the
        // next test fills it.
        g_docs.clear();
        DestroyActionQueue();
        RegisterNameDocumentServices(nullptr);
        FreeNameTables();
        g_self = nullptr;
        RecalcTest::TearDown();
    }

    // Builds a minimal document from the root down, as a block needs its parent first. An ASSERT
    // that fails here leaves only MakeDoc, so SetUp goes on to its next step.
    void MakeDoc(Doc* d) {
        d->record = new DocumentRecord;
        g_docs.push_back(d->record);
        DocumentRecord* r = d->record;
        ASSERT_EQ(CreateBlock(nullptr, &r->root, recalc_test::kStoreType, kNoId, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(r->root, &r->fontTable, kFontTable, 3, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(r->root, &r->styleList, kStyles, 5, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(r->root, &r->masterList, kMasters, 8, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(r->root, &r->pageList, kPages, 9, kNoIndex), 0);
        ASSERT_EQ(CreateBlock(r->pageList, &d->page, kPage, 0, kNoIndex), 0);
        AddFont(r, 0, "Arial", 0);
        // This has to be the first sheet made in the page, as the shapes and the page size refer
        // to it as sheet 0.
        NewSheet(d->page, kSheetPage);  // sheet 0: the page's own sheet
        // Styles 0 to 3, which every document has under their built-in names.
        for (WORD i = 0; i < 4; ++i) ASSERT_EQ(NewSheet(r->styleList, kSheetStyle), i);
        // The larger side, 11, sets the paste offset of 0.33 that the duplicate and drop tests
        // expect.
        SetPage(d->page, 11, 8.5);
    }
    // Makes a sheet without undo and returns its id, which the cursor holds after the creation and
    // which is read before the cursor is released.
    static WORD NewSheet(BlockRef* in, WORD type = kSheetShape) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        EXPECT_EQ(CreateSheet(&t, type, nullptr), 0);
        WORD id = t.sheet;
        ReleaseSheetCursor(&t);
        return id;
    }
    // A failed seek is a normal answer here, so the trace is cleared afterwards. That also drops
    // errors recorded before the call.
    static bool HasRow(BlockRef* in, WORD sheet, BYTE section, WORD row) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        bool has = SeekSheetCell(&t, sheet, section, row, kNoCell) == 0;
        ReleaseSheetCursor(&t);
        ClearErrorTrace();
        return has;
    }
    void AddSingleRow(BlockRef* in, WORD sheet, WORD row) {
        WORD position, entry;
        // Turns the row number into the block type, position and entry that InsertRows asks for.
        WORD type = LocateRowBlock(nullptr, kSectionSingleRows, row, &position, &entry);
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ASSERT_EQ(SeekSheet(&t, sheet), 0);
        ASSERT_EQ(InsertRows(&t, kSectionSingleRows, type, position, entry, nullptr, nullptr), 0);
        ReleaseSheetCursor(&t);
    }
    // Returns the first error, from the seek or from the formula, and releases the cursor either
    // way. F comes by value, so closing it with End does not touch the caller's.
    ErrorCode SetIn(BlockRef* in, WORD sheet, BYTE section, WORD row, BYTE cell, F f) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ErrorCode e = SeekSheet(&t, sheet);
        if (!e) e = SetCellFormula(&t, section, row, cell, f.End(), nullptr);
        ReleaseSheetCursor(&t);
        return e;
    }
    void SetPage(BlockRef* page, double w, double h) {
        // The row is added only when missing, so a second call just changes the size. Cell 0 is
        // the width, cell 1 the height.
        if (!HasRow(page, 0, kSectionSingleRows, 10)) AddSingleRow(page, 0, 10);
        ASSERT_EQ(SetIn(page, 0, kSectionSingleRows, 10, 0, F().Num(w, 65)), 0);
        ASSERT_EQ(SetIn(page, 0, kSectionSingleRows, 10, 1, F().Num(h, 65)), 0);
    }
    static void AddFont(DocumentRecord* d, WORD id, const char* face, BYTE charset) {
        BlockRef* f = nullptr;
        ASSERT_EQ(CreateBlock(d->fontTable, &f, kFontEntry, id, kNoIndex), 0);
        // Four leading bytes with the charset at index 2, then the face name with its closing
        // zero. "Arial" makes 4 + 6 = 10 bytes.
        std::vector<BYTE> bytes = {0, 0, charset, 0};
        bytes.insert(bytes.end(), face, face + std::strlen(face) + 1);
        ASSERT_EQ(WriteElements(f, bytes.data(), 0, static_cast<WORD>(bytes.size())), 0);
        ReleaseBlock(&f, nullptr, 0);
    }
    static int FontCount(DocumentRecord* d) {
        DWORD plain = 0, ordered = 0, total = 0;
        CountChildBlocks(d->fontTable, kFontEntry, &plain, &ordered, &total);
        return static_cast<int>(total);
    }
    // A shape on the page (a member of sheet 0) with its box.
    WORD Box(Doc& d, double x, double y, double w, double h) {
        SheetCursor t;
        InitSheetCursor(&t, d.page, 0);
        // x and y become the shape's pin: a box made at (2, 2) reads back 2 from Pin.
        EXPECT_EQ(CreateShape(&t, 0, x, y, w, h, nullptr), 0);
        WORD id = t.sheet;
        ReleaseSheetCursor(&t);
        return id;
    }
    WORD Style(Doc& d, const char* name, WORD line = 0xFFFF, WORD fill = 0xFFFF, WORD text = 0xFFFF) {
        WORD id = NewSheet(d.record->styleList, kSheetStyle);
        if (name) EXPECT_EQ(SetSheetName(d.record->styleList, id, name, nullptr), 0);
        SetStyles(d.record->styleList, id, line, fill, text);
        return id;
    }
    // Writes the three style ids straight into the sheet's record, with no undo entry. All three
    // are overwritten, and Style passes 0xFFFF for those its caller left out.
    static void SetStyles(BlockRef* store, WORD sheet, WORD line, WORD fill, WORD text) {
        SheetRecord* r = Record(store, sheet);
        ASSERT_NE(r, nullptr);
        r->lineStyle = line;
        r->fillStyle = fill;
        r->textStyle = text;
    }
    // Gives null when the sheet is not found. The pointer outlives the cursor, so it is good only
    // while the sheet's block stays in place; SetStyles uses it at once.
    static SheetRecord* Record(BlockRef* store, WORD sheet) {
        SheetCursor t;
        InitSheetCursor(&t, store, 0);
        SheetRecord* r = SeekSheet(&t, sheet) == 0 ? reinterpret_cast<SheetRecord*>(t.sheetRef->address) : nullptr;
        ReleaseSheetCursor(&t);
        return r;
    }
    // 0 and 1 choose the pin's x and y, 2 the width, and other values the height. -999 marks a
    // sheet or box that could not be read.
    static double Pin(BlockRef* in, WORD sheet, int which) {
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        ShapeXForm xf{};
        double v = -999;
        if (SeekSheet(&t, sheet) == 0 && GetShapeXForm(&t, &xf) == 0) v = which == 0 ? xf.pinX : which == 1 ? xf.pinY : which == 2 ? xf.width : xf.height;
        ReleaseSheetCursor(&t);
        return v;
    }
    // Reads the member ids in row order, so a newly added shape comes last. The walk ends at the
    // first row that can't be found, and a missing sheet gives an empty list.
    static std::vector<WORD> Members(BlockRef* in, WORD sheet) {
        std::vector<WORD> out;
        SheetCursor t;
        InitSheetCursor(&t, in, 0);
        for (WORD row = 0; SeekSheetCell(&t, sheet, kSectionMembers, row, kNoCell) == 0; ++row) {
            WORD id;
            std::memcpy(&id, t.rowRef->address, 2);
            out.push_back(id);
        }
        ReleaseSheetCursor(&t);
        // The end of the walk is itself a failed seek, so the trace is cleared. A test that wants
        // to see earlier errors has to read them before calling this.
        ClearErrorTrace();
        return out;
    }
    // A source names its page by kind and index, whereas PageTarget hands over the page's block.
    MergeEndpoint PageSource(Doc& d) {
        MergeEndpoint e;
        e.document = d.record;
        e.formatSet = kSetShapes;
        e.objectKind = kPage;
        e.objectIndex = 0;
        return e;
    }
    MergeEndpoint PageTarget(Doc& d) {
        MergeEndpoint e;
        e.document = d.record;
        e.formatSet = kSetShapes;
        e.object = d.page;
        return e;
    }
    UndoLog* TargetLog(Doc& d) {
        UndoLog* log = nullptr;
        EXPECT_EQ(GetDocumentUndoLog(unit, d.record, &log), 0);
        return log;
    }

    // The fake extents: the union of the shapes' boxes given by the test.
    static ErrorCode Extents(BlockRef*, BlockRef*, WORD, bool, double out[4]) {
        // The values come in the order left, right, bottom, top, as the transfer page test fills
        // them. The blocks passed in are ignored, so a test that needs extents has to set them
        // itself.
        for (int i = 0; i < 4; ++i) out[i] = g_self->extents[i];
        return 0;
    }
    inline static MergeDocsTest* g_self = nullptr;

    Doc src, dst;
    UndoUnit* unit = nullptr;
    MergeServices services{};
    double extents[4] = {0, 0, 0, 0};
};

}  // namespace merge_test
