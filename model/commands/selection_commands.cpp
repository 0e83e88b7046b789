/*
 * Writes format records to the sheets of a selection, reads them back for the dialogs, and runs
 * the connect and alignment box commands. A format command picks a descriptor, a table that ties
 * each entry of the record to a section, row and cell; ApplyFormatToSelection then walks the
 * selected shapes or text ranges with one cursor and hands the entries to ReadEntry or WriteEntry.
 * Do and redo runs take a mark in the action's undo log first and roll back to it on failure,
 * except for protection, which is written with no log. Connectors, glue and group refits go
 * through the registered service table.
 */
#include "model/commands/selection_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "formula/recalc/cell_text.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_formula.h"
#include "platform/kernel/handles.h"
#include "model/commands/behavior_settings.h"
#include "model/commands/distribute_shapes.h"
#include "model/commands/flip_commands.h"
#include "model/commands/geometry_row_commands.h"
#include "model/shapes/layers.h"
#include "model/services/model_services.h"
#include "model/services/text_range_services.h"
#include "model/structure/model_undo.h"
#include "model/structure/section_row_ops.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_info.h"
#include "model/shapes/shape_protection.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"
#include "text/units.h"

namespace {

// Added to the source line in the ReportError calls here, so the line numbers they report lie
// above 28600.
constexpr SHORT kLine = 28600;
constexpr WORD kTextBlockRow = 11;  // of section 1
constexpr DWORD kDescribeRepeatable = 8;

// Holds the address of the table and no copy, so the table has to stay alive as long as the
// commands can run.
const SelectionCommandServices* g_services = nullptr;

// Each entry is unit tag, section, row, cell and bit mask. Entry i belongs to value i of the
// record, so the order is part of the record's layout. Cell 2 appears four times with masks 1, 2,
// 4 and 8: four on/off values of the record share that one cell.
constexpr FormatDescriptorEntry kCharacterEntries[] = {
    {kUnitNone, kSectionChar, 0, 0, 0},   {kUnitPoints, kSectionChar, 0, 7, 0}, {kUnitNone, kSectionChar, 0, 1, 0},
    {kUnitNone, kSectionChar, 0, 3, 0},   {kUnitNone, kSectionChar, 0, 4, 0},   {kUnitNone, kSectionChar, 0, 2, 1},
    {kUnitNone, kSectionChar, 0, 2, 2},   {kUnitNone, kSectionChar, 0, 2, 4},   {kUnitNone, kSectionChar, 0, 2, 8},
    {kUnitNone, kSectionChar, 0, 6, 0},
};
// Row 0 is a default here. When text ranges are selected, ApplyFormatToSelection puts the number
// of each run row in its place.
constexpr FormatDescriptorEntry kParagraphEntries[] = {
    {kUnitPoints, kSectionPara, 0, 0, 0}, {kUnitPoints, kSectionPara, 0, 1, 0}, {kUnitPoints, kSectionPara, 0, 2, 0},
    {kUnitPoints, kSectionPara, 0, 3, 0}, {kUnitPoints, kSectionPara, 0, 4, 0}, {kUnitPoints, kSectionPara, 0, 5, 0},
    {kUnitNone, kSectionPara, 0, 6, 0},
};
// Section 1 row 2 (line), row 3 (fill and shadow) and row 15 (protection),
// in the order of the dialogs' records.
constexpr WORD kLineRow = 2, kFillRow = 3, kProtectionRow = 15;
constexpr FormatDescriptorEntry kLineEntries[] = {
    {kUnitNone, kSectionSingleRows, kLineRow, 2, 0},           {kUnitDefaultText, kSectionSingleRows, kLineRow, 0, 0},
    {kUnitNone, kSectionSingleRows, kLineRow, 1, 0},           {kUnitNone, kSectionSingleRows, kLineRow, 7, 0},
    {kUnitNone, kSectionSingleRows, kLineRow, 5, 0},           {kUnitNone, kSectionSingleRows, kLineRow, 6, 0},
    {kUnitNone, kSectionSingleRows, kLineRow, 4, 0},           {kUnitDefaultDrawing, kSectionSingleRows, kLineRow, 3, 0},
};
constexpr FormatDescriptorEntry kFillEntries[] = {
    {kUnitNone, kSectionSingleRows, kFillRow, 2, 0}, {kUnitNone, kSectionSingleRows, kFillRow, 0, 0},
    {kUnitNone, kSectionSingleRows, kFillRow, 1, 0}, {kUnitNone, kSectionSingleRows, kFillRow, 5, 0},
    {kUnitNone, kSectionSingleRows, kFillRow, 3, 0}, {kUnitNone, kSectionSingleRows, kFillRow, 4, 0},
};
// The entries follow the cell order 0 to 15, so value i of the protection record is cell i of the
// row.
constexpr auto kProtectionEntries = [] {
    std::array<FormatDescriptorEntry, 16> t{};
    for (BYTE i = 0; i < 16; ++i) t[i] = {kUnitNone, kSectionSingleRows, kProtectionRow, i, 0};
    return t;
}();
constexpr FormatDescriptorEntry kTextBlockEntries[] = {
    {kUnitDefaultPage, kSectionSingleRows, kTextBlockRow, 0, 0},
    {kUnitDefaultPage, kSectionSingleRows, kTextBlockRow, 1, 0},
    {kUnitDefaultPage, kSectionSingleRows, kTextBlockRow, 2, 0},
    {kUnitDefaultPage, kSectionSingleRows, kTextBlockRow, 3, 0},
    {kUnitNone, kSectionSingleRows, kTextBlockRow, 4, 0},
    {kUnitNone, kSectionSingleRows, kTextBlockRow, 5, 0},
};

// The tab table: the count, then position, alignment and kind of each stop
// (as many as the ten-stop row holds).
constexpr WORD kTabStopsMost = 10;
// Row types by the number of stops they hold: none, up to two, up to ten. FitTabsRow picks the
// smallest that fits.
constexpr WORD kTabsNone = 136, kTabsTwo = 150, kTabsTen = 151;
constexpr auto kTabEntries = [] {
    std::array<FormatDescriptorEntry, 1 + 3 * kTabStopsMost> t{};
    t[0] = {kUnitNone, kSectionTabs, 0, 0, 0};
    for (BYTE i = 0; i < kTabStopsMost; ++i) {
        // Entry and cell numbers are equal throughout the table: stop 0 takes 1 to 3 and stop 9
        // takes 28 to 30, which with the count makes 31 entries.
        t[1 + 3 * i] = {kUnitDefaultPage, kSectionTabs, 0, BYTE(1 + 3 * i), 0};
        t[2 + 3 * i] = {kUnitNone, kSectionTabs, 0, BYTE(2 + 3 * i), 0};
        t[3 + 3 * i] = {kUnitNone, kSectionTabs, 0, BYTE(3 + 3 * i), 0};
    }
    return t;
}();

// After the count of a tab table is written the Tabs row takes the type
// that holds that many stops; *entries: how many entries the table has now.
// The stops a count stands for: 0 to ten.
WORD TabStopsOf(double count) {
    // The count comes from a record as a double, so it is bounded before the cast: 2.7 gives 2, 14
    // gives 10, and negative values, NaN and both infinities give 0.
    return count <= 0 || !std::isfinite(count) ? 0 : static_cast<WORD>(std::min<double>(count, kTabStopsMost));
}

// Retypes the row for the count just written. A count of 2 gives type 150 and 7 entries, a count
// of 3 gives type 151 and 10 entries, and 0 gives type 136 and the count entry alone.
ErrorCode FitTabsRow(SheetCursor* c, WORD row, double count, WORD* entries, UndoLog* log) {
    const WORD n = TabStopsOf(count);
    const WORD type = n == 0 ? kTabsNone : n <= 2 ? kTabsTwo : kTabsTen;
    *entries = static_cast<WORD>(3 * n + 1);
    const WORD sheet = c->sheet;
    // The seek loads the row's present type; a row that already has the right one is not retyped
    // and adds nothing to the undo log.
    ErrorCode e = SeekSheetCell(c, sheet, kSectionTabs, row, kNoCell);
    if (!e && c->rowType != type) e = ChangeRowType(c, kSectionTabs, row, type, log);
    // The cursor goes back to the sheet itself even after a failure, since the caller goes on
    // writing cells through it. The first error wins over one from this seek.
    const ErrorCode back = SeekSheet(c, sheet);
    return e ? e : back;
}

// Without the layer service a sheet reads as kLayerStateNoLayer, so callers need no null test of
// their own.
BYTE LayerStateOf(SheetCursor* cursor) {
    const SheetModelServices* s = SheetModel();
    return s && s->GetLayerState ? s->GetLayerState(cursor) : kLayerStateNoLayer;
}

// The entry's value on the sheet, in the entry's unit; a bit entry 1 or 0.
ErrorCode ReadEntry(SheetCursor* c, const FormatDescriptorEntry& d, FormatValueEntry* out) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = ReadCellValueInherited(c, d.section, d.row, d.cell, kCellValueOrSlot, &v);
    double number = 0;
    // The number stays in the internal unit (inches for lengths); the
    // entry's unit says how it is shown, as the writer takes it back.
    if (!e) {
        ValueInUnit(&v, kUnitNone);
        number = v.number;
    }
    // Freed before the error is looked at, so the failing path releases the value as well.
    FreeValue(&v);
    if (e) return e;
    out->tag = d.mask ? kUnitNone : d.tag;
    // A cell value of 5 read with mask 4 gives 1 and with mask 2 gives 0. Bit entries carry no
    // unit, whatever the table says.
    out->value = d.mask ? ((static_cast<DWORD>(number) & d.mask) ? 1 : 0) : number;
    return 0;
}

ErrorCode WriteEntry(SheetCursor* c, const FormatDescriptorEntry& d, const FormatValueEntry& value, UndoLog* log) {
    bool guarded = false;
    ErrorCode e = 0;
    GetCellFormulaKindEx(c, d.section, d.row, d.cell, &guarded, &e);
    // A guarded cell keeps its formula and counts as success, so one such cell does not stop the
    // rest of the format from being written.
    if (guarded) return 0;
    if (!d.mask) return SetCellValue(c, d.section, d.row, d.cell, value.tag, value.value, log);
    // The whole cell is read with a mask of 0, because a masked read would return just 0 or 1 and
    // the neighboring bits would be lost. With 5 in the cell, turning mask 2 on writes 7 and
    // turning mask 4 off writes 1.
    FormatValueEntry current{};
    if ((e = ReadEntry(c, FormatDescriptorEntry{kUnitNone, d.section, d.row, d.cell, 0}, &current)) != 0) return e;
    DWORD bits = static_cast<DWORD>(current.value);
    bits = value.value != 0 ? bits | d.mask : bits & ~DWORD(d.mask);
    return SetCellValue(c, d.section, d.row, d.cell, kUnitNone, static_cast<double>(bits), log);
}

}  // namespace

// The counts have to match the tables above, as the loops run on them alone. The descriptors are
// also told apart by address: a copy of kTabsFormat or kProtectionFormat would lose the special
// handling those two get.
const FormatDescriptor kCharacterFormat = {kCharacterEntries, 10, kCharacterBlockSize};
const FormatDescriptor kParagraphFormat = {kParagraphEntries, 7, kParagraphBlockSize};
const FormatDescriptor kTextBlockFormat = {kTextBlockEntries, 6, kTextBlockBlockSize};
const FormatDescriptor kTabsFormat = {kTabEntries.data(), static_cast<WORD>(kTabEntries.size()), kTabsBlockSize};
const FormatDescriptor kLineFormat = {kLineEntries, 8, kLineBlockSize};
const FormatDescriptor kFillFormat = {kFillEntries, 6, kFillBlockSize};
const FormatDescriptor kProtectionFormat = {kProtectionEntries.data(), 16, kProtectionBlockSize};

void RegisterSelectionCommandServices(const SelectionCommandServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(SelectionCommandServices, g_services);

// Lists the items directly under the selection as plain values, so callers can change the store
// while they walk the list. A block that is no selection gives an empty list, and items of type
// 0xFFFF are left out.
std::vector<SelectionTopItem> SelectionTopItems(BlockRef* selection, bool primaryFirst) {
    std::vector<SelectionTopItem> items;
    if (!SelectionHeaderOf(selection)) return items;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(selection, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        if (const SelectionItem* i = SelectionItemOf(child))
            if (i->sheetType != 0xFFFF) items.push_back({i->sheet, i->sheetType, i->kindCode, i->lockBits, i->flags});
    // The one reference is moved along by each step, so a single release at the end covers the
    // whole walk, including one that ended on an error.
    if (child) ReleaseBlock(&child, nullptr, 0);
    if (primaryFirst) {
        auto primary = std::find_if(items.begin(), items.end(), [](const SelectionTopItem& i) { return i.flags & kItemPrimary; });
        // Rotating keeps the cyclic order: A, B, C with C as primary becomes C, A, B.
        if (primary != items.end()) std::rotate(items.begin(), primary, items.end());
    }
    return items;
}

namespace {

// The ranges under a level, depth first: a range belongs to the nearest
// item above it.
void CollectTextRanges(BlockRef* level, const SelectionTopItem& owner, bool topLevel,
                       std::vector<SelectedTextRange>* out) {
    // topLevel passes unchanged through sub-selection blocks and turns false below a nested item.
    // ApplyFormatToSelection uses it to decide whether a format lock found in the item's bits is
    // worth a warning.
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(level, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        WORD start = 0, end = 0;
        BYTE flags = 0;
        if (TextRangeOf(child, &start, &end, &flags)) {
            out->push_back({owner, topLevel, start, end, flags});
        } else if (const SelectionItem* i = SelectionItemOf(child)) {
            // An item of type 0xFFFF is passed over together with all ranges below it.
            if (i->sheetType != 0xFFFF)
                CollectTextRanges(child, {i->sheet, i->sheetType, i->kindCode, i->lockBits, i->flags}, false, out);
        } else if (child->type == kSubSelectionType) {
            CollectTextRanges(child, owner, topLevel, out);
        }
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
}

bool IsRunSection(BYTE section) { return section == kSectionChar || section == kSectionPara || section == kSectionTabs; }

}  // namespace

std::vector<SelectedTextRange> SelectionTextRanges(BlockRef* selection, bool primaryFirst) {
    // Ranges are gathered per top item first, so that moving the primary to the front moves all of
    // its ranges together and leaves their own order alone.
    std::vector<std::vector<SelectedTextRange>> byItem;
    size_t primary = 0;
    if (!SelectionHeaderOf(selection)) return {};
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(selection, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        const SelectionItem* i = SelectionItemOf(child);
        if (!i || i->sheetType == 0xFFFF) continue;
        // The index is taken before the list grows and so names the entry added on the next line.
        // With no primary item it stays 0 and the rotation below changes nothing.
        if (i->flags & kItemPrimary) primary = byItem.size();
        byItem.emplace_back();
        CollectTextRanges(child, {i->sheet, i->sheetType, i->kindCode, i->lockBits, i->flags}, true, &byItem.back());
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    if (primaryFirst && primary < byItem.size()) std::rotate(byItem.begin(), byItem.begin() + primary, byItem.end());
    std::vector<SelectedTextRange> ranges;
    for (const auto& item : byItem) ranges.insert(ranges.end(), item.begin(), item.end());
    return ranges;
}

void SetCommandEnabled(void* parameter, bool on) {
    if (!parameter) return;
    const WORD state = on ? kStateEnabled : 0;
    // Replaces the whole state word and leaves the rest of the record alone; state bits set
    // earlier do not survive the call. Copying bytes avoids any demand on the record's alignment.
    std::memcpy(static_cast<BYTE*>(parameter) + offsetof(PhaseStateRecord, state), &state, sizeof state);
}

void DescribeCommand(void* parameter, WORD size, DWORD set, DWORD clear) {
    if (!parameter) return;
    auto* p = static_cast<CommandProperties*>(parameter);
    p->parameterSize = size;
    // Flags outside the two masks are kept. Clearing comes last, so a bit given in both masks ends
    // up clear.
    p->flags = (p->flags | set) & ~clear;
}

void RollBackSelectionAction(ActionContext* context, int mark) {
    BlockRef* store = SelectionStore(ActionSelection(context));
    if (!store || !context->undoUnit) return;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // The roll-back works through a cursor on the store, so without a store or a log there is
    // nothing to do. A mark of 0 takes back the whole log.
    RollBackToMark(context->undoUnit, mark, &c);
    ReleaseSheetCursor(&c);
}

ErrorCode ForEachSelectedShape(BlockRef* selection, SelectedShapeCallback callback, void* argument) {
    BlockRef* store = SelectionStore(selection);
    if (!store || !callback) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& i : SelectionTopItems(selection, false)) {
        if (i.sheetType == kSheetGuide || i.sheetType == kSheetForeign) continue;
        // The cursor is placed anew for each item, so a callback may leave it anywhere. The first
        // error ends the walk and is returned; changes already made are left for the caller to
        // roll back.
        if ((e = SeekSheet(&c, i.sheet)) == 0) e = callback(&c, argument);
        if (e) break;
    }
    ReleaseSheetCursor(&c);
    return e;
}

// One walk serves both directions. Reading fills the block's entries from the sheets; writing
// takes just the entries flagged kFormatApply and leaves other cells alone. It does not roll back
// by itself: a caller that passes a log must do so on error.
ErrorCode ApplyFormatToSelection(BlockRef* selection, const FormatDescriptor& descriptor, BYTE* block, size_t length,
                                 bool reading, UndoLog* undoLog, bool* skipped) {
    if (skipped) *skipped = false;
    // Both the caller's length and the size word inside the block have to cover the descriptor's
    // record before an entry is touched; a null or short block is refused with kErrBadDisk.
    WORD size = 0;
    if (block && length >= sizeof size) std::memcpy(&size, block, sizeof size);
    if (!block || length < descriptor.blockSize || size < descriptor.blockSize)
        return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    auto entryAt = [&](WORD i) { return block + kFormatBlockHeaderSize + DWORD(i) * sizeof(FormatValueEntry); };
    // With text ranges selected only they are visited, each as its shape.
    std::vector<SelectedTextRange> visits;
    // The primary item goes first because, when reading, the first sheet visited supplies the
    // values the dialog shows.
    if (SelectionHeaderOf(selection)->kind14)
        visits = SelectionTextRanges(selection, true);
    else
        for (const SelectionTopItem& item : SelectionTopItems(selection, true)) visits.push_back({item, true, 0, 0});
    const bool ranges = SelectionHeaderOf(selection)->kind14 != 0;
    // The first entry speaks for the whole table, so a descriptor should not mix run sections with
    // others. 0 means the table's own rows are used.
    const BYTE runSection = IsRunSection(descriptor.entries[0].section) ? descriptor.entries[0].section : 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    bool first = true;
    // The protection row is written whatever LockFormat says, and on guides too.
    const bool protection = &descriptor == &kProtectionFormat;
    for (const SelectedTextRange& visit : visits) {
        const SelectionTopItem& item = visit.item;
        // An opened group is passed over when whole shapes are visited, but text ranges selected
        // in it still count.
        if (!ranges && (item.flags & kItemOpenedGroup)) continue;
        if ((item.sheetType == kSheetGuide && !protection) || item.sheetType == kSheetPage) continue;
        // A quick test on the lock bits stored in the selection. The shape's current bits and its
        // layer's lock are read after the seek below.
        if (!reading && !protection && (item.lockBits & kLockFormat)) {
            if (skipped && visit.topLevel) *skipped = true;
            continue;
        }
        if ((e = SeekSheet(&c, item.sheet)) != 0) break;
        if (!reading && ((!protection && (GetShapeLockBits(&c) & kLockFormat)) || (LayerStateOf(&c) & kLayerStateLocked))) {
            if (skipped) *skipped = true;
            continue;
        }
        // The run rows the range covers; without a range the descriptor's rows.
        WORD firstRow = kNoRow, rows = 1;
        if (ranges && runSection) {
            WORD from = visit.start, to = visit.end;
            // A failed clamp stops a write, while a read goes on with the bounds it has.
            const ErrorCode clamped = ClampShapeTextRange(store, item.sheet, runSection, &from, &to);
            if (reading) {
                FindShapeTextRunRows(store, item.sheet, runSection, from, to, &firstRow, &rows);
            } else {
                if ((e = clamped) != 0) break;
                if (from >= to) continue;  // no characters to format
                // Runs are split at the range's ends before anything is written, or characters
                // outside the range would take the format too. Splitting changes the rows, so the
                // cursor is placed on the sheet again.
                if ((e = SplitShapeTextRuns(store, item.sheet, runSection, from, to, &firstRow, &rows, undoLog)) != 0 ||
                    (e = SeekSheet(&c, item.sheet)) != 0)
                    break;
            }
        }
        for (WORD r = 0; r < rows && !e; ++r) {
            // A copy, since for tabs the number of entries can shrink during the loop.
            WORD count = descriptor.count;
            const bool tabs = &descriptor == &kTabsFormat;
            for (WORD i = 0; i < count && !e; ++i) {
                // The entry is copied so that the run row can be filled in without touching the
                // shared table.
                FormatDescriptorEntry d = descriptor.entries[i];
                if (firstRow != kNoRow && IsRunSection(d.section)) d.row = static_cast<WORD>(firstRow + r);
                FormatValueEntry entry;
                std::memcpy(&entry, entryAt(i), sizeof entry);
                if (!reading) {
                    if (entry.flags & kFormatApply) {
                        e = WriteEntry(&c, d, entry, undoLog);
                        // The row must have the right type before the stops are written. A count
                        // of 2 cuts the loop from 31 entries to 7, so it ends after the second
                        // stop and never reaches cells the shorter row lacks.
                        if (!e && tabs && i == 0) e = FitTabsRow(&c, d.row, entry.value, &count, undoLog);
                    }
                    continue;
                }
                // Starts from the block's entry because ReadEntry sets just the tag and value; the
                // other fields are carried over.
                FormatValueEntry read = entry;
                if (ReadEntry(&c, d, &read) != 0) continue;  // a cell the sheet lacks
                // The first row read sets the values and clears the mixed flag; later rows are
                // only compared with them. Sheets holding 1, 1 and 2 leave the value 1 with the
                // flag set. The values are compared bit by bit, so 0.0 and -0.0 count as
                // different.
                if (first) {
                    read.flags = static_cast<BYTE>(entry.flags & ~kFormatMixed);
                    std::memcpy(entryAt(i), &read, sizeof read);
                } else if (read.tag != entry.tag || std::memcmp(&read.value, &entry.value, sizeof read.value) != 0) {
                    entry.flags |= kFormatMixed;
                    std::memcpy(entryAt(i), &entry, sizeof entry);
                }
            }
            // Cleared after each row and not each shape, so several runs within one shape can also
            // make an entry mixed.
            first = false;
        }
        if (e) break;
    }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD RunSelectionCommand(ActionContext* context, void* parameter, const FormatDescriptor& descriptor) {
    switch (context->phase) {
    case kPhaseDescribe: DescribeCommand(parameter, descriptor.blockSize, 0); return 0;
    // Undo takes back the whole log, while a failed run below goes back only to its own mark and
    // keeps what the log held before.
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseDo:
    case kPhaseRedo:
    case kPhaseOperand: {
        BlockRef* selection = ActionSelection(context);
        if (!selection) return 0;
        // The operand phase writes without a log: such a run cannot be undone, and an error leaves
        // the cells written so far.
        UndoLog* log = context->phase == kPhaseOperand ? nullptr : context->undoUnit;
        const int mark = UndoMarkOf(log);
        bool skipped = false;
        WORD size = 0;
        // The record's leading size word serves as its length. A null record gives 0 and is
        // refused by ApplyFormatToSelection.
        if (parameter) std::memcpy(&size, parameter, sizeof size);
        ErrorCode e = ApplyFormatToSelection(selection, descriptor, static_cast<BYTE*>(parameter), size, false, log,
                                             &skipped);
        if (e && log) {
            SheetCursor c;
            InitSheetCursor(&c, SelectionStore(selection), 0);
            RollBackToMark(log, mark, &c);
            ReleaseSheetCursor(&c);
        }
        // The warning is posted once after the walk, however many locked shapes were passed over,
        // and not at all when the run failed.
        if (!e && skipped) PostLockedShapesWarning();
        return e;
    }
    default: return 0;
    }
}

namespace {

// Phase 7 of a format command: the selection read into the record.
ErrorCode ReadSelectionFormat(BlockRef* selection, const FormatDescriptor& descriptor, void* parameter) {
    WORD size = 0;
    if (parameter) std::memcpy(&size, parameter, sizeof size);
    return selection ? ApplyFormatToSelection(selection, descriptor, static_cast<BYTE*>(parameter), size, true, nullptr,
                                              nullptr)
                     : 0;
}

}  // namespace

WORD FormatCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    // Ids other than the paragraph and text block ones, the three toolbar ids among them, use the
    // character record.
    const FormatDescriptor& descriptor = context->commandId == kCmdParagraphFormat   ? kParagraphFormat
                                         : context->commandId == kCmdTextBlockFormat ? kTextBlockFormat
                                                                                     : kCharacterFormat;
    if (context->phase == kPhaseEnable) {
        const WindowRecordServices* w = WindowRecords();
        const WORD kind = w && w->GetWindowKind ? w->GetWindowKind(context->commandWindow) : 0;
        const bool emptyText = g_services && g_services->HasEmptyTextSelection &&
                               g_services->HasEmptyTextSelection(context->commandWindow);
        SetCommandEnabled(parameter, (kind == kWindowKindFormgrid || kind == kWindowKindDrawingView) && !emptyText);
        return 0;
    }
    // Reading has to branch off here, as RunSelectionCommand takes this same phase as a write
    // without undo.
    if (context->phase == kPhaseOperand) return ReadSelectionFormat(ActionSelection(context), descriptor, parameter);
    return RunSelectionCommand(context, parameter, descriptor);
}

WORD ShapeFormatCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD id = context->commandId;
    // An id that matches none of these tests ends up with the protection descriptor, so a new line
    // or fill id must be added here as well as in the registration.
    const bool line = id == kCmdLineFormat || (id >= 1355 && id <= 1359);
    const bool fill = id == kCmdFillFormat || id == 1379 || id == 1385 || id == 1399;
    const FormatDescriptor& descriptor = line ? kLineFormat
                                         : fill ? kFillFormat
                                         : id == kCmdTabsFormat ? kTabsFormat
                                                                : kProtectionFormat;
    BlockRef* selection = ActionSelection(context);
    switch (context->phase) {
    case kPhaseEnable: {
        const WindowRecordServices* w = WindowRecords();
        const WORD kind = w && w->GetWindowKind ? w->GetWindowKind(context->commandWindow) : 0;
        const SelectionHeader* h = SelectionHeaderOf(selection);
        bool on = false;
        if (h && (kind == kWindowKindFormgrid || kind == kWindowKindDrawingView)) {
            // Opened groups do not count: two selected groups that are both opened, with nothing
            // else selected, leave the command off. Foreign objects enable line, fill and
            // protection but not tabs, and guides enable protection alone.
            const bool groups = h->groups != h->openedGroups;
            on = h->shapes || groups || ((line || fill || &descriptor == &kProtectionFormat) && h->foreign) ||
                 (&descriptor == &kProtectionFormat && h->guides);
        }
        SetCommandEnabled(parameter, on);
        return 0;
    }
    case kPhaseOperand: {
        // The dialog's fill step: the selection read into the record.
        ErrorCode e = ReadSelectionFormat(selection, descriptor, parameter);
        if (!e && &descriptor == &kTabsFormat && parameter) {
            // Stops past the count, up to ten, are empty ones.
            auto* block = static_cast<BYTE*>(parameter);
            FormatValueEntry count;
            std::memcpy(&count, block + kFormatBlockHeaderSize, sizeof count);
            const WORD used = TabStopsOf(count.value);
            // With a count of 2 the entries from 7 to 30 are emptied; with 10 the loop starts at
            // 31 and does nothing. Without this, values from before the read could show up as
            // extra stops.
            for (WORD i = 1 + 3 * used; i < descriptor.count; ++i) {
                FormatValueEntry empty{0, 0, descriptor.entries[i].tag, 0};
                std::memcpy(block + kFormatBlockHeaderSize + i * sizeof empty, &empty, sizeof empty);
            }
        }
        return e;
    }
    case kPhaseDo:
    case kPhaseRedo:
        if (&descriptor == &kProtectionFormat) {
            // Protection is written without undo.
            ActionContext once = *context;
            // RunSelectionCommand writes with no log in this phase. The phase is changed on a
            // copy, so the caller's context keeps its own.
            once.phase = kPhaseOperand;
            return RunSelectionCommand(&once, parameter, descriptor);
        }
        return RunSelectionCommand(context, parameter, descriptor);
    default: return RunSelectionCommand(context, parameter, descriptor);
    }
}

BlockRef* ActionSelection(const ActionContext* context) {
    if (!context || !context->operand) return nullptr;
    auto* selection = static_cast<BlockRef*>(Handle32ToAddress(context->operand));
    // The handle may name some other block, so the address is returned only when it has a
    // selection header. Callers can take a non-null result as a selection.
    return SelectionHeaderOf(selection) ? selection : nullptr;
}

bool CanConnectSelection(BlockRef* selection) {
    const std::vector<SelectionTopItem> items = SelectionTopItems(selection, false);
    if (items.size() < 2) return false;
    int twoD = 0, oneD = 0;
    for (const SelectionTopItem& i : items) {
        // Odd codes from 5 to 15 count as two-dimensional and even codes from 4 to 14 as
        // one-dimensional. Codes 5 and 7 can be connected, and so can 4 and 7, but 4 and 6 cannot.
        if (i.kindCode >= 5 && i.kindCode <= 15 && (i.kindCode & 1)) ++twoD;
        if (i.kindCode >= 4 && i.kindCode <= 14 && !(i.kindCode & 1)) ++oneD;
    }
    return twoD >= 2 || (twoD >= 1 && oneD >= 1);
}

WORD ConnectShapesCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, CanConnectSelection(selection)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, 6, kDescribeRepeatable); return 0;
    case kPhaseUndo:
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    if (!store) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    UndoLog* log = context->undoUnit;
    ErrorCode e = 0;
    if (context->phase == kPhaseUndo) {
        RollBackToMark(log, 0, &c);
        ReleaseSheetCursor(&c);
        return 0;
    }
    const int mark = UndoMarkOf(log);
    bool havePrevious = false;
    SelectionTopItem previous{};
    // Each item is linked with the one before it in selection order: A, B, C gives the pairs A-B
    // and B-C.
    for (const SelectionTopItem& item : SelectionTopItems(selection, false)) {
        if ((e = SeekSheet(&c, item.sheet)) != 0) break;
        // An item passed over here does not become the previous one, so if B takes no glue, A is
        // paired with C.
        if (!(LayerStateOf(&c) & kLayerStateGlue)) continue;  // a layer that takes no glue
        if (havePrevious) {
            // Bit 0 of the kind code tells the two sorts apart. Two odd codes get a new connector
            // between them; a mixed pair has its even-coded item glued to the other; two even
            // codes are left as they are. A missing service fails with kErrNullRef, which rolls
            // back the pairs already linked.
            const bool a2 = previous.kindCode & 1, b2 = item.kindCode & 1;
            if (a2 && b2) {
                e = g_services && g_services->DropConnector ? g_services->DropConnector(context, previous.sheet, item.sheet)
                                                            : kErrNullRef;
            } else if (a2 != b2) {
                const WORD connector = a2 ? item.sheet : previous.sheet, shape = a2 ? previous.sheet : item.sheet;
                e = g_services && g_services->GlueEndToShape ? g_services->GlueEndToShape(store, connector, shape, log)
                                                             : kErrNullRef;
            }
            if (e) break;
        }
        previous = item;
        havePrevious = true;
    }
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD UpdateAlignmentBoxCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    const WORD phase = context->phase;
    if ((phase != kPhaseDo && phase != kPhaseRedo && phase != kPhaseUndo) || !store) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    UndoLog* log = context->undoUnit;
    if (phase == kPhaseUndo) {
        RollBackToMark(log, 0, &c);
        ReleaseSheetCursor(&c);
        return 0;
    }
    const int mark = UndoMarkOf(log);
    bool skipped = false;
    ErrorCode e = 0;
    for (const SelectionTopItem& item : SelectionTopItems(selection, false)) {
        if (item.flags & kItemOpenedGroup) continue;
        // Width and height must both be locked to pass a shape over, as one free side can still be
        // fitted. kLockCalcWH is enough by itself.
        if ((item.lockBits & (kLockWidth | kLockHeight)) == (kLockWidth | kLockHeight) || (item.lockBits & kLockCalcWH)) {
            skipped = true;
            continue;
        }
        if (item.sheetType != kSheetShape && item.sheetType != kSheetGroup) continue;
        if ((e = SeekSheet(&c, item.sheet)) != 0) break;
        // The alignment row goes first and the frame is fitted after it. The cursor is placed on
        // the sheet again in between, because both refits work on the cursor's sheet.
        e = RemoveAlignmentRow(&c, log);
        if (!e) e = SeekSheet(&c, item.sheet);
        if (!e && item.sheetType == kSheetShape) e = RefitShapeFrame(&c, log);
        if (!e && item.sheetType == kSheetGroup)
            e = g_services && g_services->UpdateGroupShape ? g_services->UpdateGroupShape(&c, log) : kErrNullRef;
        if (e) break;
    }
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    // A redo passes over the same shapes without repeating the warning.
    if (skipped && phase == kPhaseDo) PostLockedShapesWarning();
    return 0;
}

void RegisterSelectionCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdConnectShapes, &ConnectShapesCommand}, {kCmdUpdateAlignmentBox, &UpdateAlignmentBoxCommand},
        {kCmdCharacterFormat, &FormatCommand},      {kCmdParagraphFormat, &FormatCommand},
        {kCmdTextBlockFormat, &FormatCommand},      {kCmdToolbarCharacter1, &FormatCommand},
        {kCmdToolbarCharacter2, &FormatCommand},    {kCmdToolbarCharacter3, &FormatCommand},
        {kCmdSpecialSettings, &SpecialSettingsCommand}, {kCmdFlipHorizontal, &FlipCommand},
        {kCmdFlipVertical, &FlipCommand},           {kCmdReverseEnds, &FlipCommand},
        {kCmdBehaviorSettings, &BehaviorSettingsCommand}, {kCmdDistributeShapes, &DistributeCommand},
    };
    RegisterCommandTable(kRecords, static_cast<int>(sizeof kRecords / sizeof kRecords[0]));
    // Takes in the whole range of ids between the two constants, ends included, so each of them
    // runs DistributeCommand.
    for (WORD id = kCmdDistributeFirst; id <= kCmdDistributeLast; ++id) SetCommandHandler(id, &DistributeCommand);
    // The bare numbers are the line ids 1355 to 1359 and the fill ids 1379, 1385 and 1399 that
    // ShapeFormatCommand tests for. The two lists have to stay in step.
    for (WORD id : {kCmdLineFormat, WORD(1355), WORD(1356), WORD(1357), WORD(1358), WORD(1359), kCmdFillFormat,
                    WORD(1379), WORD(1385), WORD(1399), kCmdTabsFormat, kCmdProtectionFormat})
        SetCommandHandler(id, &ShapeFormatCommand);
}
