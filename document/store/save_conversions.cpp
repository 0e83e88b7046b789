#include "document/store/save_conversions.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/docinfo/summary_info.h"
#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "document/store/save_versions.h"
#include "formula/compile/row_short_circuit.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_record.h"
#include "geometry/segments/conic_segment.h"
#include "geometry/shapes/drawing_scale.h"
#include "model/structure/section_row_ops.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_error.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 31600;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kObjectRow = 9;
constexpr DWORD kObjectRowBytes = 59;
constexpr WORD kObjectSheetType = 78;
constexpr BYTE kUnitInteger = 98;
constexpr WORD kFontCellOffset = 2;
constexpr BYTE kCharFontCell = 0;
constexpr WORD kWindowListType = 41;

// A cursor on a sheet block's own sheet (its store is the block's parent).
struct SheetAt {
    SheetCursor c;
    ErrorCode error;
    explicit SheetAt(BlockRef* sheet) {
        InitSheetCursor(&c, sheet ? sheet->parent : nullptr, 0);
        error = sheet && sheet->parent ? SeekSheet(&c, sheet->id) : Fail(kErrNullRef, __LINE__);
    }
    ~SheetAt() { ReleaseSheetCursor(&c); }
    SheetAt(const SheetAt&) = delete;
    SheetAt& operator=(const SheetAt&) = delete;
};

void Put(WORD id, WORD* ids, DWORD max, DWORD* count) {
    if (*count < max) ids[*count] = id;
    ++*count;
}

// The sections of the cursor's sheet, in order.
std::vector<BYTE> SectionsOf(SheetCursor* c) {
    std::vector<BYTE> sections;
    for (ErrorCode e = StepSection(c, kStepFirst); e == 0; e = StepSection(c, kStepNext)) sections.push_back(c->section);
    return sections;
}

// Stands the cursor on the row of the section with the lowest index above
// `after` (0xFFFF: the lowest); 1 when there is none. A section's row blocks
// are not kept in index order.
ErrorCode SeekRowAfter(SheetCursor* c, BYTE section, WORD after) {
    ErrorCode e = SeekSection(c, section);
    if (e) return e;
    DWORD best = 0x10000;
    for (e = StepRow(c, kStepFirst); e == 0; e = StepRow(c, kStepNext))
        if ((after == 0xFFFF || c->row > after) && c->row < best) best = c->row;
    if (e != kErrNoElement) return e;
    if (best > 0xFFFF) return kErrNoElement;
    return SeekRow(c, static_cast<WORD>(best));
}

// --- the save's table ------------------------------------------------------------

// A cell that cannot be read is an error; an empty one, or one whose value
// is no number, reads as 0.
ErrorCode ReadCell(BlockRef* sheet, WORD section, WORD row, WORD cell, double* out) {
    *out = 0;
    SheetAt at(sheet);
    if (at.error) return at.error;
    ValueRecord v;
    InitValue(&v);
    const ErrorCode e = ReadCellValue(&at.c, static_cast<BYTE>(section), row, static_cast<BYTE>(cell), &v);
    if (!e && v.tag != kTagEmpty && ValueToNumber(&v, false)) *out = v.number;
    FreeValue(&v);
    return e;
}

ErrorCode WriteCellInteger(BlockRef* sheet, WORD section, WORD row, WORD cell, long value) {
    SheetAt at(sheet);
    if (at.error) return at.error;
    return SetCellValue(&at.c, static_cast<BYTE>(section), row, static_cast<BYTE>(cell), kUnitInteger,
                        IntegerCellValue(static_cast<int32_t>(value)), nullptr);
}

ErrorCode CopyFormula(BlockRef* sheet, WORD section, WORD row, WORD cell, WORD toSection, WORD toRow, WORD toCell) {
    SheetAt from(sheet), to(sheet);
    if (from.error) return from.error;
    ErrorCode e = SeekSheetCell(&from.c, sheet->id, static_cast<BYTE>(section), row, static_cast<BYTE>(cell));
    if (!e) e = SeekSheetCell(&to.c, sheet->id, static_cast<BYTE>(toSection), toRow, static_cast<BYTE>(toCell));
    if (e) return e == kErrNoElement ? e : Fail(e, __LINE__);
    return CopyCellFormula(&from.c, &to.c, nullptr, nullptr, nullptr);
}

ErrorCode DeleteRow(BlockRef* sheet, WORD section, WORD row) {
    SheetAt at(sheet);
    return at.error ? at.error : DeleteRowsChecked(&at.c, static_cast<BYTE>(section), row, 1, nullptr);
}

// A copy for a version before the short-circuit forms gets its formulas of
// the row written back in their plain form.
ErrorCode RestoreRowFormulas(BlockRef* sheet, WORD section, WORD row, DWORD) {
    SheetAt at(sheet);
    ErrorCode e = at.error ? at.error : SeekSheetCell(&at.c, sheet->id, static_cast<BYTE>(section), row, kNoCell);
    return e ? e : RewriteRowFormulas(&at.c, false);
}

ErrorCode SetRowTypeOf(BlockRef* sheet, WORD section, WORD row, WORD type) {
    SheetAt at(sheet);
    return at.error ? at.error : ChangeRowType(&at.c, static_cast<BYTE>(section), row, type, nullptr);
}

// The section with one row: a section the sheet has already is there.
ErrorCode EnsureSection(BlockRef* sheet, WORD section, WORD rows) {
    SheetAt at(sheet);
    if (at.error) return at.error;
    ErrorCode e = SeekSection(&at.c, static_cast<BYTE>(section));
    if (e != kErrNoElement) return e;
    WORD position = 0, entry = 0;
    const WORD blockType = GetSectionBlockType(static_cast<BYTE>(section), &position, &entry);
    e = CreateSectionOfBlockType(&at.c, blockType, position, nullptr);
    const WORD rowType = AllowedRowType(static_cast<BYTE>(section), 0, 0xFFFF);
    for (WORD r = 0; r < rows && !e; ++r) e = AddSectionRows(&at.c, static_cast<BYTE>(section), rowType, r, nullptr, nullptr);
    return e;
}

ErrorCode ConvertSpline(BlockRef* sheet, WORD section, WORD* row, double tolerance, double width, double height) {
    SheetAt at(sheet);
    if (at.error) return at.error;
    ErrorCode e = SeekSection(&at.c, static_cast<BYTE>(section));
    if (e) return Fail(e, __LINE__);
    return ConvertSplineRowsToArcs(tolerance, &at.c, width, height, 0, row);
}

ErrorCode DrawingScaleOf(BlockRef* sheet, double* drawingScale, double* pageScale) {
    if (!sheet || !sheet->parent) return Fail(kErrNullRef, __LINE__);
    return GetStoredDrawingScale(sheet->parent, pageScale, drawingScale);
}

// An older format's reader cannot take today's window entries, and with no
// window layer there is nothing that could rewrite them: the copy is written
// without a stored window list, as a save with no windows open writes it.
ErrorCode DropWindowList(BlockRef* root, DWORD version) {
    if (!root || version >= kFormatCurrent) return 0;
    BlockRef* list = nullptr;
    ErrorCode e = OpenBlockById(root, &list, static_cast<WORD>(kRootWindowListChild), 0);
    if (e == kErrNoElement) return 0;
    if (!e && list->type == kWindowListType) e = DeleteBlock(list);
    if (list) ReleaseBlock(&list, nullptr, 0);
    return e;
}

ErrorCode WritePropertyTexts(BlockRef* root, const DocumentPropertiesRecord* record) {
    BlockRef* info = nullptr;
    ErrorCode e = root ? OpenBlockByType(root, &info, kDocInfoBlockType, 0) : kErrNullRef;
    if (e == kErrNoElement) return 0;  // a root without an info block keeps none
    if (info) ReleaseBlock(&info, nullptr, 0);
    if (e) return Fail(e, __LINE__);
    DocumentRecord* document = DocumentOfObject(root);
    return document ? WriteDocumentInfoBlock(document, record) : Fail(kErrNullRef, __LINE__);
}

}  // namespace

ErrorCode VisitSheetRows(BlockRef* sheet, SheetRowVisitor visit, void* context) {
    std::vector<BYTE> sections;
    {
        SheetAt at(sheet);
        if (at.error) return at.error;
        sections = SectionsOf(&at.c);
    }
    for (BYTE section : sections) {
        WORD after = 0xFFFF;
        for (;;) {
            SheetRowPlace place{section, 0, 0, 0};
            {
                // The visitor changes rows through cursors of its own: this
                // one lets go of the row before it runs.
                SheetAt at(sheet);
                if (at.error) return at.error;
                ErrorCode e = SeekRowAfter(&at.c, section, after);
                if (e == kErrNoElement) break;
                if (e) return Fail(e, __LINE__);
                place.row = at.c.row;
                place.rowType = at.c.rowType;
                BYTE* first = nullptr;
                if (GetRowFlagBytes(&at.c, &first, nullptr) == 0 && first) place.firstFlags = *first;
            }
            if (ErrorCode e = visit(context, sheet, &place)) return e;
            after = place.row;
        }
    }
    return 0;
}

ErrorCode CollectSheetNameIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count) {
    *count = 0;
    if (!sheet || !sheet->parent) return Fail(kErrNullRef, __LINE__);
    const NameId own = NameIdOfValue(sheet->parent, sheet->id, kNoId);
    if (IsUserNameId(own)) Put(own, ids, max, count);
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    ErrorCode e = 0;
    for (WORD member : SheetsOfStore(sheet))
        for (BYTE section : {kSectionUser, kSectionProp}) {
            if (SeekSheetCell(&c, member, section, kNoRow, kNoCell) != 0) continue;
            NameListRef list;
            if (OpenNameList(c.sectionRef, kNoId, &list, 0, false, nullptr) != 0) continue;
            const WORD n = static_cast<WORD>(GetElementCount(list.list));
            for (WORD i = 0; i < n && !e; ++i) {
                NameListEntry entry;
                e = ReadElements(list.list, &entry, i, 1);
                if (!e && IsUserNameId(entry.name)) Put(entry.name, ids, max, count);
            }
            CloseNameList(&list);
        }
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}

// The font cell of a Character row: cell 0, a 16-bit id in the row.
struct FontCell {
    WORD sheet;
    WORD row;
    WORD id;
};

// Every Character row's font cell of every sheet of the store (a page, a
// master or the styles), as the rows hold them.
std::vector<FontCell> FontCellsOf(BlockRef* store) {
    std::vector<FontCell> cells;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    for (WORD member : SheetsOfStore(store)) {
        if (SeekSheetCell(&c, member, kSectionChar, kNoRow, kNoCell) != 0) continue;
        for (ErrorCode e = StepRow(&c, kStepFirst); e == 0; e = StepRow(&c, kStepNext)) {
            if (!c.rowRef || !c.rowRef->address || c.rowRef->size < kFontCellOffset + 2) continue;
            WORD font;
            std::memcpy(&font, c.rowRef->address + kFontCellOffset, 2);
            cells.push_back({member, c.row, font});
        }
    }
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return cells;
}

ErrorCode CollectSheetFontIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count) {
    *count = 0;
    if (!sheet) return Fail(kErrNullRef, __LINE__);
    for (const FontCell& f : FontCellsOf(sheet)) Put(f.id, ids, max, count);
    return 0;
}

// The font cells of the store take their new ids, with recalculation off
// (on again afterwards, which propagates the change). Every id is looked up
// before anything is written: an id the map lacks fails with nothing changed.
ErrorCode RenumberStoreFonts(BlockRef* store, const FontIdPair* map, DWORD count) {
    if (!store || (count && !map)) return Fail(kErrNullRef, __LINE__);
    std::vector<FontCell> cells = FontCellsOf(store);
    for (FontCell& f : cells) {
        const FontIdPair* pair = std::find_if(map, map + count, [&](const FontIdPair& p) { return p.oldId == f.id; });
        if (pair == map + count) return Fail(kErrFontNotInMap, __LINE__);
        f.id = pair->newId;
    }
    const bool wasOff = IsRecalcOff() != 0;
    if (!wasOff) SetRecalcOff(1);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const FontCell& f : cells) {
        e = SeekSheet(&c, f.sheet);
        if (!e) e = SetCellValue(&c, kSectionChar, f.row, kCharFontCell, kUnitNone, f.id, nullptr);
        if (e) break;
    }
    ReleaseSheetCursor(&c);
    if (!wasOff) {
        const ErrorCode recalc = SetRecalcOff(0);
        if (!e) e = recalc;
    }
    return e ? Fail(e, __LINE__) : 0;
}

WORD CountSheetObjectsOf(BlockRef* sheet) {
    if (!sheet) return 0;
    WORD objects = 0;
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    for (WORD member : SheetsOfStore(sheet)) {
        if (SeekSheet(&c, member) != 0 || c.sheetType != kObjectSheetType) continue;
        BYTE row[256] = {};
        if (GetRowWithInheritance(&c, kSectionSingleRows, kObjectRow, row, sizeof row, nullptr, nullptr) != 0) continue;
        static_assert(kObjectRowBytes <= sizeof row);
        WORD kind, flags;
        std::memcpy(&kind, row + 36, 2);
        std::memcpy(&flags, row + 38, 2);
        if (kind == 2 && (flags & 1) && objects < 0xFFFF) ++objects;
    }
    ReleaseSheetCursor(&c);
    return objects;
}

void FillSaveConversions(DocumentSaveServices* save, DocumentSheetServices* sheets) {
    save->ConvertWindowList = DropWindowList;
    save->WriteStoredPropertyTexts = WritePropertyTexts;
    save->GetSheetNameIds = CollectSheetNameIds;
    save->CountSheetObjects = CountSheetObjectsOf;
    save->ForEachSheetRow = VisitSheetRows;
    save->ReadCell = ReadCell;
    save->WriteCellInteger = WriteCellInteger;
    save->CopyCellFormula = CopyFormula;
    save->DeleteRow = DeleteRow;
    save->RewriteRowFormulas = RestoreRowFormulas;
    save->SetRowType = SetRowTypeOf;
    save->CreateSection = EnsureSection;
    save->ConvertSplineRowsToArcs = ConvertSpline;
    save->GetDrawingScale = DrawingScaleOf;
    sheets->GetSheetFontIds = CollectSheetFontIds;
    sheets->RenumberSheetFonts = RenumberStoreFonts;
}
