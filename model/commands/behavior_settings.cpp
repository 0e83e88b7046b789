#include "model/commands/behavior_settings.h"

#include <cstring>
#include <vector>

#include "core/base/service_tables.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/change_notices.h"
#include "model/structure/model_undo.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 29600;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kMiscRow = 17;
constexpr WORD kEndpointsRow = 4;
// The record's flags in order, as cells of row 17.
constexpr BYTE kFlagCells[5] = {0, 2, 3, 1, 4};
constexpr WORD kResizeModeMask = 3, kResizeGroupDefault = 4;

const BehaviorServices* g_services = nullptr;

bool IsOneD(const SelectionTopItem& i) { return !(i.kindCode & 1); }

ErrorCode Convert(SheetCursor* c, bool toOneD, UndoLog* log) {
    auto fn = !g_services ? nullptr : toOneD ? g_services->MakeOneDimensional : g_services->MakeTwoDimensional;
    if (!fn) return kErrNullRef;
    const ErrorCode e = fn(c, log);
    return e == 1 ? 0 : e;  // 1: it already was
}

// Places the shape again with its current values so that its group-relative
// formulas follow a new resize mode.
ErrorCode PlaceAgain(SheetCursor* c, bool oneD, UndoLog* log) {
    GlueList glue{};
    ErrorCode e = GetShapeGlueFlags(c, &glue);
    if (e) return e;
    if (oneD)
        return SetShapeEndpoints(c, ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginX),
                                 ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginY),
                                 ReadCellNumber(c, kS1, kEndpointsRow, kCellEndX),
                                 ReadCellNumber(c, kS1, kEndpointsRow, kCellEndY), &glue, log);
    ShapeXForm x{};
    if ((e = GetShapeXForm(c, &x)) != 0) return e;
    return SetShapePlacement(c, x.pinX, x.pinY, x.width, x.height, x.locPinX, x.locPinY, x.angle, &glue, log);
}

ErrorCode ApplyToItem(SheetCursor* c, const SelectionTopItem& item, const BehaviorParams& r, UndoLog* log) {
    const WORD sheet = item.sheet;
    ErrorCode e = SeekSheet(c, sheet);
    if (e) return e;
    bool changed = false;
    const bool resizeChanged = (r.resizeState | r.groupDefaultState) & kBehaviorChanged;
    if (resizeChanged && !IsCellGuarded(c, kS1, kTransformRow, kCellResizeMode)) {
        const WORD mode = WORD((r.resize & kResizeModeMask) | (r.groupDefault ? kResizeGroupDefault : 0));
        if ((e = SetCellInteger(c, kS1, kTransformRow, kCellResizeMode, mode, log)) != 0) return e;
        changed = true;
    }
    bool otherChanged = false;
    for (int i = 0; i < 5 && !e; ++i) {
        if (!(r.flags[i].state & kBehaviorChanged)) continue;
        if ((e = SeekSheet(c, sheet)) == 0) e = SetCellBoolean(c, kS1, kMiscRow, kFlagCells[i], r.flags[i].value != 0, log);
        changed = otherChanged = true;
    }
    if (!e && (r.interactionState & kBehaviorChanged)) {
        const bool toOneD = r.interaction == 1;
        const bool convert = toOneD ? !IsOneD(item) && item.sheetType != kSheetForeign : IsOneD(item);
        if (convert && (e = SeekSheet(c, sheet)) == 0) {
            e = Convert(c, toOneD, log);
            changed = otherChanged = true;
        }
    }
    if (!e && resizeChanged && !otherChanged && (e = SeekSheet(c, sheet)) == 0) e = PlaceAgain(c, IsOneD(item), log);
    if (!e && changed) e = NotifyChange(kChangeCell, c->store, item.sheetType, sheet, 0);
    return e;
}

}  // namespace

void RegisterBehaviorServices(const BehaviorServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(BehaviorServices, g_services);

ErrorCode ReadBehaviorSettings(ActionContext* context, BehaviorParams* record) {
    if (!record) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    std::memset(record, 0, sizeof *record);
    record->size = kBehaviorParamsSize;
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    const std::vector<SelectionTopItem> items = SelectionTopItems(selection, false);
    if (!store || items.empty()) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // Settings in order: resize, group default, interaction, the five flags.
    constexpr int kSettings = 8;
    DWORD value[kSettings] = {};
    WORD state[kSettings] = {};
    bool first = true, allForeign = true;
    ErrorCode e = 0;
    for (const SelectionTopItem& item : items) {
        if ((e = SeekSheet(&c, item.sheet)) != 0) break;
        allForeign = allForeign && item.sheetType == kSheetForeign;
        const WORD mode = static_cast<WORD>(ReadCellNumber(&c, kS1, kTransformRow, kCellResizeMode));
        DWORD read[kSettings] = {DWORD(mode & kResizeModeMask), DWORD((mode & kResizeGroupDefault) ? 1 : 0),
                                 DWORD(IsOneD(item) ? 1 : 0)};
        for (int i = 0; i < 5; ++i) read[3 + i] = ReadCellNumber(&c, kS1, kMiscRow, kFlagCells[i]) != 0 ? 1 : 0;
        for (int i = 0; i < kSettings; ++i) {
            if (first) value[i] = read[i];
            else if (value[i] != read[i]) state[i] |= kBehaviorMixed;
        }
        first = false;
    }
    ReleaseSheetCursor(&c);
    record->resize = BYTE(value[0]);
    record->resizeState = state[0];
    record->groupDefault = BYTE(value[1]);
    record->groupDefaultState = state[1];
    record->interaction = value[2];
    record->interactionState = state[2];
    for (int i = 0; i < 5; ++i) {
        record->flags[i].value = value[3 + i];
        record->flags[i].state = state[3 + i];
    }
    record->noLine = allForeign ? 1 : 0;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode ApplyBehaviorSettings(ActionContext* context, const BehaviorParams* record) {
    if (!record) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    BlockRef* selection = ActionSelection(context);
    BlockRef* store = SelectionStore(selection);
    if (!store) return 0;
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& item : SelectionTopItems(selection, false))
        if ((e = ApplyToItem(&c, item, *record, log)) != 0) break;
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD BehaviorSettingsCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseEnable: {
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        SetCommandEnabled(parameter, h && (h->topShapes || h->topForeign || h->topPlainGroups || h->topOpenedGroups));
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, kBehaviorParamsSize, 0); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand: {
        BehaviorParams record;
        const ErrorCode e = ReadBehaviorSettings(context, &record);
        if (!e && parameter) std::memcpy(parameter, &record, sizeof record);
        return e;
    }
    case kPhaseDo:
    case kPhaseRedo: {
        WORD size = 0;
        if (parameter) std::memcpy(&size, parameter, sizeof size);
        if (size < kBehaviorParamsSize) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        BehaviorParams record;
        std::memcpy(&record, parameter, sizeof record);
        return ApplyBehaviorSettings(context, &record);
    }
    default: return 0;
    }
}
