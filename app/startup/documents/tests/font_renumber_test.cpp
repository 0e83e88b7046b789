// The clean export's font compaction on a new drawing through the tables
// start-up fills: the fonts kept get new ids, the Character rows name their
// fonts by the new ids, and a font the map lacks leaves every sheet and the
// table as they were.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/startup/tests/drawing_engine.h"
#include "document/documents/document_block_types.h"
#include "document/printers/font_table.h"
#include "formula/recalc/store_formula.h"
#include "platform/gdi/gdi_types.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "text/units.h"

namespace {

using drawing_engine::NewDrawing;

constexpr WORD kCharRowType = 148;
constexpr WORD kPageSheet = 0;

using drawing_engine::Trace;

std::string FaceOf(DocumentRecord* d, WORD id) {
    BlockRef* e = nullptr;
    std::string face;
    if (OpenBlockById(d->fontTable, &e, id, 0) == 0 && e->size > kFontEntryFixedBytes)
        face.assign(reinterpret_cast<const char*>(e->address) + kFontEntryFixedBytes);
    if (e) ReleaseBlock(&e, nullptr, 0);
    ClearErrorTrace();
    return face;
}

WORD AddFace(DocumentRecord* d, const char* face, WORD id) {
    LOGFONTA f{};
    std::strncpy(f.lfFaceName, face, LF_FACESIZE - 1);
    int mode = 1;
    EXPECT_EQ(FindOrAddFont(d->fontTable, &f, &id, false, &mode), 0) << Trace() << " table " << d->fontTable;
    return id;
}

// The font of the first Character row of the sheet, as the row holds it.
double FontOf(BlockRef* store, WORD sheet) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    double v = -1;
    if (SeekSheet(&c, sheet) == 0) v = ReadCellNumber(&c, kSectionChar, 0, 0);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return v;
}

void SetFont(BlockRef* store, WORD sheet, WORD font) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ASSERT_EQ(SeekSheet(&c, sheet), 0);
    if (SeekSheetCell(&c, sheet, kSectionChar, 0, kNoCell) != 0) {
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
        ASSERT_EQ(InsertRows(&c, kSectionChar, kCharRowType, 0, kNoId, nullptr, nullptr), 0);
        ASSERT_EQ(SeekSheet(&c, sheet), 0);
    }
    ASSERT_EQ(SetCellValue(&c, kSectionChar, 0, 0, kUnitNone, font, nullptr), 0);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
}

TEST(FontRenumber, TheKeptFontsTakeNewIdsInEverySheetThatNamesThem) {
    drawing_engine::StartEngineOnce();
    NewDrawing drawing;
    ASSERT_EQ(drawing.Make(), 0);
    DocumentRecord* doc = drawing.doc;
    // A font table of the test's own faces in place of the built-in drawing's.
    if (doc->fontTable) {
        ASSERT_EQ(DeleteBlock(doc->fontTable), 0);
        ReleaseBlock(&doc->fontTable, nullptr, 0);
    }
    ASSERT_EQ(CreateBlock(doc->root, &doc->fontTable, kFontTableType, kNoId, kNoIndex), 0);
    AddFace(doc, "Default", 0);
    const WORD a = AddFace(doc, "Face A", 7);
    const WORD b = AddFace(doc, "Face B", 9);
    AddFace(doc, "Face C", 11);  // named by nobody: dropped
    SheetCursor c;
    InitSheetCursor(&c, drawing.page, 0);
    ASSERT_EQ(CreateShape(&c, kPageSheet, 2, 2, 1, 1, nullptr), 0);
    const WORD box = c.sheet;
    SetFont(drawing.page, box, b);
    ASSERT_EQ(CreateShape(&c, kPageSheet, 4, 2, 1, 1, nullptr), 0);
    const WORD other = c.sheet;
    ReleaseSheetCursor(&c);
    SetFont(drawing.page, other, a);

    BlockRef* fresh = nullptr;
    FontIdPair* map = nullptr;
    DWORD count = 0;
    ASSERT_EQ(CompactFontTable(doc, &fresh, &map, &count), 0);
    ASSERT_EQ(ReplaceFontTable(doc, fresh, map, count), 0);
    const WORD boxFont = static_cast<WORD>(FontOf(drawing.page, box));
    const WORD otherFont = static_cast<WORD>(FontOf(drawing.page, other));
    EXPECT_NE(boxFont, b);  // renumbered, and still the same face
    EXPECT_EQ(FaceOf(doc, boxFont), "Face B");
    EXPECT_EQ(FaceOf(doc, otherFont), "Face A");
    for (WORD id = 0; id < 16; ++id) EXPECT_NE(FaceOf(doc, id), "Face C") << id;

    // A sheet naming a font the table lacks: nothing is renumbered, the table stays.
    SetFont(drawing.page, other, 4242);
    ASSERT_EQ(CompactFontTable(doc, &fresh, &map, &count), 0);
    EXPECT_EQ(ReplaceFontTable(doc, fresh, map, count), kErrFontNotInMap);
    ClearErrorTrace();
    EXPECT_EQ(FontOf(drawing.page, box), boxFont);
    EXPECT_EQ(FaceOf(doc, boxFont), "Face B");
    DeleteBlock(fresh);
    ReleaseBlock(&fresh, nullptr, 0);
}

}  // namespace
