// The layer rows of a page: reading, adding (a free row reused), naming,
// changing, finding and deleting layers.
#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_standard_formula.h"
#include "platform/kernel/resources.h"
#include "core/names/name_tables.h"
#include "model/structure/group_members.h"
#include "model/shapes/layers.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/structure/sheet_structure.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

// Added to __LINE__ in each ReportError call, so the number passed on identifies the failing line
// of this code.
constexpr SHORT kLine = 15200;
constexpr DWORD kLayerRowBytes = 16;
// One more than the 31 characters a stored name can have, so the comparison without case covers a
// whole name.
constexpr int kNameCompare = 32;

// A cursor of its own on sheet 0 (the page) of the caller's store, so that
// the caller's cursor stays where it is.
struct PageCursor {
    SheetCursor c;
    ErrorCode error;
    explicit PageCursor(const SheetCursor* on) {
        // A null cursor still gets an initialised one over a null store, and the error is
        // kErrNoTarget. The destructor can therefore release it in every case, and callers need
        // only test error before using c.
        InitSheetCursor(&c, on ? on->store : nullptr, 0);
        error = on ? SeekSheet(&c, 0) : kErrNoTarget;
    }
    ~PageCursor() { ReleaseSheetCursor(&c); }
};

// Hands back a read error without reporting it, because AddLayer and FindLayerByName step through
// the rows until kErrNoElement tells them they have passed the last one.
ErrorCode ReadLayerRow(SheetCursor* page, WORD row, char* name, int size, LayerProperties* props) {
    BYTE bytes[kLayerRowBytes] = {};
    ErrorCode e = GetRowWithInheritance(page, kSectionLayers, row, bytes, sizeof bytes, nullptr, nullptr);
    if (e) return e;
    // The record keeps colour and status in bytes 4 and 5, ahead of the six switches in bytes 6 to
    // 11, while the struct lists the switches first. The order of this list is what matches them
    // up.
    if (props) *props = LayerProperties{bytes[6], bytes[7], bytes[8], bytes[9], bytes[10], bytes[11], bytes[4], bytes[5]};
    if (name && size > 0) {
        // Emptied first, so a name cell that can't be read or holds no text gives "" while the row
        // itself still counts as read.
        name[0] = 0;
        ValueRecord v;
        InitValue(&v);
        if (ReadCellValue(page, kSectionLayers, row, kLayerName, &v) == 0 && ValueStringText(&v)) {
            // Takes the smaller of the buffer and the name limit: a size of 32 allows 31
            // characters, a size of 10 allows 9. strncpy adds no terminator when the text fills
            // the limit, hence the next line.
            int limit = size - 1 < kLayerNameMax ? size - 1 : kLayerNameMax;
            std::strncpy(name, ValueStringText(&v), static_cast<size_t>(limit));
            name[limit] = 0;
        }
        FreeValue(&v);
    }
    return 0;
}

}  // namespace

ErrorCode GetLayerProperties(SheetCursor* cursor, WORD row, char* name, int size, LayerProperties* props) {
    PageCursor page(cursor);
    if (page.error) return ReportError(page.error, nullptr, kLine + __LINE__);
    return ReadLayerRow(&page.c, row, name, size, props);
}

ErrorCode SetLayerCell(SheetCursor* cursor, WORD row, BYTE cell, BYTE value, UndoLog* undoLog) {
    if (cell < kLayerColor || cell > kLayerGlue) return ReportError(kErrBadArgument, nullptr, kLine + __LINE__);
    PageCursor page(cursor);
    if (page.error) return ReportError(page.error, nullptr, kLine + __LINE__);
    // Answers 0 for a guarded cell, so SetLayerProperties and DeleteLayer carry on with the
    // remaining cells.
    if (IsCellGuarded(&page.c, kSectionLayers, row, cell)) return 0;
    return SetCellInteger(&page.c, kSectionLayers, row, cell, value, undoLog);
}

ErrorCode SetLayerName(SheetCursor* cursor, WORD row, const char* name, UndoLog* undoLog) {
    PageCursor page(cursor);
    if (page.error) return ReportError(page.error, nullptr, kLine + __LINE__);
    // The zero fill ends the text, since at most 31 of the 32 bytes are copied over it. A null
    // name counts as an empty one.
    char cut[kLayerNameMax + 1] = "";
    std::strncpy(cut, name ? name : "", kLayerNameMax);
    if (IsCellGuarded(&page.c, kSectionLayers, row, kLayerName)) return 0;
    char stored[kLayerNameMax + 1];
    if (ErrorCode e = ReadLayerRow(&page.c, row, stored, sizeof stored, nullptr))
        return ReportError(e, nullptr, kLine + __LINE__);
    if (std::strcmp(stored, cut) == 0) return 0;
    return SetCellString(&page.c, kSectionLayers, row, kLayerName, cut, undoLog);
}

// A null name leaves the stored name alone, while "" clears it. The first failure ends the work,
// and cells written before it stay written.
ErrorCode SetLayerProperties(SheetCursor* cursor, WORD row, const char* name, const LayerProperties& props,
                             UndoLog* undoLog) {
    if (name)
        if (ErrorCode e = SetLayerName(cursor, row, name, undoLog)) return e;
    LayerProperties stored;
    if (ErrorCode e = GetLayerProperties(cursor, row, nullptr, 0, &stored))
        return ReportError(e, nullptr, kLine + __LINE__);
    const struct {
        BYTE cell, wanted, now;
    } cells[] = {{kLayerVisible, props.visible, stored.visible}, {kLayerPrint, props.print, stored.print},
                 {kLayerActive, props.active, stored.active},    {kLayerLocked, props.locked, stored.locked},
                 {kLayerSnap, props.snap, stored.snap},          {kLayerGlue, props.glue, stored.glue},
                 {kLayerColor, props.color, stored.color}};
    for (const auto& c : cells)
        if (c.wanted != c.now)
            if (ErrorCode e = SetLayerCell(cursor, row, c.cell, c.wanted, undoLog)) return e;
    return 0;
}

ErrorCode AddLayer(SheetCursor* cursor, const char* name, WORD* row, UndoLog* undoLog) {
    if (row) *row = kNoLayerRow;
    PageCursor page(cursor);
    if (page.error) return ReportError(page.error, nullptr, kLine + __LINE__);
    WORD chosen = kNoLayerRow, next = 0;
    LayerProperties p;
    ErrorCode e;
    // Runs to the end even after a free row is found, since only then is next the number of rows.
    // With statuses 0, 2, 0, 2 chosen becomes 1 and next 4; with no free row, row 4 would be
    // appended.
    for (; (e = ReadLayerRow(&page.c, next, nullptr, 0, &p)) == 0; ++next)
        if (chosen == kNoLayerRow && p.status == kLayerFree) chosen = next;
    if (e != kErrNoElement) return ReportError(e, nullptr, kLine + __LINE__);
    if (chosen == kNoLayerRow) {
        chosen = next;
        if ((e = InsertRows(&page.c, kSectionLayers, kLayerRowType, chosen, kNoId, nullptr, undoLog)) != 0) return e;
    }
    // The defaults also reset a reused row to Status 0.
    const RowTypeDescriptor* d = GetRowTypeDescriptor(kLayerRowType);
    e = LoadRowDefaults(&page.c, kSectionLayers, chosen, MAKEINTRESOURCEA(d->defaultsId), 0, undoLog);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // Set after the defaults are loaded, so that loading them can't overwrite the given name.
    if (name && (e = SetLayerName(&page.c, chosen, name, undoLog)) != 0) return e;
    if (row) *row = chosen;
    return 0;
}

ErrorCode AddLayerToPage(BlockRef* store, const char* name, WORD* row, UndoLog* undoLog) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, 0);
    if (e) e = ReportError(e, nullptr, kLine + __LINE__);
    else e = AddLayer(&c, name, row, undoLog);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode FindLayerByName(SheetCursor* cursor, const char* name, bool exact, WORD* row) {
    if (row) *row = kNoLayerRow;
    PageCursor page(cursor);
    if (page.error) return ReportError(page.error, nullptr, kLine + __LINE__);
    char stored[kLayerNameMax + 1];
    LayerProperties p;
    ErrorCode e;
    for (WORD r = 0; (e = ReadLayerRow(&page.c, r, stored, sizeof stored, &p)) == 0; ++r) {
        // DeleteLayer empties the names of deleted rows, so without this test a search for ""
        // could stop at one of them.
        if (p.status != kLayerInUse) continue;
        bool same = exact ? std::strcmp(stored, name ? name : "") == 0
                          : CompareTextNoCase(stored, name ? name : "", kNameCompare) != 0;
        if (same) {
            if (row) *row = r;
            return 0;
        }
    }
    // No match is an ordinary answer and goes back unreported; other errors come from a failed
    // read.
    return e == kErrNoElement ? e : ReportError(e, nullptr, kLine + __LINE__);
}

ErrorCode DeleteLayer(SheetCursor* cursor, WORD row, BYTE mode, UndoLog* undoLog) {
    LayerProperties p;
    ErrorCode e = GetLayerProperties(cursor, row, nullptr, 0, &p);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    if (p.locked) return ReportError(kErrLockedLayer, nullptr, kLine + __LINE__);
    // Membership goes first: if it fails, the row keeps its status and isn't offered for reuse
    // while shapes may still list its number.
    if (mode == 0 && (e = RemoveLayerFromShapes(cursor, row, undoLog)) != 0) return e;
    // Mode 0 is stored as status 2, because a stored 0 would mean that the layer is in use.
    if ((e = SetLayerCell(cursor, row, kLayerStatus, mode == 0 ? kLayerFree : mode, undoLog)) != 0) return e;
    return SetLayerProperties(cursor, row, "", LayerProperties{0, 0, 0, 0, 0, 0, kNoLayerColour, 0}, undoLog);
}
