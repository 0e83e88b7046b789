/*
 * Answers the documents' requests about sheets by adapting calls on blocks to the sheet cursor and
 * sheet name functions. Calls on a page take the page block itself as the store and seek sheet 0
 * in it; calls given a sheet block take its parent as the store and the block's id as the sheet.
 * Cursor work runs step by step while the error code stays 0 and then releases the cursor. Callers
 * reach the functions mainly through the table kSheets, and FillDocumentSheetLinks writes three
 * more into a table the caller supplies.
 */
#include "document/document_sheet_services.h"

#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/store_formula.h"
#include "model/masters/detach_master.h"
#include "model/shapes/page_shift.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

// Base of the numbers handed to ReportError. Each reporting site adds its own offset, so 805 means
// MemberIds and 808 the read in WritePageCell; keep the offsets distinct.
constexpr SHORT kLine = 800;
constexpr WORD kPageSheetId = 0;
constexpr WORD kPageRow = 10;
constexpr BYTE kUnitInches = 64;
constexpr BYTE kUnitPage = 63;
constexpr BYTE kUnitPlain = 98;
// One unit byte, then an 8-byte double: cell 4 starts at byte 36 and its value at byte 37, which
// is why CellNumber copies the value rather than reading it in place.
constexpr DWORD kCellBytes = 9;

// A number cell of a stored row (a unit byte and the value).
double CellNumber(const BYTE* row, int cell, BYTE* unit) {
    double v;
    std::memcpy(&v, row + kCellBytes * cell + 1, 8);
    if (unit) *unit = row[kCellBytes * cell];
    return v;
}

// A cursor on a sheet block's own sheet (its store is the block's parent).
ErrorCode OpenCursorOn(BlockRef* sheet, SheetCursor* c) {
    // Initialised before the null check, so callers can release the cursor even when kErrNullRef
    // comes back.
    InitSheetCursor(c, sheet ? sheet->parent : nullptr, 0);
    if (!sheet || !sheet->parent) return kErrNullRef;
    return SeekSheet(c, sheet->id);
}

ErrorCode GetName(BlockRef* sheet, char* buffer, DWORD size) {
    if (!sheet || !sheet->parent) return ReportError(kErrNullRef, nullptr, kLine + 1);
    return GetSheetName(sheet->parent, sheet->id, 0xFFFF, buffer, static_cast<int>(size), true, kNameStyleByStore);
}
// No name (the documents' renumbering asks for it) drops the stored one: the
// sheet goes by its default name.
ErrorCode StoreName(BlockRef* sheet, const char* name) {
    if (!sheet || !sheet->parent) return ReportError(kErrNullRef, nullptr, kLine + 2);
    return StoreSheetName(sheet->parent, sheet->id, name ? name : "", nullptr);
}
ErrorCode StoreNameWithUndo(BlockRef* sheet, const char* name, void* undoLog) {
    if (!sheet || !sheet->parent) return ReportError(kErrNullRef, nullptr, kLine + 3);
    return StoreSheetName(sheet->parent, sheet->id, name ? name : "", static_cast<UndoLog*>(undoLog));
}
ErrorCode SetName(BlockRef* sheet, const char* name, void* undoLog) {
    if (!sheet || !sheet->parent) return ReportError(kErrNullRef, nullptr, kLine + 4);
    return SetSheetName(sheet->parent, sheet->id, name, static_cast<UndoLog*>(undoLog));
}

void Notify(WORD code, BlockRef* store, WORD kind, WORD id, DWORD flags) { NotifyChange(code, store, kind, id, flags); }

ErrorCode MemberIds(BlockRef* store, WORD sheetId, WORD* ids, DWORD max, DWORD* count) {
    *count = 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheetId);
    if (!e) e = SeekSection(&c, kSectionMembers);
    // The test covers SeekSheet as well: a 1 from either seek ends in success with a count of 0.
    if (e == 1) return ReleaseSheetCursor(&c), 0;  // no Members section: no members
    const WORD rows = e ? 0 : CountRows(&c);
    for (WORD r = 0; r < rows && !e; ++r) {
        e = SeekRow(&c, r);
        // The member's sheet id is the first two bytes of its row. An unbound or shorter row ends
        // the list without an error, and so does a 1 from SeekRow.
        if (e || !IsBoundRef(c.rowRef) || c.rowRef->size < 2) break;
        // Counting goes on past max, so a caller with room for 64 that gets 100 back knows to
        // enlarge its buffer and ask again.
        if (*count < max) std::memcpy(&ids[*count], c.rowRef->address, 2);
        ++*count;
    }
    ReleaseSheetCursor(&c);
    return e > 1 ? ReportError(e, nullptr, kLine + 5) : 0;
}

ErrorCode OpenSheetById(BlockRef* store, WORD sheetId, BlockRef** out) { return OpenBlockById(store, out, sheetId, 0); }

// Reads the id straight from the sheet record without opening the block, so the block must already
// be bound; an unbound or too short one answers 0xFFFF, like a sheet with no master.
WORD ShapeMaster(BlockRef* sheet) {
    if (!IsBoundRef(sheet) || sheet->size < sizeof(SheetRecord)) return 0xFFFF;
    WORD master;
    std::memcpy(&master, sheet->address + offsetof(SheetRecord, masterId), 2);
    return master;
}

ErrorCode MasterName(BlockRef* master, char* buffer, DWORD size) { return GetName(master, buffer, size); }

ErrorCode RowWithInheritance(BlockRef* sheet, WORD section, WORD row, void* buffer, DWORD size) {
    SheetCursor c;
    ErrorCode e = OpenCursorOn(sheet, &c);
    if (!e) e = GetRowWithInheritance(&c, static_cast<BYTE>(section), row, static_cast<BYTE*>(buffer), size, nullptr,
                                      nullptr);
    ReleaseSheetCursor(&c);
    return e;
}

DWORD SectionRows(BlockRef* sheet, WORD section) {
    SheetCursor c;
    ErrorCode e = OpenCursorOn(sheet, &c);
    if (!e) e = SeekSection(&c, static_cast<BYTE>(section));
    const DWORD rows = e ? 0 : CountRows(&c);
    ReleaseSheetCursor(&c);
    return rows;
}

void Deliver() { FlushAllChanges(); }

// Writes page cells of row 10 of the page's sheet, each in its unit.
ErrorCode WritePageCells(BlockRef* page, const BYTE* cells, const double* values, const BYTE* units, int count,
                         void* undoLog) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    ErrorCode e = page ? SeekSheet(&c, kPageSheetId) : kErrNullRef;
    // Stops at the first cell that fails; cells set before it keep their new values, as nothing is
    // rolled back here.
    for (int i = 0; i < count && !e; ++i)
        e = SetCellValue(&c, kSectionSingleRows, kPageRow, cells[i], units[i], values[i],
                         static_cast<UndoLog*>(undoLog));
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + 7) : 0;
}

ErrorCode WritePageSize(BlockRef* page, double width, double height, BYTE unit, void* undoLog) {
    const BYTE cells[2] = {0, 1}, units[2] = {unit, unit};
    const double values[2] = {width, height};
    return WritePageCells(page, cells, values, units, 2, undoLog);
}

// The cell keeps the unit it has.
ErrorCode WritePageCell(BlockRef* page, WORD cell, double value, void* undoLog) {
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    BYTE row[256] = {};
    // The bound keeps CellNumber within eight cells, 72 bytes of the 256-byte buffer. A larger
    // index is reported with the same code as a null page.
    ErrorCode e = page && cell < 8 ? SeekSheet(&c, kPageSheetId) : kErrNullRef;
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kPageRow, row, sizeof row, nullptr, nullptr);
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + 8);
    BYTE unit = 0;
    // Only the unit is taken. A width stored as 8.5 in unit 64 and set to 11 is written as 11 in
    // unit 64.
    CellNumber(row, cell, &unit);
    const BYTE cells[1] = {static_cast<BYTE>(cell)};
    return WritePageCells(page, cells, &value, &unit, 1, undoLog);
}

// Starts from an all-null table, so a service not assigned here stays null; BreakMasterLink,
// RemoveNameOfSheet and GetSheetFontIds are among those.
const DocumentSheetServices kSheets = [] {
    DocumentSheetServices s{};
    s.CreatePageSheet = CreateNewPageSheet;
    s.GetSheetName = GetName;
    s.StoreSheetName = StoreName;
    s.NotifyChange = Notify;
    s.GetMemberIds = MemberIds;
    s.OpenSheet = OpenSheetById;
    s.GetShapeMaster = ShapeMaster;
    s.GetMasterName = MasterName;
    s.ReadPageSize = ReadPageSizeCells;
    s.WritePageSize = WritePageSize;
    s.WritePageCell = WritePageCell;
    s.DeliverChangeNotices = Deliver;
    s.ReadRowWithInheritance = RowWithInheritance;
    s.CountSectionRows = SectionRows;
    s.SetSheetName = SetName;
    s.StoreSheetNameWithUndo = StoreNameWithUndo;
    s.ShiftPageShapes = [](BlockRef* page, double dx, double dy, void* undoLog) {
        return ShiftPageShapes(page, dx, dy, static_cast<UndoLog*>(undoLog));
    };
    return s;
}();

}  // namespace

ErrorCode CreateNewPageSheet(BlockRef* page) {
    struct Cell {
        BYTE cell, unit;
        double value;
    };
    // Cell index, unit and value. ReadPageSizeCells reads cells 0, 1, 4, 5 and 6 of the same row,
    // so the indices must agree in both places.
    static const Cell kCells[] = {{0, kUnitInches, 8.5}, {1, kUnitInches, 11}, {2, kUnitPage, 0.125},
                                  {3, kUnitPage, -0.125}, {4, kUnitInches, 1}, {5, kUnitInches, 1},
                                  {6, kUnitPlain, 0},     {7, kUnitPlain, 0}};
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    // The sheet has to exist before its cells can be set. A failure here or at a cell skips the
    // cells after it, and the code goes back unreported.
    ErrorCode e = CreateSheet(&c, kSheetPage, nullptr);
    for (const Cell& x : kCells)
        if (!e) e = SetCellValue(&c, kSectionSingleRows, kPageRow, x.cell, x.unit, x.value, nullptr);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode ReadPageSizeCells(BlockRef* page, PageSizeCells* out) {
    *out = PageSizeCells{};
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    BYTE row[256] = {};
    ErrorCode e = page ? SeekSheet(&c, kPageSheetId) : kErrNullRef;
    if (!e) e = GetRowWithInheritance(&c, kSectionSingleRows, kPageRow, row, sizeof row, nullptr, nullptr);
    // DrawingSizeType is a small integer, not a length of the row's first six cells.
    const double sizeType = e ? 0 : ReadCellNumber(&c, kSectionSingleRows, kPageRow, 6);
    // The cursor is released only after ReadCellNumber, which still needs it; row is a copy and
    // can be decoded afterwards.
    ReleaseSheetCursor(&c);
    // A 1 is handed back without a report, other codes go through ReportError, and in both cases
    // *out keeps the zeros set at the top.
    if (e) return e == 1 ? 1 : ReportError(e, nullptr, kLine + 6);
    out->pageWidth = CellNumber(row, 0, nullptr);
    out->pageHeight = CellNumber(row, 1, nullptr);
    out->pageScale = CellNumber(row, 4, nullptr);
    out->drawingScale = CellNumber(row, 5, &out->drawingScaleUnit);
    out->drawingSizeType = static_cast<BYTE>(sizeType);
    return 0;
}

const DocumentSheetServices* ModelDocumentSheetServices() { return &kSheets; }
// Registers the constant table itself, without the three functions of FillDocumentSheetLinks;
// having those takes a separate, writable table.
void InstallDocumentSheetServices() { RegisterDocumentSheetServices(&kSheets); }

namespace {

// A cursor on a sheet block's own sheet (its store is the block's parent).
ErrorCode CursorOnSheet(BlockRef* sheet, SheetCursor* c) {
    InitSheetCursor(c, sheet ? sheet->parent : nullptr, 0);
    return sheet && sheet->parent ? SeekSheet(c, sheet->id) : kErrNullRef;
}

ErrorCode BreakMasterLink(BlockRef* sheet, void* undoLog) {
    SheetCursor c;
    ErrorCode e = CursorOnSheet(sheet, &c);
    if (!e) e = DetachFromMaster(&c, static_cast<UndoLog*>(undoLog));
    ReleaseSheetCursor(&c);
    return e;
}

// An empty name takes the sheet's entry out of its store's name list.
ErrorCode RemoveNameOfSheet(BlockRef* sheet) {
    if (!sheet || !sheet->parent) return kErrNullRef;
    // No undo log is passed. StoreNameWithUndo with a null name makes the same removal with a log.
    return StoreSheetName(sheet->parent, sheet->id, "", nullptr);
}

constexpr BYTE kCharFontCell = 0;
constexpr int kMaxMemberDepth = 64;  // groups nest far less; a looped member list stops here

// The font cells of the sheet's Character rows (read with inheritance), then
// its members' the same way; all are counted, as many as fit are written.
ErrorCode CollectFontIds(BlockRef* store, WORD sheetId, WORD* ids, DWORD max, DWORD* count, int depth) {
    // The sheet asked for is depth 0. Past depth 64 the branch ends with success, so the ids
    // gathered so far are kept.
    if (depth > kMaxMemberDepth) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, sheetId);
    // The result of this seek is deliberately kept out of e: a sheet without Character rows is no
    // error, and its members must still be walked.
    if (!e && SeekSection(&c, kSectionChar) == 0) {
        const WORD rows = CountRows(&c);
        for (WORD r = 0; r < rows; ++r) {
            bool found = false;
            const double id = ReadCellNumber(&c, kSectionChar, r, kCharFontCell, &found);
            // Skipped rows are not counted either. The range test also keeps the cast to WORD
            // below well defined.
            if (!found || id < 0 || id > 0xFFFF) continue;
            if (*count < max) ids[*count] = static_cast<WORD>(id);
            ++*count;
        }
    }
    ReleaseSheetCursor(&c);
    if (e) return e;
    std::vector<WORD> members(64);
    DWORD n = 0;
    const DocumentSheetServices* model = ModelDocumentSheetServices();
    e = model->GetMemberIds(store, sheetId, members.data(), static_cast<DWORD>(members.size()), &n);
    // With 100 members the first call writes 64 ids and sets n to 100; the second, after the
    // resize, has room for them all.
    if (!e && n > members.size()) {
        members.resize(n);
        e = model->GetMemberIds(store, sheetId, members.data(), n, &n);
    }
    for (DWORD i = 0; i < n && i < members.size() && !e; ++i)
        e = CollectFontIds(store, members[i], ids, max, count, depth + 1);
    return e;
}

// Sets the count to 0 because CollectFontIds only adds to it throughout the recursion. Repeats are
// kept: two rows with font 3 give 3 twice.
ErrorCode GetSheetFontIds(BlockRef* sheet, WORD* ids, DWORD max, DWORD* count) {
    *count = 0;
    if (!sheet || !sheet->parent) return kErrNullRef;
    return CollectFontIds(sheet->parent, sheet->id, ids, max, count, 0);
}

}  // namespace

void FillDocumentSheetLinks(DocumentSheetServices* s) {
    s->BreakMasterLink = BreakMasterLink;
    s->RemoveNameOfSheet = RemoveNameOfSheet;
    s->GetSheetFontIds = GetSheetFontIds;
}
