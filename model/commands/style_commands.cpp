/*
 * Gives line, fill and text styles to selected shapes, reads them back, and creates, changes and
 * deletes style sheets. Both selection commands end in one tree walk, whose StyleWalk carries the
 * mode, the record and the stop conditions from sheet to sheet; the by-name handler turns its name
 * into an id and then calls the by-id handler. Definition changes run through
 * ApplyDefinitionSteps, which builds an inverse record while it works and logs it as the undo
 * entry; replaying that entry runs the inverse through the same function. The kind index k means 0
 * line, 1 fill, 2 text, and the accessors that take it depend on that order.
 */
#include "model/commands/style_commands.h"

#include <cstring>
#include <strings.h>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/names/user_names.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/store_formula.h"
#include "model/commands/selection_commands.h"
#include "model/masters/sheet_styles.h"
#include "model/shapes/layers.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_names.h"
#include "model/structure/sheet_structure.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action.h"
#include "shell/actions/undo.h"
#include "shell/shell_services.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 31460;  // trace lines of this file: kLine + n
constexpr WORD kIncludesRow = 8;    // section 1: cells 0 line, 1 fill, 2 text
constexpr WORD kDrawingViewKind = 7, kFormgridKind = 5;
constexpr BYTE kLayerLocked = 0x08;

// Null until RegisterStyleCommandServices is called. Callers test the table and then the entry
// they need, so a missing service just skips its step.
const StyleCommandServices* g_services = nullptr;
PLEXA_SERVICE_TABLE(StyleCommandServices, g_services);

// Filter for the walk. A sheet of another type is neither read nor changed and does not count as
// the first shape.
bool IsStyledSheetType(WORD type) {
    return type == kSheetGroup || type == kSheetShape || type == kSheetForeign || type == kSheetStyle;
}

// A kind other than 0 or 1 reads the text style, so callers must keep the index within 0 to 2.
WORD StyleWordOf(const SheetRecord* r, int kind) { return kind == 0 ? r->lineStyle : kind == 1 ? r->fillStyle : r->textStyle; }

// The record's three style fields, line, fill and text.
WORD* FlagsOf(StyleSettingRecord* r, int kind) { return kind == 0 ? &r->lineFlag : kind == 1 ? &r->fillFlag : &r->textFlag; }
WORD* IdOf(StyleSettingRecord* r, int kind) { return kind == 0 ? &r->lineStyle : kind == 1 ? &r->fillStyle : &r->textStyle; }

// State shared by the visits of one walk over the selection. The two ways to end early differ:
// stop means the answer is complete and the walk succeeds, error makes it fail.
struct StyleWalk {
    bool apply;
    StyleSettingRecord* record;
    UndoLog* log;
    // In a query, true until a sheet that is not a group has supplied its styles; in apply mode,
    // until a shape has passed the lock tests. A locked shape leaves it true, so with
    // firstShapeOnly the walk goes on to the next candidate.
    bool first = true;
    bool stop = false;
    bool warning = false;
    ErrorCode error = 0;
};

// For each kind: {1, own style} when the sheet names one, else {3, the
// master's} when its master has one, else {1, 65535}.
void ShapeStyleStates(SheetCursor* c, WORD states[3][2]) {
    const SheetRecord* r = CursorSheetRecord(c);
    SheetRecord master{};
    bool hasMaster = false;
    // Either word at 0xFFFF means there is no master to look up. A failed seek is treated the same
    // way, and the states then come from the sheet alone.
    if (r && r->masterId != 0xFFFF && r->masterSheet != 0xFFFF) {
        SheetCursor m;
        if (SeekMasterOfSheet(c, &m) == 0) {
            if (const SheetRecord* mr = CursorSheetRecord(&m)) {
                // Copied by value, because the cursor that lent the record is released before the
                // loop below reads the styles.
                master = *mr;
                hasMaster = true;
            }
            ReleaseSheetCursor(&m);
        }
    }
    for (int k = 0; k < 3; ++k) {
        const WORD own = r ? StyleWordOf(r, k) : kStyleNoStyle;
        const WORD inherited = hasMaster ? StyleWordOf(&master, k) : kStyleNoStyle;
        // With own style 6 the result is {1, 6}. With own 65535 and master 4 it is {3, 4}; with
        // both 65535 it is {1, 65535}.
        if (own != kStyleNoStyle || inherited == kStyleNoStyle) {
            states[k][0] = kStyleStateOwn;
            states[k][1] = own;
        } else {
            states[k][0] = kStyleStateOfMaster;
            states[k][1] = inherited;
        }
    }
}

// The AND keeps 0x100 only if the three words have it: 0x101, 0x103 and 0x101 give true, while a
// single plain 1 among them gives false. Once true, further shapes cannot change a query's result,
// since ids stay as the first shape set them and flags only gain this bit.
bool AllMixed(const StyleSettingRecord* r) {
    return (r->lineFlag & r->fillFlag & r->textFlag & kStyleFieldMixed) != 0;
}

ErrorCode QueryShape(SheetCursor* c, StyleWalk* w) {
    WORD states[3][2];
    ShapeStyleStates(c, states);
    StyleSettingRecord* r = w->record;
    if (w->first) {
        // Overwrites instead of comparing, so the values of a leading group give way to those of
        // the next styled sheet. They remain if nothing but groups is visited.
        for (int k = 0; k < 3; ++k) {
            *FlagsOf(r, k) = states[k][0];
            *IdOf(r, k) = states[k][1];
        }
        // A group alone does not end the first-shape state.
        if (c->sheetType != kSheetGroup) w->first = false;
        return 0;
    }
    // The mask drops a mixed bit set by an earlier shape, so 0x101 still compares as state 1.
    // Where a style comes from counts too: a first shape with {1, 5} and a later one with {3, 5}
    // are mixed although both show style 5.
    for (int k = 0; k < 3; ++k)
        if ((*FlagsOf(r, k) & 0xFF) != states[k][0] || *IdOf(r, k) != states[k][1]) *FlagsOf(r, k) |= kStyleFieldMixed;
    return 0;
}

ErrorCode ApplyShape(SheetCursor* c, StyleWalk* w) {
    // A locked shape is not an error: returning 0 lets the walk go on, and the warning is carried
    // out to the caller.
    if (GetShapeLockBits(c) & kLockFormat) {
        w->warning = true;
        return 0;
    }
    BYTE layer = 0, colour = 0;
    // Style sheets are not asked for a layer. If the layer state cannot be read, the shape is
    // treated as unlocked.
    if (c->sheetType != kSheetStyle && GetShapeLayerState(c, &layer, &colour) == 0 && (layer & kLayerLocked)) {
        w->warning = true;
        return 0;
    }
    WORD ids[3];
    bool any = false;
    for (int k = 0; k < 3; ++k) {
        const WORD f = *FlagsOf(w->record, k);
        // An already applied field (0x400) counts like one waiting to be applied (0x200), so a
        // record marked as done can be used again. Other kinds are handed to the setter as
        // kStyleNoChange.
        ids[k] = (f & (kStyleFieldApply | kStyleFieldApplied)) ? *IdOf(w->record, k) : kStyleNoChange;
        any = any || ids[k] != kStyleNoChange;
    }
    // Cleared before the test for work to do, so an unlocked shape counts as the first one even
    // when the record asks for no change.
    w->first = false;
    if (!any) return 0;
    return SetSheetStyles(c, ids[0], ids[1], ids[2], w->record->applyOption, w->log);
}

// Callback for the tree walk. Errors travel in w->error and not only in the return value, because
// kWalkPrune is also what a successful early stop returns.
ErrorCode VisitSheet(SheetCursor* c, void* context) {
    auto* w = static_cast<StyleWalk*>(context);
    if (w->stop || w->error) return kWalkPrune;
    if (!IsStyledSheetType(c->sheetType)) return 0;
    // Remembered so that the cursor can be put back on this sheet, wherever the query or the
    // setter leaves it.
    const WORD sheet = c->sheet;
    const ErrorCode e = w->apply ? ApplyShape(c, w) : QueryShape(c, w);
    // A failed seek is recorded only if the step itself succeeded; otherwise the step's own error
    // is the one kept.
    if (SeekSheet(c, sheet) != 0 && !e) w->error = 1;
    if (e) {
        w->error = e;
        return kWalkPrune;
    }
    // Tested after the step, because first is cleared inside it. A query that has met only a group
    // goes on to find a real shape.
    if (w->record->firstShapeOnly && !w->first) w->stop = true;
    if (!w->apply && AllMixed(w->record)) w->stop = true;
    return w->stop ? kWalkPrune : 0;
}

ErrorCode WalkSelectionForStyles(BlockRef* selection, StyleWalk* w) {
    BlockRef* store = SelectionStore(selection);
    // A selection without a store succeeds and leaves the record as the caller set it up.
    if (!store) return 0;
    for (const SelectionTopItem& item : SelectionTopItems(selection, true)) {
        if (w->stop || w->error) break;
        // The shapes inside an opened group do not come in through the group's own item, which is
        // skipped here.
        if ((item.flags & kItemOpenedGroup) || !IsStyledSheetType(item.sheetType)) continue;
        // Checked for apply only: a query still reports the styles of shapes on locked layers.
        if (w->apply && (item.flags & kItemOnLockedLayer)) {
            w->warning = true;
            continue;
        }
        const ErrorCode e = ForEachSheetInTreeOf(store, item.sheet, VisitSheet, nullptr, w);
        // kWalkPrune coming back from the tree walk is an ordinary early end. Another code is kept
        // only if the visits have not recorded an error already.
        if (e && e != kWalkPrune && !w->error) w->error = e;
    }
    return w->error ? ReportError(w->error, nullptr, kLine + 1) : 0;
}

// Null for a null document; callers test the result before using it.
BlockRef* StyleStore(DocumentRecord* document) { return document ? DocumentSheetStore(document) : nullptr; }

// --- definitions ---------------------------------------------------------

StyleIdField* BasedOn(StyleRecord* r, int kind) {
    return kind == 0 ? &r->lineBasedOn : kind == 1 ? &r->fillBasedOn : &r->textBasedOn;
}
StyleIncludeField* Include(StyleRecord* r, int kind) {
    return kind == 0 ? &r->includesLine : kind == 1 ? &r->includesFill : &r->includesText;
}
// Indexed by kind, in step with BasedOn and Include. Changing the line and text parts gives 1 | 4
// = 5 in changedParts.
constexpr DWORD kKindBits[3] = {kStyleGroupLine, kStyleGroupFill, kStyleGroupText};

// A change is made without a log of its own: the entry of kind 338 keeps
// the old values, and its replay applies them as a change.
ErrorCode ApplyDefinitionSteps(StyleRecord* record, DocumentRecord* document, UndoLog* log, bool propagate,
                               bool restoring = false);

WORD ReplayStyleDefinition(UndoLog* log, ObjectCursorPair* pair, void*) {
    SheetCursor* c = nullptr;
    StyleRecord r{};
    if (!ReadModelEntry(log, pair, &c, &r)) return ReportError(kErrNullRef, nullptr, kLine + 2);
    // The entry holds a StyleRecord and no document, so the document is found from the store the
    // cursor works on.
    DocumentRecord* document = DocumentOfBlock(c->store);
    const ErrorCode e = ApplyDefinitionSteps(&r, document, nullptr, true);
    // Sent even if the steps failed.
    if (g_services && g_services->FireStyleEvent) g_services->FireStyleEvent(document, r.style, kEventStyleChanged);
    return e ? ReportError(e, nullptr, kLine + 3) : 0;
}

// Works in a fixed order: name, based-on styles, includes, propagation, undo entry. Each step
// notes the old value of what it changes in inverse, which then serves both as the undo entry and
// as the way back after a failure. restoring marks the call that is itself the way back.
ErrorCode ApplyDefinitionSteps(StyleRecord* r, DocumentRecord* document, UndoLog* log, bool propagate, bool restoring) {
    r->changedParts = 0;
    BlockRef* store = StyleStore(document);
    if (!store) return ReportError(kErrNoStyleStore, nullptr, kLine + 4);
    // The ids 65534 and 65535 do not name a sheet. They succeed with nothing done and changedParts
    // 0.
    if (r->style >= kStyleNoChange) return 0;
    // Starts as a copy to carry over the style id, with the field flags cleared. A field is
    // flagged again only when its step runs, so the inverse touches nothing that this call left
    // alone.
    StyleRecord inverse = *r;
    inverse.nameFlags = 0;
    for (int k = 0; k < 3; ++k) BasedOn(&inverse, k)->flags = Include(&inverse, k)->flags = 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, r->style);
    bool renamed = false;
    DWORD changed = 0;
    if (!e && (r->nameFlags & kStyleFieldApply)) {
        // The old name has to be read before the new one is stored, or there would be nothing to
        // go back to.
        char old[sizeof r->name] = {};
        GetSheetName(store, r->style, r->style, old, sizeof old, false, kNameStyleSheet);
        // One byte longer than the field: a name filling its 32 bytes has no terminator of its
        // own, and the 33rd byte supplies it.
        char name[sizeof r->name + 1] = {};
        std::memcpy(name, r->name, sizeof r->name);
        if ((e = StoreSheetName(store, r->style, name, nullptr)) == 0) {
            std::memcpy(inverse.name, old, sizeof inverse.name);
            inverse.nameFlags = kStyleFieldApply;
            r->nameFlags = kStyleFieldApplied;
            renamed = true;
        }
    }
    // Kinds without the apply flag stay at kStyleKeep, so one setter call can change some of the
    // three.
    WORD based[3] = {kStyleKeep, kStyleKeep, kStyleKeep};
    if (!e) e = SeekSheet(&c, r->style);
    if (!e) {
        const SheetRecord* sheet = CursorSheetRecord(&c);
        for (int k = 0; k < 3 && sheet; ++k) {
            StyleIdField* f = BasedOn(r, k);
            if (!(f->flags & kStyleFieldApply)) continue;
            *BasedOn(&inverse, k) = {kStyleFieldApply, StyleWordOf(sheet, k)};
            based[k] = f->style;
            f->flags = kStyleFieldApplied;
            changed |= kKindBits[k];
        }
        if (changed) {
            const BYTE keepOwn = 0;
            e = SetSheetStylesEx(&c, based[0], based[1], based[2], &keepOwn, true, nullptr);
        }
    }
    // The three include cells are written together: a style without its
    // own row includes everything, and a row made for one cell would
    // otherwise take the others away.
    const DWORD before = GetSheetStyleIncludes(store, r->style);
    // The includes were read once, before the first write. Reading them again inside the loop
    // would show the half-written row instead of the old state.
    bool anyInclude = false;
    for (int k = 0; k < 3; ++k) anyInclude = anyInclude || (Include(r, k)->flags & kStyleFieldApply);
    for (int k = 0; k < 3 && !e && anyInclude; ++k) {
        StyleIncludeField* f = Include(r, k);
        const bool apply = (f->flags & kStyleFieldApply) != 0;
        const bool had = (before & kKindBits[k]) != 0;
        if ((e = SeekSheet(&c, r->style)) != 0) break;
        // A cell without the apply flag is written with its old value. For a style without the
        // row, whose parts are all on, turning fill off writes 1, 0, 1 and leaves {0x200, 1} for
        // fill in the inverse.
        if ((e = SetCellValue(&c, kSectionSingleRows, kIncludesRow, static_cast<BYTE>(k), kUnitNone,
                              (apply ? f->value != 0 : had) ? 1 : 0, nullptr)) != 0)
            break;
        // The cell was written only to complete the row, so it counts neither as a change nor as
        // something to undo.
        if (!apply) continue;
        *Include(&inverse, k) = {kStyleFieldApply, had ? DWORD(1) : DWORD(0)};
        f->flags = kStyleFieldApplied;
        changed |= kKindBits[k];
    }
    ReleaseSheetCursor(&c);
    // A rename alone leaves changed at 0 and is not propagated. With fromDialog set, the step is
    // left to the dialog.
    if (!e && changed && propagate && !r->fromDialog)
        e = PropagateStyleChange(document, r->style, changed);
    // Logged last, so that a failure in an earlier step leaves no entry behind. If the append
    // itself fails, the values are restored as for other errors. A rename is logged even though
    // changed is 0.
    if (!e && log && (changed || renamed)) e = AppendModelUndo(log, kUndoStyleDefinition, &inverse, sizeof inverse);
    // The restore call passes restoring, so a failure inside it cannot start another restore and
    // recurse without end. Its result is ignored; the caller gets the first error.
    if (e) {
        // Back to the old values, without a log.
        if ((changed || renamed) && !restoring) ApplyDefinitionSteps(&inverse, document, nullptr, propagate, true);
        r->changedParts = 0;
        return ReportError(e, nullptr, kLine + 5);
    }
    // A successful rename also gives 0 here, so callers must use the return value to detect
    // failure.
    r->changedParts = changed;
    return 0;
}

// 1320's phase 7: the first selected style sheet, else the selection's
// first fill, line or text style.
ErrorCode FillDefineStylesRecord(ActionContext* context, StyleRecord* r) {
    // Clearing the record also sets mode to 0, which is kStyleOpChange.
    std::memset(r, 0, sizeof *r);
    r->size = sizeof *r;
    r->clearLocal = rsvd_appcb.BlastFlag ? 1 : 0;
    BlockRef* selection = ActionSelection(context);
    const std::vector<SelectionTopItem> items = selection ? SelectionTopItems(selection, false) : std::vector<SelectionTopItem>{};
    WORD style = kStyleNoStyle;
    for (const SelectionTopItem& item : items)
        if (item.sheetType == kSheetStyle) {
            style = item.sheet;
            break;
        }
    if (style == kStyleNoStyle && selection) {
        StyleSettingRecord q = InitStyleSettingRecord(kStyleNoStyle, kStyleKinds, 0);
        if (QuerySelectionStyles(selection, &q) == 0)
            for (WORD id : {q.fillStyle, q.lineStyle, q.textStyle})
                if (id != 0 && id < kStyleNoChange) {
                    style = id;
                    break;
                }
    }
    // Tells whether the selection is empty, not whether a style was found. A selected guide, for
    // instance, gives 0 here.
    r->noSelection = items.empty() ? 1 : 0;
    return FillStyleDefinition(context->document, style, r);
}

// Does nothing when the shell has not supplied its services, so the commands also run without
// control bars.
void RefreshBars() {
    const ShellUiServices* ui = ShellUi();
    if (ui && ui->ScheduleControlBarRefresh) ui->ScheduleControlBarRefresh();
}

// Without window services or a command window the kind is 0, which matches neither constant, and
// the command is disabled.
bool InDrawingOrFormgrid(ActionContext* context) {
    const WindowRecordServices* w = WindowRecords();
    const WORD kind = w && w->GetWindowKind && context->commandWindow ? w->GetWindowKind(context->commandWindow) : 0;
    return kind == kDrawingViewKind || kind == kFormgridKind;
}

}  // namespace

// Keeps the pointer and not a copy, so the table must stay alive as long as these commands can
// run.
void RegisterStyleCommandServices(const StyleCommandServices* services) { g_services = services; }

// For style 5 and the line bit the result is line {0x200, 5}, with fill and text {0, 65534}. Style
// 65535 is stored without the apply flag, so such a record is fit for a query but changes nothing
// when applied.
StyleSettingRecord InitStyleSettingRecord(WORD style, DWORD kinds, BYTE option) {
    StyleSettingRecord r{};
    r.size = sizeof r;
    r.lineStyle = r.fillStyle = r.textStyle = kStyleNoChange;
    r.applyOption = option;
    const DWORD bits[3] = {kStyleMaskLine, kStyleMaskFill, kStyleMaskText};
    for (int k = 0; k < 3; ++k)
        if (kinds & bits[k]) {
            *IdOf(&r, k) = style;
            *FlagsOf(&r, k) = style == kStyleNoStyle ? 0 : kStyleFieldApply;
        }
    return r;
}

ErrorCode QuerySelectionStyles(BlockRef* selection, StyleSettingRecord* record) {
    if (!record) return static_cast<ErrorCode>(-1);
    // If the walk meets no styled sheet, the record keeps the ids and flags it came in with.
    StyleWalk w{false, record, nullptr};
    return WalkSelectionForStyles(selection, &w);
}

ErrorCode ApplySelectionStyles(BlockRef* selection, StyleSettingRecord* record, UndoLog* undoLog, bool* warned) {
    // Cleared ahead of the null test, so the caller can read it after an early return too. It is
    // also filled in when the walk ends in an error.
    if (warned) *warned = false;
    if (!record) return static_cast<ErrorCode>(-1);
    StyleWalk w{true, record, undoLog};
    const ErrorCode e = WalkSelectionForStyles(selection, &w);
    if (warned) *warned = w.warning;
    return e;
}

ErrorCode FillStyleDefinition(DocumentRecord* document, WORD style, StyleRecord* r) {
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + 6);
    // Defaults go in before the document is looked at, so the record holds defined values even if
    // a later step fails.
    r->style = style;
    r->nameFlags = kStyleStateOwn;
    std::memset(r->name, 0, sizeof r->name);
    r->textBasedOn = r->lineBasedOn = r->fillBasedOn = {kStyleStateOwn, 0};
    r->includesLine = r->includesFill = r->includesText = {kStyleStateOwn, 1};
    if (style == kStyleNoStyle) return 0;
    BlockRef* store = StyleStore(document);
    if (!store) return ReportError(kErrNoStyleStore, nullptr, kLine + 7);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, style);
    const SheetRecord* sheet = e ? nullptr : CursorSheetRecord(&c);
    if (sheet) {
        r->lineBasedOn.style = sheet->lineStyle;
        r->fillBasedOn.style = sheet->fillStyle;
        r->textBasedOn.style = sheet->textStyle;
        if (sheet->textStyle != sheet->lineStyle || sheet->textStyle != sheet->fillStyle)
            r->textBasedOn.flags |= kStyleFieldMixed;
    }
    ReleaseSheetCursor(&c);
    // sheet is only tested here, not read, as its cursor is released. A successful seek that
    // yields no record is reported as kErrNullRef.
    if (!sheet) return ReportError(e ? e : kErrNullRef, nullptr, kLine + 8);
    char name[64] = {};
    GetSheetName(store, style, style, name, sizeof name, false, kNameStyleSheet);
    // Copies 31 bytes into the zeroed 32-byte field, so the last byte remains the terminator and
    // longer names are cut.
    std::memcpy(r->name, name, sizeof r->name - 1);
    const DWORD includes = GetSheetStyleIncludes(store, style);
    r->includesLine.value = includes & kStyleGroupLine ? 1 : 0;
    r->includesFill.value = includes & kStyleGroupFill ? 1 : 0;
    r->includesText.value = includes & kStyleGroupText ? 1 : 0;
    return 0;
}

// Ignores letter case and returns the first match in the store's sheet order. Sheets whose style
// name cannot be read are passed over; an empty or null name finds nothing.
WORD FindStyleByName(DocumentRecord* document, const char* name) {
    BlockRef* store = StyleStore(document);
    if (!store || !name || !*name) return kStyleNoStyle;
    for (WORD id : SheetsOfStore(store)) {
        char text[64] = {};
        if (GetSheetName(store, id, id, text, sizeof text, false, kNameStyleSheet) == 0 && strcasecmp(text, name) == 0)
            return id;
    }
    return kStyleNoStyle;
}

ErrorCode ApplyStyleDefinition(StyleRecord* record, DocumentRecord* document, UndoLog* undoLog) {
    if (!record) return ReportError(kErrNullPointer, nullptr, kLine + 9);
    return ApplyDefinitionSteps(record, document, undoLog, true);
}

ErrorCode CreateStyleFromDefinition(StyleRecord* r, DocumentRecord* document, UndoLog* undoLog) {
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + 10);
    BlockRef* store = StyleStore(document);
    if (!store) return ReportError(kErrNoStyleStore, nullptr, kLine + 11);
    // Taken before the sheet is created, so a later rollback covers the creation as well as the
    // definition.
    const int mark = UndoMarkOf(undoLog);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = CreateSheet(&c, kSheetStyle, undoLog);
    const WORD id = e ? kStyleNoStyle : c.sheet;
    ReleaseSheetCursor(&c);
    if (e) {
        r->style = kStyleNoStyle;
        return ReportError(e, nullptr, kLine + 12);
    }
    r->style = id;
    // Flags the name, the based-on styles and the includes for applying, whatever the caller had
    // set. The record must therefore hold valid values in these fields.
    r->nameFlags = kStyleFieldApply;
    for (int k = 0; k < 3; ++k) BasedOn(r, k)->flags = Include(r, k)->flags = kStyleFieldApply;
    // Not propagated, because a sheet created a moment ago has no shapes using it yet.
    e = ApplyDefinitionSteps(r, document, undoLog, false);
    if (e) {
        InitSheetCursor(&c, store, 0);
        if (undoLog) RollBackToMark(undoLog, mark, &c);
        // Without a log there was no rollback, and the sheet has to be deleted here. With one, the
        // seek tells whether the rollback has already removed it.
        if (SeekSheet(&c, id) == 0) DeleteSheet(&c, id, nullptr);
        ReleaseSheetCursor(&c);
        r->style = kStyleNoStyle;
        return ReportError(e, nullptr, kLine + 13);
    }
    if (g_services && g_services->FireStyleEvent) g_services->FireStyleEvent(document, id, kEventStyleAdded);
    return 0;
}

ErrorCode DeleteStyleFromDefinition(StyleRecord* r, DocumentRecord* document, UndoLog* undoLog) {
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + 14);
    if (r->style >= kStyleNoChange) return 0;
    BlockRef* store = StyleStore(document);
    if (!store) return ReportError(kErrNoStyleStore, nullptr, kLine + 15);
    const WORD id = r->style;
    // A local copy, because the callee takes the option by pointer and the record should keep its
    // own value.
    BYTE option = r->clearLocal;
    // Must come before the deletion: users of the style are first moved to the styles it is based
    // on, kind by kind, so they do not refer to a sheet that is gone.
    ErrorCode e = ReplaceStyleEverywhere(document, id, r->lineBasedOn.style, r->fillBasedOn.style, r->textBasedOn.style,
                                         &option, undoLog);
    if (e) return ReportError(e, nullptr, kLine + 16);
    // Sent while the sheet still exists, so a receiver can still look up its name or cells.
    if (g_services && g_services->FireStyleEvent) g_services->FireStyleEvent(document, id, kEventStyleDeleted);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    e = DeleteSheet(&c, id, undoLog);
    ReleaseSheetCursor(&c);
    if (e) return ReportError(e, nullptr, kLine + 17);
    if (g_services && g_services->GetDefaultStyles && g_services->SetDefaultStyles) {
        WORD text = kStyleNoStyle, line = kStyleNoStyle, fill = kStyleNoStyle;
        g_services->GetDefaultStyles(document, &text, &line, &fill);
        const WORD t = text == id ? WORD(r->textBasedOn.style) : kStyleNoStyle;
        const WORD l = line == id ? WORD(r->lineBasedOn.style) : kStyleNoStyle;
        const WORD f = fill == id ? WORD(r->fillBasedOn.style) : kStyleNoStyle;
        if (t != kStyleNoStyle || l != kStyleNoStyle || f != kStyleNoStyle) g_services->SetDefaultStyles(document, t, l, f);
    }
    return 0;
}

WORD OnSetStyleCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + 18);
    auto* record = static_cast<StyleSettingRecord*>(parameter);
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    ErrorCode e = 0;
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, InDrawingOrFormgrid(context)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(StyleSettingRecord), kPropRepeatable); return 0;
    case kPhaseOperand: return record ? QuerySelectionStyles(selection, record) : 0;
    // Mark 0 takes back the entire undo unit, whereas a failed run below goes back only to its own
    // starting mark.
    case kPhaseUndo: RollBackSelectionAction(context, 0); break;
    case kPhaseDo:
    case kPhaseRedo: {
        if (!record || !h || !h->topItems) {
            context->resultFlags |= kResultNothingDone;
            return 0;
        }
        bool warned = false;
        // Entries already in the unit when the command starts lie before this mark and survive a
        // rollback after failure.
        const int mark = UndoMarkOf(context->undoUnit);
        e = ApplySelectionStyles(selection, record, context->undoUnit, &warned);
        if (e) RollBackSelectionAction(context, mark);
        // Posted after the walk, so several locked shapes produce one message, and it appears even
        // if the walk failed later on.
        if (warned) PostLockedShapesWarning();
        break;
    }
    default: return 0;
    }
    RefreshBars();
    return e ? ReportError(e, nullptr, kLine + 19) : 0;
}

WORD OnSetStyleByNameCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + 20);
    auto* r = static_cast<StyleNameRecord*>(parameter);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, InDrawingOrFormgrid(context)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(StyleNameRecord), kPropRepeatable); return 0;
    // The record is not needed for undo, so null is passed on.
    case kPhaseUndo: return OnSetStyleCommand(context, nullptr);
    case kPhaseDo:
    case kPhaseRedo:
    case kPhaseOperand: break;
    default: return 0;
    }
    if (!r) return ReportError(kErrNullPointer, nullptr, kLine + 21);
    DWORD kinds = r->kinds & kStyleKinds;
    if (context->phase == kPhaseOperand) {
        // The phase in the context is still kPhaseOperand, so the handler called next queries the
        // selection into q.
        StyleSettingRecord q = InitStyleSettingRecord(kStyleNoStyle, kStyleKinds, r->option);
        const WORD e = OnSetStyleCommand(context, &q);
        if (e) return e;
        r->size = sizeof *r;
        r->kinds = kinds;
        r->option = q.applyOption;
        std::memset(r->name, 0, sizeof r->name);
        r->flags = 0;
        const int order[3] = {1, 0, 2};  // fill, line, text
        for (int k : order) {
            // The first requested kind in this order decides both name and flags. A request for
            // line and text reports line alone, even if line has no style and its name stays
            // empty.
            if (!(kinds & (kStyleKindLine << k))) continue;
            r->flags = *FlagsOf(&q, k);
            BlockRef* store = StyleStore(context->document);
            char name[64] = {};
            if (store && *IdOf(&q, k) < kStyleNoChange)
                GetSheetName(store, *IdOf(&q, k), *IdOf(&q, k), name, sizeof name, false, kNameStyleSheet);
            std::memcpy(r->name, name, sizeof r->name - 1);
            break;
        }
        return 0;
    }
    char name[sizeof r->name + 1] = {};
    std::memcpy(name, r->name, sizeof r->name);
    const WORD id = FindStyleByName(context->document, name);
    // An unknown name ends the command here, before a shape is touched.
    if (id == kStyleNoStyle) return ReportError(kErrNoSuchStyle, nullptr, kLine + 22);
    BlockRef* store = StyleStore(context->document);
    const DWORD includes = store ? GetSheetStyleIncludes(store, id) : 0;
    // Drops the kinds the style does not include: a request for line, fill and text from a style
    // without fill becomes line and text. This relies on the include bits and the kind bits having
    // the same layout.
    kinds &= includes & kStyleKinds;
    // Nothing left to apply counts as success, not as an error.
    if (!kinds) return 0;
    StyleSettingRecord set = InitStyleSettingRecord(id, kinds, r->option);
    return OnSetStyleCommand(context, &set);
}

WORD OnDefineStylesCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + 23);
    auto* r = static_cast<StyleRecord*>(parameter);
    ErrorCode e = 0;
    switch (context->phase) {
    case kPhaseEnable: {
        // A missing service counts as not locked, which leaves the command enabled.
        const bool locked = g_services && g_services->IsStyleDefinitionLocked &&
                            g_services->IsStyleDefinitionLocked(context->document);
        SetCommandEnabled(parameter, !locked);
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(StyleRecord), kPropRepeatable); return 0;
    case kPhaseOperand: return r ? FillDefineStylesRecord(context, r) : ReportError(kErrNullPointer, nullptr, kLine + 24);
    case kPhaseUndo:
        if (BlockRef* store = StyleStore(context->document); store && context->undoUnit) {
            SheetCursor c;
            InitSheetCursor(&c, store, 0);
            // Goes back to the start of the unit. Entries of kind 338 in it are handled by
            // ReplayStyleDefinition, which restores the old definition and sends the change event.
            RollBackToMark(context->undoUnit, 0, &c);
            ReleaseSheetCursor(&c);
        }
        break;
    case kPhaseDo:
        // A repeat succeeds without touching a style.
        if (context->source == kSourceRepeat) return 0;
        if (!r) return ReportError(kErrNullPointer, nullptr, kLine + 25);
        // Done before the operation, so the document is marked even if the operation then fails.
        if (const DocumentServices* d = Documents(); d && d->MarkDocumentDirty) d->MarkDocumentDirty(context->document);
        if (r->mode == kStyleOpCreate) {
            e = CreateStyleFromDefinition(r, context->document, context->undoUnit);
        } else if (r->mode == kStyleOpDelete) {
            e = DeleteStyleFromDefinition(r, context->document, context->undoUnit);
        } else {
            e = ApplyStyleDefinition(r, context->document, context->undoUnit);
            // The create and delete functions send their own events. ApplyStyleDefinition sends
            // none, so the event for a change is sent here.
            if (!e && g_services && g_services->FireStyleEvent)
                g_services->FireStyleEvent(context->document, r->style, kEventStyleChanged);
        }
        break;
    default: return 0;
    }
    RefreshBars();
    // Passed on without another ReportError, because the functions called above have already
    // reported it.
    return static_cast<WORD>(e);
}

void RegisterStyleCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdDefineStyle, &OnDefineStylesCommand},
        {kCmdApplyStyles, &OnSetStyleCommand},
        {kCmdApplyStyleByName, &OnSetStyleByNameCommand},
    };
    RegisterCommandTable(kRecords, static_cast<int>(sizeof kRecords / sizeof kRecords[0]));
    // Entry 338 written by ApplyDefinitionSteps can be replayed only once this handler is in
    // place.
    SetUndoEntryHandler(kUndoStyleDefinition, ReplayStyleDefinition);
}
