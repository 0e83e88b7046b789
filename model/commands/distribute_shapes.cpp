/*
 * Spaces the selected shapes and guides evenly along one axis, by their edges, their centres or
 * the gaps between them. DistributeShapes collects the eligible items in order of position,
 * computes their moves, optionally creates guides, and then moves each item by the routine for its
 * kind. These steps share one Run, whose cursor is moved by the helpers, so code that reads or
 * writes cells seeks its sheet first. A failure at any step rolls the log back to where the call
 * began. The snap part builders and CreateGuide are usable outside the distribution too.
 */
#include "model/commands/distribute_shapes.h"

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/glue/shape_ends.h"
#include "model/masters/master_services.h"
#include "model/services/drawn_extent_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"
#include "text/value_format.h"

namespace {

constexpr SHORT kLine = 29800;
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kGuideRow = 7, kEndpointsRow = 4;
constexpr BYTE kCellGuidePosX = 0, kCellGuidePosY = 1, kCellGuideFlags = 2;
constexpr WORD kGuideHasX = 0x400, kGuideHasY = 0x800;
constexpr double kTiny = 1e-9;
constexpr WORD kFactorDigits = 8;


// A shape or guide taking part. low, high and reference are coordinates along the distribution
// axis and are updated when the move is computed; one of moveX and moveY stays zero. guide is
// kNoSheetId until GuideOf fills it in.
struct Item {
    WORD sheet;
    WORD kind;
    WORD sheetType;
    WORD guide;
    double low, high, reference;
    double moveX, moveY;
};

// What the steps of one distribution share. alongX is derived from the mode, and log receives the
// changes so that a failure can be rolled back.
struct Run {
    BlockRef* store;
    WORD page;
    UndoLog* log;
    DWORD createGuides;
    WORD mode;
    bool alongX;
    SheetCursor* cursor;
};

bool IsGuide(WORD kind) { return kind >= kGuidePoint && kind <= kGuideVertical; }
// The even kinds from 4 to 14.
bool IsOneD(WORD kind) { return kind >= 4 && kind <= 14 && !(kind & 1); }

// The coordinate to be spaced evenly. The centre modes and the equal gap modes fall to the
// default, the midpoint.
double ReferenceOf(WORD mode, double low, double high) {
    switch (mode) {
    case kDistributeLeft:
    case kDistributeBottom: return low;
    case kDistributeRight:
    case kDistributeTop: return high;
    default: return (low + high) / 2;
    }
}

std::string Unsigned(WORD v) { return std::to_string(v); }
std::string Number(double v) {
    char text[kValueTextMax];
    *FormatNumber(v, text, kFactorDigits, 0) = 0;
    return text;
}

// A one-dimensional shape takes part only when all its glue holds it along
// the other axis.
bool EndsFreeAlong(BlockRef* store, WORD sheet, bool alongX, ErrorCode* e) {
    // Along X, glue to a horizontal position is tolerated and other glue disqualifies the shape;
    // an unglued shape qualifies. A false result can also mean a failed read, so the caller must
    // look at *e first.
    GlueList glue{};
    if ((*e = GetSheetGlueFlags(store, sheet, &glue)) != 0) return false;
    for (WORD i = 0; i < glue.count && i < kMaxGlueRecords; ++i)
        if (glue.records[i].kind != (alongX ? kGlueToGuideY : kGlueToGuideX)) return false;
    return true;
}

// Gathers the items that can move along the axis, sorted by reference. ComputeMoves relies on this
// order, because it takes the first and last items as the fixed ends.
ErrorCode Collect(Run& run, BlockRef* selection, WORD phase, std::vector<Item>* items) {
    bool protectedSeen = false;
    ErrorCode e = 0;
    for (const SelectionTopItem& s : SelectionTopItems(selection, false)) {
        if (s.flags & (kItemOpenedGroup | kItemInside)) continue;
        // A shape on a locked layer is left out without stopping the others, and the warning is
        // posted once after the loop.
        if (s.flags & kItemOnLockedLayer) {
            protectedSeen = true;
            continue;
        }
        // A horizontal guide has no X position to distribute, and a vertical one has no Y
        // position.
        if (s.kindCode == (run.alongX ? kGuideHorizontal : kGuideVertical)) continue;
        Item it{s.sheet, s.kindCode, s.sheetType, kNoSheetId, 0, 0, 0, 0, 0};
        if (IsOneD(s.kindCode)) {
            const bool taken = EndsFreeAlong(run.store, s.sheet, run.alongX, &e);
            if (e) break;
            if (!taken) continue;
            if ((e = SeekSheet(run.cursor, s.sheet)) != 0) break;
            const double b = ReadCellNumber(run.cursor, kS1, kEndpointsRow, run.alongX ? kCellBeginX : kCellBeginY);
            const double en = ReadCellNumber(run.cursor, kS1, kEndpointsRow, run.alongX ? kCellEndX : kCellEndY);
            // A line may be drawn in either direction, so its begin can be the larger coordinate.
            it.low = std::fmin(b, en);
            it.high = std::fmax(b, en);
        } else {
            const DrawnExtentServices* measure = DrawnExtents();
            if (!measure || !measure->GetShapeExtents) {
                e = kErrNullRef;
                break;
            }
            double left = 0, bottom = 0, right = 0, top = 0;
            if ((e = measure->GetShapeExtents(run.store, run.page, s.sheet, &left, &bottom, &right, &top)) != 0) break;
            it.low = run.alongX ? left : bottom;
            it.high = run.alongX ? right : top;
        }
        it.reference = ReferenceOf(run.mode, it.low, it.high);
        // The item goes after those with an equal reference, so items at the same place keep their
        // selection order.
        auto at = items->begin();
        while (at != items->end() && at->reference <= it.reference) ++at;
        items->insert(at, it);
    }
    // The warning belongs to the first run; a redo skips the same shapes silently.
    if (!e && protectedSeen && phase == kPhaseDo) PostLockedShapesWarning();
    return e;
}

// Turns the sorted positions into moves along the axis. It needs at least two items because it
// divides by n - 1; its caller makes sure of three.
void ComputeMoves(const Run& run, std::vector<Item>& items) {
    const size_t n = items.size();
    const bool gaps = run.mode == kDistributeHorizontal || run.mode == kDistributeVertical;
    double gap = 0, step = 0;
    if (gaps) {
        double sum = 0;
        for (const Item& i : items) sum += i.high - i.low;
        // Spans 0 to 2, 3 to 4 and 9 to 10 cover 10 with 4 occupied, so the gap is 6 / 2 = 3 and
        // the middle shape moves by 2 to 5. If the shapes are wider than the whole span the gap is
        // negative and they overlap evenly.
        gap = ((items.back().high - items.front().low) - sum) / double(n - 1);
    } else {
        // References 0, 1 and 10 give a step of 5, which moves the middle item by 4.
        step = (items.back().reference - items.front().reference) / double(n - 1);
    }
    // The first item stays put. Each later one is placed against its predecessor's new position,
    // so the order of the loop matters, and the last ends where it was, up to rounding.
    for (size_t i = 1; i < n; ++i) {
        Item& it = items[i];
        const double move = gaps ? items[i - 1].high + gap - it.low : items[i - 1].reference + step - it.reference;
        (run.alongX ? it.moveX : it.moveY) = move;
        // The stored positions must follow the move: the next item is measured from them, and
        // guides are created at the new reference.
        it.low += move;
        it.high += move;
        it.reference += move;
    }
}

// A selected guide serves as its own guide. For a shape a new one is made across the axis;
// reference is passed as both coordinates, and CreateGuide uses the one that suits the kind.
ErrorCode GuideOf(Run& run, Item& it) {
    if (IsGuide(it.kind)) {
        it.guide = it.sheet;
        return 0;
    }
    return CreateGuide(run.cursor, run.page, run.alongX ? kGuideVertical : kGuideHorizontal, it.reference,
                       it.reference, run.log, &it.guide);
}

// Ties the guides between the ends to the outer two by formula, so they are no longer placed by a
// plain number. The outer guides come first because those formulas contain their sheet ids.
ErrorCode BindGuides(Run& run, std::vector<Item>& items) {
    Item& first = items.front();
    Item& last = items.back();
    ErrorCode e = GuideOf(run, first);
    if (!e) e = GuideOf(run, last);
    const double span = last.reference - first.reference;
    for (size_t i = 1; i + 1 < items.size() && !e; ++i) {
        Item& it = items[i];
        if ((e = GuideOf(run, it)) != 0) break;
        // The guide's share of the way between the outer guides: a reference of 5 between 0 and 10
        // gives 0.5. When the outer guides coincide the factor is 0, which avoids dividing by
        // nearly nothing.
        const double factor = std::fabs(span) <= kTiny ? 0 : (it.reference - first.reference) / span;
        // Needed above all for a selected guide, since GuideOf returns its id without moving the
        // cursor.
        if ((e = SeekSheet(run.cursor, it.guide)) != 0) break;
        e = SetCellFormulaFromString(run.cursor, kS1, kGuideRow, run.alongX ? kCellGuidePosX : kCellGuidePosY,
                                     run.alongX ? kIdsGuideBetweenX : kIdsGuideBetweenY,
                                     {Unsigned(first.guide).c_str(), Unsigned(last.guide).c_str(),
                                      Unsigned(first.guide).c_str(), Number(factor).c_str()},
                                     run.log);
        if (!e) e = NotifyChange(kChangeCell, run.store, kSheetGuide, it.guide, 0);
        if (!e && (e = SeekSheet(run.cursor, it.guide)) == 0) {
            // The guide's lock is set for the axis that its formula now controls.
            const WORD lock = run.alongX ? kLockMoveX : kLockMoveY;
            e = SetLockCells(run.cursor, lock, lock, run.log);
        }
    }
    return e;
}

// Moves the begin and then the end of a one-dimensional shape. The glue list is read before either
// end moves and serves both.
ErrorCode MoveOneDShape(Run& run, const Item& it) {
    GlueList glue{};
    ErrorCode e = GetSheetGlueFlags(run.store, it.sheet, &glue);
    for (int begin = 1; begin >= 0 && !e; --begin) {
        if ((e = SeekSheet(run.cursor, it.sheet)) != 0) break;
        const BYTE cx = begin ? kCellBeginX : kCellEndX, cy = begin ? kCellBeginY : kCellEndY;
        // The end's target position. The move is zero on the other axis, so that coordinate keeps
        // its present value.
        const double x = ReadCellNumber(run.cursor, kS1, kEndpointsRow, cx) + it.moveX;
        const double y = ReadCellNumber(run.cursor, kS1, kEndpointsRow, cy) + it.moveY;
        // How far the moved end lies from the item's reference, which was moved by the same
        // amount. For a line from 2 to 6 distributed by its left edge, the begin has offset 0 and
        // the end 4.
        const double offset = (run.alongX ? x : y) - it.reference;
        // An end away from its guide cannot be glued to it, so it gets a formula with the guide
        // and the offset, and is then locked. An end on the guide falls through and is glued by
        // the snap below.
        if (run.createGuides && std::fabs(offset) > kTiny) {
            e = SetCellFormulaFromString(run.cursor, kS1, kEndpointsRow, run.alongX ? cx : cy,
                                         run.alongX ? kIdsEndOnGuideX : kIdsEndOnGuideY,
                                         {Unsigned(it.guide).c_str(), Number(offset).c_str()}, run.log);
            if (!e) e = NotifyChange(kChangeCell, run.store, it.sheetType, it.sheet, 0);
            if (!e && (e = SeekSheet(run.cursor, it.sheet)) == 0) {
                const WORD lock = begin ? kLockBegin : kLockEnd;
                e = SetLockCells(run.cursor, lock, lock, run.log);
            }
            continue;
        }
        // The other axis keeps the end's glue along it.
        const DWORD otherPart = run.alongX ? (begin ? kGlueBeginY : kGlueEndY) : (begin ? kGlueBeginX : kGlueEndX);
        const GlueRecord* kept = FindGluePart(glue, otherPart, otherPart);
        const double other = run.alongX ? y : x;
        // Without created guides the item's guide is kNoSheetId and the end is left free along the
        // axis.
        const SnapPart axis = it.guide != kNoSheetId ? GuidePart(it.guide, run.alongX, run.alongX ? x : y,
                                                                 it.reference, 0)
                                                     : FreePart(run.alongX ? x : y);
        const SnapPart rest = kept ? KeptPart(*kept, other, other) : FreePart(other);
        const SnapResult snap = run.alongX ? SnapResult{{axis, rest}} : SnapResult{{rest, axis}};
        e = MoveShapeEnd(run.cursor, begin, snap, run.log);
    }
    return e;
}

// The part of a two-dimensional shape to glue to the guide, matching the edge or centre that
// ReferenceOf measured. Modes below kDistributeVertical work along X, hence the centre there and
// the middle otherwise.
DWORD GluePartOfMode(WORD mode) {
    switch (mode) {
    case kDistributeLeft: return kGlueLeft;
    case kDistributeRight: return kGlueRight;
    case kDistributeTop: return kGlueTop;
    case kDistributeBottom: return kGlueBottom;
    default: return mode < kDistributeVertical ? kGlueCenter : kGlueMiddle;
    }
}

ErrorCode MoveTwoDShape(Run& run, const Item& it) {
    GlueList glue{};
    ErrorCode e = GetSheetGlueFlags(run.store, it.sheet, &glue);
    if (!e) e = SeekSheet(run.cursor, it.sheet);
    if (e) return e;
    // The shape is moved through its pin, so the move computed from its drawn extents is added to
    // the pin's coordinates.
    const double x = ReadCellNumber(run.cursor, kS1, kTransformRow, kCellPinX) + it.moveX;
    const double y = ReadCellNumber(run.cursor, kS1, kTransformRow, kCellPinY) + it.moveY;
    const double along = run.alongX ? x : y, other = run.alongX ? y : x;
    const SnapPart axis = it.guide != kNoSheetId
                              ? GuidePart(it.guide, run.alongX, along, it.reference, GluePartOfMode(run.mode))
                              : FreePart(along);
    // Glue on the other axis is looked up and handed back in the snap, so that moving along one
    // axis does not drop it. Its reference is the pin less the offset stored in the record.
    const GlueRecord* kept = run.alongX ? FindGluePart(glue, kGlueBottom, kGlueTop) : FindGluePart(glue, kGlueLeft, kGlueRight);
    const SnapPart rest = kept ? KeptPart(*kept, other, other - kept->offset) : FreePart(other);
    return MoveShapeBySnap(run.cursor, run.alongX ? SnapResult{{axis, rest}} : SnapResult{{rest, axis}}, run.log);
}

ErrorCode MoveGuide(Run& run, const Item& it) {
    // With guides requested the middle ones already have their position from BindGuides, and the
    // outer two stay where they are.
    if (run.createGuides) return 0;
    ErrorCode e = SeekSheet(run.cursor, it.sheet);
    if (e) return e;
    const WORD flags = static_cast<WORD>(ReadCellNumber(run.cursor, kS1, kGuideRow, kCellGuideFlags));
    // A guide is moved on the axes its flags say it has; a guide point has both. Moves up to 1e-9
    // are taken as rounding and leave the cell alone.
    if ((flags & kGuideHasX) && std::fabs(it.moveX) > kTiny)
        e = SetHorizontalCell(run.cursor, kS1, kGuideRow, kCellGuidePosX,
                              ReadCellNumber(run.cursor, kS1, kGuideRow, kCellGuidePosX) + it.moveX, run.log);
    if (!e && (flags & kGuideHasY) && std::fabs(it.moveY) > kTiny && (e = SeekSheet(run.cursor, it.sheet)) == 0)
        e = SetVerticalCell(run.cursor, kS1, kGuideRow, kCellGuidePosY,
                            ReadCellNumber(run.cursor, kS1, kGuideRow, kCellGuidePosY) + it.moveY, run.log);
    return e;
}

}  // namespace

// A coordinate bound to nothing: the target fields hold the none values and the reference is the
// coordinate itself.
SnapPart FreePart(double at) { return SnapPart{at, kSnapFree, kNoSheetId, kNoRow, kNoSection, kNoCell, at, 0}; }
// Glue to a guide's position cell. at is where the shape's point goes and reference is where the
// guide lies; they differ when the point is not the part being glued. extra names that part, or is
// 0 for the end of a line.
SnapPart GuidePart(WORD guide, bool alongX, double at, double reference, DWORD extra) {
    return SnapPart{at, kSnapGuide, guide, kGuideRow, kS1, alongX ? kCellGuidePosX : kCellGuidePosY, reference, extra};
}
// The glue a record holds, as a snap part at the coordinate.
SnapPart KeptPart(const GlueRecord& r, double at, double reference) {
    // A record that is glued neither to a guide nor to a point is treated as glue to a shape.
    const WORD kind = r.kind == kGlueToGuideX || r.kind == kGlueToGuideY ? kSnapGuide
                      : r.kind == kGlueToPoint                          ? kSnapConnection
                                                                        : kSnapShape;
    return SnapPart{at, kind, r.target.sheet, r.target.row, r.target.section, r.target.cell, reference, r.part};
}

// Counts the selection's top items from its header without looking at locks or glue. Collect may
// still leave some out, so an enabled command can end up moving nothing.
WORD CanDistribute(BlockRef* selection) {
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return 0;
    const int count = h->topShapes + h->topGuides + h->topForeign + h->topPlainGroups;
    return count >= 3 ? kStateEnabled : 0;
}

// The mode is the command's distance from the first distribute command; a command outside that
// range gets mode 0.
void DistributeParamsForCommand(WORD command, DistributeParams* record) {
    if (!record) return;
    record->size = sizeof *record;
    record->createGuides = 0;
    record->mode = command >= kCmdDistributeFirst && command <= kCmdDistributeLast ? WORD(command - kCmdDistributeFirst)
                                                                                   : 0;
}

// Creates a guide sheet, gives it its position and adds it to the page. *out is kNoSheetId until
// everything has succeeded, and the cursor is then left on the guide. On failure nothing is rolled
// back here: the log's entries are the caller's to undo.
ErrorCode CreateGuide(SheetCursor* cursor, WORD page, WORD kind, double x, double y, UndoLog* undoLog, WORD* out,
                      WORD position, DWORD noticeBits) {
    if (!cursor || !out) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    *out = kNoSheetId;
    if (kind != kGuidePoint && kind != kGuideHorizontal && kind != kGuideVertical)
        return ReportError(kErrNoSuchGuideKind, nullptr, kLine + __LINE__);
    BlockRef* store = cursor->store;
    // Names the position cells the guide uses: a horizontal guide has a Y, a vertical one an X, a
    // point both. The same bits decide below which coordinates are written.
    const WORD flags = kind == kGuidePoint ? (kGuideHasX | kGuideHasY) : kind == kGuideHorizontal ? kGuideHasY : kGuideHasX;
    WORD guide = kNoSheetId;
    ErrorCode e = 0;
    {
        // Holds back automation events until this block ends, so the notice of the added shape is
        // fired after the guide has been completed.
        AutomationEventsSuspended quiet;
        e = CreateSheet(cursor, kSheetGuide, undoLog);
        guide = cursor->sheet;
        WORD rowPosition = kGuideRow, entry = 0;
        const WORD rowType = LocateRowBlock(nullptr, kS1, kGuideRow, &rowPosition, &entry);
        // The row and its cells are written without a log; the sheet's creation and its place in
        // the group are logged.
        if (!e) e = EnsureSingleRow(cursor, kGuideRow, rowType, nullptr);
        if (!e) e = SetCellInteger(cursor, kS1, kGuideRow, kCellGuideFlags, flags, nullptr);
        if (!e && (flags & kGuideHasX)) e = SetHorizontalCell(cursor, kS1, kGuideRow, kCellGuidePosX, x, nullptr);
        if (!e && (flags & kGuideHasY) && (e = SeekSheet(cursor, guide)) == 0)
            e = SetVerticalCell(cursor, kS1, kGuideRow, kCellGuidePosY, y, nullptr);
        if (!e) e = AddSheetToGroup(store, page, guide, position, undoLog);
        if (!e) e = NotifyChange(kChangeSheetCreated, store, kSheetGuide, guide, noticeBits);
    }
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    FireShapeAdded(store, guide);
    *out = guide;
    return SeekSheet(cursor, guide);
}

// Runs the whole distribution. A missing store or selection, or fewer than three eligible items,
// changes nothing and returns 0.
ErrorCode DistributeShapes(BlockRef* store, BlockRef* selection, UndoLog* undoLog, WORD phase, DWORD createGuides,
                           WORD mode) {
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!store || !h) return 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // The mode is cut to its low three bits, and the values below kDistributeVertical run along X.
    Run run{store, h->pageSheet, undoLog, createGuides, WORD(mode & 7), (mode & 7) < kDistributeVertical, &c};
    // The log may already hold entries from before this call; the mark keeps a rollback from
    // reaching them.
    const int mark = UndoMarkOf(undoLog);
    std::vector<Item> items;
    ErrorCode e = Collect(run, selection, phase, &items);
    if (!e && items.size() >= 3) {
        ComputeMoves(run, items);
        // Guides are made after the moves are known, since they stand at the new references, and
        // before the shapes move, since the shapes are glued to them.
        if (createGuides) e = BindGuides(run, items);
        for (const Item& it : items) {
            if (e) break;
            e = IsGuide(it.kind) ? MoveGuide(run, it) : IsOneD(it.kind) ? MoveOneDShape(run, it) : MoveTwoDShape(run, it);
        }
    }
    // The rollback takes the cursor, so it must come before the cursor is released.
    if (e) RollBackToMark(undoLog, mark, &c);
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

WORD DistributeCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    BlockRef* selection = ActionSelection(context);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, CanDistribute(selection) != 0); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, sizeof(DistributeParams), 0); return 0;
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand:
        if (parameter) {
            DistributeParams record;
            // Answers with the record that a do would use by default: the command's own mode and
            // no guides.
            DistributeParamsForCommand(context->commandId, &record);
            std::memcpy(parameter, &record, sizeof record);
        }
        return 0;
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    DistributeParams record;
    // The defaults come first and a record of sufficient size replaces them. The commands with a
    // mode of their own therefore run without a record, while kCmdDistributeShapes must bring one.
    DistributeParamsForCommand(context->commandId, &record);
    WORD size = 0;
    if (parameter) std::memcpy(&size, parameter, sizeof size);
    if (parameter && size >= sizeof record) std::memcpy(&record, parameter, sizeof record);
    else if (context->commandId == kCmdDistributeShapes) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    return DistributeShapes(SelectionStore(selection), selection, context->undoUnit, context->phase,
                            record.createGuides, record.mode);
}
