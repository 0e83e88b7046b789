/*
 * Copies a page's layers into a table, edits that table in memory and writes the changed rows
 * back, so that one table can be applied, undone and applied again. The row state bits drive the
 * cycle: an edit sets Changed, applying turns it into Applied, and undo turns Applied back into
 * Changed for the next redo. Rows keep the layer's index on the page, with 65535 for a layer not
 * yet added. A command record refers to its table by a 32-bit handle, which is checked against a
 * set of live tables before use.
 */
#include "dialogs/layers/layer_table.h"

#include <cstdio>
#include <cstring>
#include <set>

#include "model/commands/selection_commands.h"
#include "model/shapes/layers.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/model_undo.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"

namespace {

constexpr SHORT kLine = 31700;
// The cell number SetLayerCell takes for the lock, not the table's own column: kColLock is 3.
constexpr BYTE kLockCell = 7;

// The tables records own: a record's handle counts only when it names one
// of them, so that a record from outside cannot pass another object off as
// a table.
std::set<const LayerTable*>& LiveTables() {
    // Holds addresses for comparison only; GiveLayerTable adds them and FreeLayerTable takes them
    // out before the delete.
    static std::set<const LayerTable*> live;
    return live;
}

BYTE& Flag(LayerTableRow& r, int column) { return r.flags[column]; }
bool IsLocked(const LayerTableRow& r) { return r.flags[kColLock] != 0; }
bool IsListed(const LayerTableRow& r) { return !(r.state & kLayerRowRemoved); }

BYTE ValueOf(const LayerTableRow& r, int column) { return column == kColColour ? r.colourSet : r.flags[column]; }
void Set(LayerTableRow& r, int column, BYTE value) {
    if (column == kColColour) r.colourSet = value;
    else Flag(r, column) = value;
    // Toggle and header button both store through here, so a row locked by either loses Active in
    // the same step.
    if (column == kColLock && value) r.flags[kColActive] = 0;
    r.state |= kLayerRowChanged;
}

}  // namespace

// On true the caller must release the cursor. On false it is either never set up (no selection
// header) or already released, so the caller must not release it.
bool OpenActionPage(ActionContext* context, SheetCursor* cursor) {
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return false;
    InitSheetCursor(cursor, SelectionStore(selection), 0);
    if (SeekSheet(cursor, h->pageSheet) == 0) return true;
    ReleaseSheetCursor(cursor);
    return false;
}

LayerTableRow NewLayerRow(const char* name) {
    LayerTableRow r{};
    // The row starts zeroed and the copy stops at 31 characters, so the name stays terminated; a
    // longer one is cut. Null gives an empty name.
    std::strncpy(r.name, name ? name : "", sizeof r.name - 1);
    r.flags[kColVisible] = r.flags[kColPrint] = r.flags[kColSnap] = r.flags[kColGlue] = 1;
    r.colour = kNoTableColour;
    r.state = kLayerRowNew | kLayerRowChanged;
    r.index = kNewLayerIndex;
    return r;
}

ErrorCode BuildLayerTable(SheetCursor* page, LayerTable* table) {
    table->header = {};
    table->rows.clear();
    for (WORD i = 0;; ++i) {
        LayerTableRow r{};
        LayerProperties p{};
        // The first index that yields an error ends the list; there is no count to read
        // beforehand.
        if (GetLayerProperties(page, i, r.name, sizeof r.name, &p) != 0) break;
        if (p.status) continue;  // a row marked deleted
        // This order must match LayerColumn, since k becomes the column index. Values other than 0
        // and 1 are reduced to 1, so that header buttons can compare them.
        const BYTE flags[6] = {p.visible, p.print, p.active, p.locked, p.snap, p.glue};
        for (int k = 0; k < 6; ++k) r.flags[k] = flags[k] ? 1 : 0;
        // 255 on the page means no colour. Such a row gets colourSet 0 and colour 19, so switching
        // its Color cell on without choosing a colour writes 19.
        r.colourSet = p.color < 255 ? 1 : 0;
        r.colour = p.color < 255 ? p.color : kNoTableColour;
        r.index = i;
        table->rows.push_back(r);
    }
    // The loop ends on an expected error, whose trace must not be left behind as if the build had
    // failed.
    ClearErrorTrace();
    table->header.rowCount = static_cast<DWORD>(table->rows.size());
    return 0;
}

ErrorCode CountLayerMembers(BlockRef* store, LayerTable* table, bool withText) {
    HGLOBAL counts = 0;
    WORD n = 0;
    if (ErrorCode e = CountLayerMembers(store, &counts, &n)) return ReportError(e, nullptr, kLine + __LINE__);
    const auto* each = counts ? static_cast<const DWORD*>(GlobalLock(counts)) : nullptr;
    for (LayerTableRow& r : table->rows) {
        // A new row has index 65535 and n is at most 65535, so the test fails and its count is 0.
        // Without a count block each row gets 0 as well.
        r.members = each && r.index < n ? each[r.index] : 0;
        if (withText) std::snprintf(r.countText, sizeof r.countText, "%u", static_cast<unsigned>(r.members));
    }
    if (counts) {
        GlobalUnlock(counts);
        GlobalFree(counts);
    }
    table->header.countsKnown = 1;
    return 0;
}

ErrorCode ApplyLayerTable(SheetCursor* page, LayerTable* table, UndoLog* undoLog) {
    if (!page || !table) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    // Kept because the calls below may move the cursor; it is brought back to this sheet before
    // each row.
    const WORD pageSheet = page->sheet;
    if (table->header.removeUnreferenced && !table->header.countsKnown)
        if (ErrorCode e = CountLayerMembers(page->store, table, true)) return e;
    // Locked rows stay even with no members. The Applied bit is dropped and Changed set, so a row
    // written before, in state 8, becomes 6 and is picked up again by the loop below.
    if (table->header.removeUnreferenced && table->header.countsKnown)
        for (LayerTableRow& r : table->rows)
            if (r.members == 0 && !IsLocked(r)) r.state = BYTE((r.state & ~kLayerRowApplied) | kLayerRowRemoved | kLayerRowChanged);
    ErrorCode e = 0;
    for (LayerTableRow& r : table->rows) {
        if (!(r.state & kLayerRowChanged)) continue;
        // Marked before the writes, so undo also finds a row whose write failed. A new row goes
        // from 5 to 9 here, and undo makes it 5 again.
        r.state = BYTE((r.state & ~kLayerRowChanged) | kLayerRowApplied);
        if ((e = SeekSheet(page, pageSheet)) != 0) break;
        if (!(r.state & kLayerRowRemoved)) {
            // One byte longer than the field, so the copy is terminated even when all 32 bytes are
            // in use.
            char name[sizeof r.name + 1] = {};
            std::memcpy(name, r.name, sizeof r.name);
            if (r.index == kNewLayerIndex) {
                WORD row = kNewLayerIndex;
                if ((e = AddLayer(page, name, &row, undoLog)) != 0) break;
                // The row stays marked new: an undo takes the layer away again.
                r.index = row;
                if ((e = SeekSheet(page, pageSheet)) != 0) break;
            }
            LayerProperties p{r.flags[0], r.flags[1], r.flags[2], r.flags[3], r.flags[4], r.flags[5],
                              BYTE(r.colourSet ? r.colour : 255), 0};
            if ((e = SetLayerProperties(page, r.index, name, p, undoLog)) != 0) break;
            continue;
        }
        // Added and removed within the table: the page has no such layer, so there is nothing to
        // delete.
        if (r.index == kNewLayerIndex) continue;
        // The table's lock value goes to the page first, so DeleteLayer meets the edited value and
        // not the old one.
        if ((e = SetLayerCell(page, r.index, kLockCell, r.flags[kColLock], undoLog)) != 0) break;
        if ((e = SeekSheet(page, pageSheet)) != 0) break;
        // A zero in members means something only after a count; with the counts unknown, mode 0 is
        // passed.
        const BYTE mode = table->header.countsKnown && r.members == 0 ? 2 : 0;
        if ((e = DeleteLayer(page, r.index, mode, undoLog)) != 0) break;
    }
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

bool ToggleLayerCell(LayerTable* table, int row, int column) {
    if (!table || row < 0 || row >= static_cast<int>(table->rows.size()) || column < kColVisible || column > kColColour)
        return false;
    LayerTableRow& r = table->rows[static_cast<size_t>(row)];
    if (column == kColActive && IsLocked(r)) return false;
    Set(r, column, ValueOf(r, column) ? 0 : 1);
    return true;
}

void SetLayerColumn(LayerTable* table, int current, int column) {
    if (!table || column < kColVisible || column > kColColour) return;
    const LayerTableRow* from = current >= 0 && current < static_cast<int>(table->rows.size())
                                    ? &table->rows[static_cast<size_t>(current)]
                                    : nullptr;
    // A locked row's Active is always off and cannot serve as the model, so the first listed
    // unlocked row does. With none, the value is 1 and the loop below skips the locked rows.
    if (column == kColActive && from && IsLocked(*from)) {
        from = nullptr;
        for (const LayerTableRow& r : table->rows)
            if (IsListed(r) && !IsLocked(r)) {
                from = &r;
                break;
            }
    }
    const BYTE value = from ? BYTE(ValueOf(*from, column) ? 0 : 1) : 1;
    for (LayerTableRow& r : table->rows) {
        // Rows that already hold the value are left alone, so they are not marked changed and not
        // written.
        if (!IsListed(r) || ValueOf(r, column) == value) continue;
        if (column == kColActive && value && IsLocked(r)) continue;
        Set(r, column, value);
    }
}

LayerTable* LayerTableOf(const LayerPropsParams* record) {
    if (!record || record->id == kNewLayerIndex || !record->table) return nullptr;
    // The handle may resolve to any object; the pointer is only looked up in the set and not read
    // through until it is found there.
    auto* t = static_cast<LayerTable*>(Handle32ToAddress(record->table));
    return t && LiveTables().count(t) ? t : nullptr;
}

void FreeLayerTable(LayerPropsParams* record) {
    if (!record) return;
    if (LayerTable* t = LayerTableOf(record)) {
        // Only a table found in the live set is released and deleted. The record is emptied either
        // way, so a second call finds nothing to free.
        ReleaseHandle32(record->table);
        LiveTables().erase(t);
        delete t;
    }
    record->table = 0;
    record->id = kNewLayerIndex;
}

void GiveLayerTable(LayerPropsParams* record, LayerTable* table) {
    // The old table goes first, so the table passed in must not be the one the record already
    // holds.
    FreeLayerTable(record);
    if (!table) return;
    LiveTables().insert(table);
    record->table = AddressToHandle32(table);
    record->id = 0;
}

WORD LayerPropertiesCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    auto* record = static_cast<LayerPropsParams*>(parameter);
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(LayerPropsParams), 0); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, SelectionHeaderOf(ActionSelection(context)) != nullptr); return 0;
    case kPhaseRelease:
    case kPhaseReleaseRedo: FreeLayerTable(record); return 0;
    case kPhaseUndo:
        // The page is rolled back first; then the rows are marked for another write. A new row
        // loses its index, because redo adds the layer again and may get a different one.
        RollBackSelectionAction(context, 0);
        if (LayerTable* t = LayerTableOf(record))
            for (LayerTableRow& r : t->rows)
                if (r.state & kLayerRowApplied) {
                    r.state = BYTE((r.state & ~kLayerRowApplied) | kLayerRowChanged);
                    // The undo removed the layers the table added: a redo adds them anew.
                    if (r.state & kLayerRowNew) r.index = kNewLayerIndex;
                }
        return 0;
    case kPhaseRedo: return ApplyLayerRecord(context, record);
    default: return 0;
    }
}

ErrorCode ApplyLayerRecord(ActionContext* context, LayerPropsParams* record) {
    LayerTable* t = LayerTableOf(record);
    SheetCursor page;
    // Nothing to write counts as success. OpenActionPage has already dealt with the cursor when it
    // fails.
    if (!t || !OpenActionPage(context, &page)) return 0;
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    const ErrorCode e = ApplyLayerTable(&page, t, log);
    // Goes back only to the mark taken above, so earlier entries of the same undo unit stay; it
    // needs the cursor, which is therefore released afterwards.
    if (e && log) RollBackToMark(log, mark, &page);
    ReleaseSheetCursor(&page);
    return e;
}
