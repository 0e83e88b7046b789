/*
 * Carries out the commands that align selected shapes, centre the drawing on its page and switch
 * shapes between one and two dimensions. Each command enters through RunPhases, which answers the
 * enable and describe phases and runs the body for both do and redo. Aligning first takes a target
 * line from the primary item, perhaps with a guide on it, and then moves the items one by one by
 * kind. One cursor serves all steps of a command, so each step seeks its sheet before it reads or
 * writes. A failure rolls the document back to the undo mark taken at the start, while locked
 * shapes are skipped and lead to a single warning.
 */
#include "drawwin/commands/align_shapes.h"

#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "drawwin/commands/action_page.h"
#include "drawwin/commands/guide_commands.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/tools/pointer/move_objects.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_mapping.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "geometry/shapes/frame_fit.h"
#include "model/commands/distribute_shapes.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/glue/shape_ends.h"
#include "model/services/drawn_extent_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_cells.h"
#include "model/shapes/shape_protection.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"

namespace {

// Null until RegisterAlignServices is called, so it is tested before use.
const AlignServices* g_services = nullptr;

constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kGuideRow = 7, kEndpointsRow = 4;
constexpr BYTE kCellGuidePosX = 0, kCellGuidePosY = 1, kCellGuideFlags = 2;
// Tell which coordinates a guide has; AlignGuide writes a position only where the bit is set.
constexpr WORD kGuideHasX = 0x400, kGuideHasY = 0x800;
// With a guide as target, a line end that has to travel no farther than this is placed free
// instead of being glued.
constexpr double kGlueMove = 1e-6;
constexpr DWORD kDescribeToggle = 8, kDescribeCenter = 64;

bool IsGuide(WORD kind) { return kind >= kGuidePoint && kind <= kGuideVertical; }
// The even codes from 4 to 14 are the one-dimensional kinds: 4 and 6 are, 5 and 7 are not.
bool IsOneD(WORD kind) { return kind >= 4 && kind <= 14 && !(kind & 1); }
// Leaves out opened groups and the items selected inside them.
bool IsDirect(const SelectionTopItem& i) { return !(i.flags & (kItemOpenedGroup | kItemInside)); }

// Callers take the front item as the primary one. The others keep their order, and when no item is
// marked primary the first direct one plays that part.
std::vector<SelectionTopItem> DirectItems(BlockRef* selection) {
    std::vector<SelectionTopItem> out;
    for (const SelectionTopItem& i : SelectionTopItems(selection, false))
        if (IsDirect(i)) out.push_back(i);
    // The primary item leads.
    for (size_t n = 0; n < out.size(); ++n)
        if (out[n].flags & kItemPrimary) {
            // Copied out first, because the erase moves the later elements over its place.
            const SelectionTopItem p = out[n];
            out.erase(out.begin() + static_cast<std::ptrdiff_t>(n));
            out.insert(out.begin(), p);
            break;
        }
    return out;
}

// Page coordinates with y upwards, so top is the larger y.
struct Box {
    double left = 0, bottom = 0, right = 0, top = 0;
};

// A one-dimensional shape by its ends, anything else as drawn.
ErrorCode MeasureItem(SheetCursor* c, BlockRef* store, WORD page, const SelectionTopItem& item, Box* b) {
    // The ends may lie in either order: a line from (5, 1) to (2, 3) gives left 2, bottom 1, right
    // 5, top 3. This branch leaves the cursor on the item's sheet.
    if (IsOneD(item.kindCode)) {
        if (ErrorCode e = SeekSheet(c, item.sheet)) return e;
        const double bx = ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginX), by = ReadCellNumber(c, kS1, kEndpointsRow, kCellBeginY);
        const double ex = ReadCellNumber(c, kS1, kEndpointsRow, kCellEndX), ey = ReadCellNumber(c, kS1, kEndpointsRow, kCellEndY);
        *b = Box{std::fmin(bx, ex), std::fmin(by, ey), std::fmax(bx, ex), std::fmax(by, ey)};
        return 0;
    }
    const DrawnExtentServices* measure = DrawnExtents();
    // Without a measuring service nothing but lines can be measured, and the error makes the whole
    // alignment fail.
    if (!measure || !measure->GetShapeExtents) return kErrNullRef;
    return measure->GetShapeExtents(store, page, item.sheet, &b->left, &b->bottom, &b->right, &b->top);
}

// What lines up with the target along the axis (0 x, 1 y): for x 1 left,
// 2 centre, 3 right; for y 1 top, 2 middle, 3 bottom.
double Edge(const Box& b, int axis, DWORD choice) {
    // With top 6 and bottom 2 the choices 1, 2 and 3 give 6, 4 and 2. Choice 0 also gives the
    // middle, which TakeTarget uses as the other coordinate of a new guide that runs along one
    // axis only.
    const double first = axis ? b.top : b.left, last = axis ? b.bottom : b.right;
    return choice == 1 ? first : choice == 3 ? last : (first + last) / 2;
}
// The glue part of that edge.
DWORD GlueEdge(int axis, DWORD choice) {
    if (axis == 0) return choice == 1 ? kGlueLeft : choice == 3 ? kGlueRight : kGlueCenter;
    return choice == 1 ? kGlueTop : choice == 3 ? kGlueBottom : kGlueMiddle;
}

// What one run of the align command passes from step to step; the cursor and the log belong to the
// caller.
struct Align {
    ActionContext* context;
    BlockRef* store;
    WORD page;
    UndoLog* log;
    SheetCursor* cursor;
    // 0 leaves the axis alone. TakeTarget may clear a choice that the primary guide cannot serve.
    DWORD choice[2];  // x, y
    double target[2];
    // While this is kNoSheetId, shapes are moved without being glued.
    WORD guide = kNoSheetId;
    // Set when a lock or a locked layer held something back; the warning itself waits until all
    // items are done.
    bool warned = false;
};

ErrorCode AlignGuide(Align& a, const SelectionTopItem& item, bool moveX, bool moveY) {
    ErrorCode e = SeekSheet(a.cursor, item.sheet);
    if (e) return e;
    const WORD flags = static_cast<WORD>(ReadCellNumber(a.cursor, kS1, kGuideRow, kCellGuideFlags));
    // A direction the guide does not have is passed over without error or warning.
    if (moveX && (flags & kGuideHasX))
        e = SetHorizontalCell(a.cursor, kS1, kGuideRow, kCellGuidePosX, a.target[0], a.log);
    // The cursor is set on the guide again, so that the y write does not depend on where the x
    // write left it.
    if (!e && moveY && (flags & kGuideHasY) && (e = SeekSheet(a.cursor, item.sheet)) == 0)
        e = SetVerticalCell(a.cursor, kS1, kGuideRow, kCellGuidePosY, a.target[1], a.log);
    return e;
}

// Measures the shape and reads its glue before changing anything, then moves both axes in one
// call.
ErrorCode AlignTwoDShape(Align& a, const SelectionTopItem& item, bool moveX, bool moveY) {
    Box b;
    ErrorCode e = MeasureItem(a.cursor, a.store, a.page, item, &b);
    GlueList glue{};
    if (!e) e = GetSheetGlueFlags(a.store, item.sheet, &glue);
    if (!e) e = SeekSheet(a.cursor, item.sheet);
    if (e) return e;
    SnapPart part[2];
    for (int axis = 0; axis < 2; ++axis) {
        const double pin = ReadCellNumber(a.cursor, kS1, kTransformRow, axis ? kCellPinY : kCellPinX);
        if (axis ? moveY : moveX) {
            // The pin travels as far as the chosen edge must. With the left edge at 2, the pin at
            // 3 and the target at 5, the pin goes to 5 - 2 + 3 = 6.
            const double to = a.target[axis] - Edge(b, axis, a.choice[axis]) + pin;
            part[axis] = a.guide != kNoSheetId
                             ? GuidePart(a.guide, axis == 0, to, a.target[axis], GlueEdge(axis, a.choice[axis]))
                             : FreePart(to);
        } else {
            // Glue in a direction that does not move is kept.
            const GlueRecord* kept =
                axis ? FindGluePart(glue, kGlueBottom, kGlueTop) : FindGluePart(glue, kGlueLeft, kGlueRight);
            // The second position is the pin less the recorded glue offset: a pin at 6 with an
            // offset of 1 gives 5.
            part[axis] = kept ? KeptPart(*kept, pin, pin - kept->offset) : FreePart(pin);
        }
    }
    return MoveShapeBySnap(a.cursor, SnapResult{{part[0], part[1]}}, a.log);
}

// Whether an end of the line is glued along x (or y).
bool EndGluedAlong(const GlueList& glue, bool alongX) {
    // Bounded by the array size as well as by the count, so a count that is too large cannot lead
    // past the records.
    for (WORD i = 0; i < glue.count && i < kMaxGlueRecords; ++i) {
        const GlueRecord& r = glue.records[i];
        if (r.part < kGlueBeginX || r.part > kGlueEnd) continue;
        // Glue to a guide of the other direction does not hold the end along this one; every other
        // kind of glue does. An end on an x guide is thus held along x and free along y.
        if (r.kind != (alongX ? kGlueToGuideY : kGlueToGuideX)) return true;
    }
    return false;
}

ErrorCode AlignOneDShape(Align& a, const SelectionTopItem& item, bool moveX, bool moveY) {
    // A lock on either end keeps the whole line in place, since aligning moves both ends.
    if (item.lockBits & (kLockBegin | kLockEnd)) {
        a.warned = true;
        return 0;
    }
    GlueList glue{};
    ErrorCode e = GetSheetGlueFlags(a.store, item.sheet, &glue);
    if (e) return e;
    // Glue along one moving direction leaves the line where it is in both directions, and no
    // warning is noted for it.
    if ((moveX && EndGluedAlong(glue, true)) || (moveY && EndGluedAlong(glue, false))) return 0;
    Box b;
    if ((e = MeasureItem(a.cursor, a.store, a.page, item, &b))) return e;
    // Worked out once, before either end moves, and applied to both, so the line keeps its length
    // and slope. Ends at x 2 and 5 aligned left to 1 give dx = -1 and go to 1 and 4.
    const double dx = moveX ? a.target[0] - Edge(b, 0, a.choice[0]) : 0;
    const double dy = moveY ? a.target[1] - Edge(b, 1, a.choice[1]) : 0;
    // The begin is moved first, then the end; an error stops the loop before the next one.
    for (int begin = 1; begin >= 0 && !e; --begin) {
        // Sought anew for each end, as the cursor may stand elsewhere after the first move.
        if ((e = SeekSheet(a.cursor, item.sheet))) break;
        const double x = ReadCellNumber(a.cursor, kS1, kEndpointsRow, begin ? kCellBeginX : kCellEndX);
        const double y = ReadCellNumber(a.cursor, kS1, kEndpointsRow, begin ? kCellBeginY : kCellEndY);
        SnapPart part[2];
        for (int axis = 0; axis < 2; ++axis) {
            const bool alongX = axis == 0, move = alongX ? moveX : moveY;
            const double at = alongX ? x + dx : y + dy, d = alongX ? dx : dy;
            if (move && a.guide != kNoSheetId && std::fabs(d) > kGlueMove) {
                part[axis] = GuidePart(a.guide, alongX, at, a.target[axis], 0);
            } else if (move) {
                part[axis] = FreePart(at);
            } else {
                // Here d is 0 and the end stays put on this axis. Asking for the code of this one
                // end and axis keeps the glue it has instead of replacing it with a free position.
                const DWORD p = alongX ? (begin ? kGlueBeginX : kGlueEndX) : (begin ? kGlueBeginY : kGlueEndY);
                const GlueRecord* kept = FindGluePart(glue, p, p);
                part[axis] = kept ? KeptPart(*kept, at, at) : FreePart(at);
            }
        }
        e = MoveShapeEnd(a.cursor, begin, SnapResult{{part[0], part[1]}}, a.log);
    }
    return e;
}

// The item is taken by value so that its lock bits can be refreshed without touching the caller's
// list.
ErrorCode AlignItem(Align& a, SelectionTopItem item) {
    // The locks as they stand now, not as they were when the item was selected.
    if (ErrorCode e = SeekSheet(a.cursor, item.sheet)) return e;
    item.lockBits = GetShapeLockBits(a.cursor);
    const bool lockX = item.lockBits & kLockMoveX, lockY = item.lockBits & kLockMoveY;
    // The layer flag, unlike the lock bits, is still the one the item came with. Skipping is not
    // an error, so the remaining items are aligned.
    if ((lockX && lockY) || (item.flags & kItemOnLockedLayer)) {
        a.warned = true;
        return 0;
    }
    bool moveX = a.choice[0] != 0, moveY = a.choice[1] != 0;
    // A lock on one axis stops only that axis: with left and top chosen and x locked, the shape
    // still moves to the top.
    if ((moveX && lockX) || (moveY && lockY)) a.warned = true;
    moveX = moveX && !lockX;
    moveY = moveY && !lockY;
    if (IsGuide(item.kindCode)) return AlignGuide(a, item, moveX, moveY);
    if (IsOneD(item.kindCode)) return AlignOneDShape(a, item, moveX, moveY);
    return AlignTwoDShape(a, item, moveX, moveY);
}

// The target from the primary item's box, and with the glue option the
// guide: the primary guide itself, else a new one on the alignment line.
ErrorCode TakeTarget(Align& a, const SelectionTopItem& primary, DWORD glue, bool* movePrimary) {
    // A horizontal guide has no x to line up with and a vertical one no y, so that choice is
    // dropped for all items.
    if (primary.kindCode == kGuideHorizontal) a.choice[0] = 0;
    if (primary.kindCode == kGuideVertical) a.choice[1] = 0;
    Box b;
    if (ErrorCode e = MeasureItem(a.cursor, a.store, a.page, primary, &b)) return e;
    // Both axes are filled in, chosen or not, since a new guide below is given both coordinates.
    for (int axis = 0; axis < 2; ++axis) a.target[axis] = Edge(b, axis, a.choice[axis]);
    *movePrimary = false;
    // a.guide stays unset on this path, and the items are moved free.
    if (!glue || (!a.choice[0] && !a.choice[1])) return 0;
    // The primary guide is the target itself, so it stays where it is.
    if (IsGuide(primary.kindCode)) {
        a.guide = primary.sheet;
        return 0;
    }
    AddGuideParams p{};
    p.size = sizeof p;
    // Both axes need a guide point; aligning only in y takes a horizontal guide and only in x a
    // vertical one.
    p.kind = a.choice[0] && a.choice[1] ? kGuidePoint : a.choice[1] ? kGuideHorizontal : kGuideVertical;
    p.x = a.target[0];
    p.y = a.target[1];
    p.newId = kNoSheetId;
    if (ErrorCode e = AddGuideToPage(a.context, &p, kNoticeGuideAdded)) return e;
    // The primary item now has to go through AlignItem too. A two-dimensional one is glued to the
    // new guide with its pin unchanged, while a line moves by 0, which is below kGlueMove, and is
    // placed free.
    a.guide = p.newId;
    *movePrimary = true;
    return 0;
}

// The page's top-level items, front to back, as the moves read them.
std::vector<SelectionTopItem> PageItems(SheetCursor* c, WORD page) {
    // The ids are gathered before any member is visited, because seeking a member takes the cursor
    // off the row list that StepRow walks.
    std::vector<WORD> members;
    if (SeekSheetCell(c, page, kSectionMembers, kNoRow, kNoCell) == 0)
        for (ErrorCode e = StepRow(c, kStepFirst); e == 0; e = StepRow(c, kStepNext)) {
            WORD words[2];
            // The first word of a member row is the member's sheet id.
            std::memcpy(words, c->rowRef->address, sizeof words);
            members.push_back(words[0]);
        }
    std::vector<SelectionTopItem> items;
    // Read from the last row to the first. A member that cannot be reached or has no kind code is
    // left out without an error.
    for (auto m = members.rbegin(); m != members.rend(); ++m) {
        if (SeekSheet(c, *m) != 0) continue;
        SelectionTopItem item{*m, c->sheetType, 0, GetShapeLockBits(c), 0};
        if (GetShapeKindCode(c, *m, c->sheetType, &item.kindCode) != 0) continue;
        if (IsShapeLocked(c->store, *m, 0)) item.flags |= kItemOnLockedLayer;
        items.push_back(item);
    }
    return items;
}

bool PageHasShapes(ActionContext* context) {
    BlockRef* store = nullptr;
    WORD page = 0;
    if (!ActionPage(context, &store, &page)) return false;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // One member row of whatever kind is enough; a page without the section counts as empty.
    const bool any = SeekSheetCell(&c, page, kSectionMembers, kNoRow, kNoCell) == 0 && StepRow(&c, kStepFirst) == 0;
    ReleaseSheetCursor(&c);
    return any;
}

bool CanAlign(ActionContext* context) {
    if (!ActionDrawingView(context)) return false;
    const std::vector<SelectionTopItem> items = DirectItems(ActionSelection(context));
    // The primary item is only the reference, so at least one more is needed.
    if (items.size() < 2) return false;
    const WORD id = context->commandId, primary = items.front().kindCode;
    // A guide as primary item allows only the commands for the direction it fixes. The tests rely
    // on the command numbers of each direction lying next to each other.
    if (primary == kGuideVertical) return id >= kCmdAlignLeft && id <= kCmdAlignRight;
    if (primary == kGuideHorizontal) return id >= kCmdAlignTop && id <= kCmdAlignBottom;
    return true;
}

bool CanToggle(ActionContext* context) {
    for (const SelectionTopItem& i : DirectItems(ActionSelection(context)))
        if (i.kindCode >= 4 && i.kindCode <= 7) return true;
    return false;
}

// The phases every command here shares; do and redo run the body.
WORD RunPhases(ActionContext* context, void* parameter, bool (*enabled)(ActionContext*), WORD size, DWORD flags,
               ErrorCode (*body)(ActionContext*, void*)) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    switch (context->phase) {
    case kPhaseDo:
    // Redo does the work again from the current document and does not replay the log.
    case kPhaseRedo: return body(context, parameter);
    // Mark 0 takes back everything in the action's undo unit.
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable: SetCommandEnabled(parameter, enabled(context)); return 0;
    case kPhaseDescribe: DescribeCommand(parameter, size, flags); return 0;
    default: return 0;
    }
}

}  // namespace

bool ReadAlignRequest(const void* bytes, size_t size, AlignRequest* out) {
    // The bytes are copied into a local record before they are read, so the operand needs no
    // alignment. The record must state its exact size, and both choices must lie within 0 to 3. A
    // null out only checks, and on failure *out is left as it was.
    if (!bytes || size < sizeof(AlignRequest)) return false;
    AlignRequest r;
    std::memcpy(&r, bytes, sizeof r);
    if (r.size != sizeof r || r.upDown > 3 || r.leftRight > 3) return false;
    if (out) *out = r;
    return true;
}

void AlignRequestForCommand(WORD command, AlignRequest* out) {
    *out = AlignRequest{};
    out->size = sizeof *out;
    // The numbers follow the order of Edge's choices: the first command gives 1, the next 2 and
    // the last 3. Any command outside both ranges leaves both choices at 0.
    if (command >= kCmdAlignLeft && command <= kCmdAlignRight) out->leftRight = command - kCmdAlignLeft + 1;
    if (command >= kCmdAlignTop && command <= kCmdAlignBottom) out->upDown = command - kCmdAlignTop + 1;
}

// Takes the target before anything moves, then aligns the items against it; an empty selection
// counts as success.
ErrorCode AlignShapes(ActionContext* context, const AlignRequest& request) {
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    const std::vector<SelectionTopItem> items = DirectItems(selection);
    if (!h || items.empty()) return 0;
    UndoLog* log = context->undoUnit;
    // A failure goes back only to this mark, so earlier entries in the same undo unit stay.
    const int mark = GetUndoMark(log);
    SheetCursor c;
    InitSheetCursor(&c, SelectionStore(selection), 0);
    Align a{context, SelectionStore(selection), h->pageSheet, log, &c, {request.leftRight, request.upDown}, {0, 0},
            kNoSheetId, false};
    bool movePrimary = false;
    ErrorCode e = TakeTarget(a, items.front(), request.guide, &movePrimary);
    // The primary item, at index 0, is skipped unless TakeTarget has made a new guide for it.
    for (size_t i = movePrimary ? 0 : 1; i < items.size() && !e; ++i) e = AlignItem(a, items[i]);
    ReleaseSheetCursor(&c);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    // Shown on the first run only; a redo stays quiet.
    if (a.warned && context->phase == kPhaseDo) PostLockedShapesWarning();
    return 0;
}

ErrorCode CenterDrawing(ActionContext* context) {
    BlockRef* store = nullptr;
    WORD page = 0;
    if (!ActionPage(context, &store, &page)) return 0;
    ExtentRect ext{};
    ErrorCode e = GetShapesExtents(store, page, true, nullptr, true, &ext);
    double width = 0, height = 0;
    if (!e) e = GetViewExtent(store, 0, &width, &height);
    if (e) return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    // An axis still at its empty value moves nothing.
    auto empty = [](double lo, double hi) { return !(lo <= hi) || std::fabs(lo) == DBL_MAX || std::fabs(hi) == DBL_MAX; };
    // On a page 8.5 wide with shapes from 1 to 3, dx is 4.25 - 2 = 2.25. The same dx and dy go to
    // every item, which keeps their arrangement.
    const double dx = empty(ext.xmin, ext.xmax) ? 0 : width / 2 - (ext.xmin + ext.xmax) / 2;
    const double dy = empty(ext.ymin, ext.ymax) ? 0 : height / 2 - (ext.ymin + ext.ymax) / 2;
    UndoLog* log = context->undoUnit;
    const int mark = GetUndoMark(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    bool noted = false;
    // The list is complete before the first move, so the cursor can be used again for the moving.
    for (const SelectionTopItem& item : PageItems(&c, page)) {
        if (item.flags & kItemOnLockedLayer) {
            noted = true;
            continue;
        }
        if ((e = MoveTopItem(&c, item, dx, dy, log, &noted))) break;
    }
    ReleaseSheetCursor(&c);
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    if (noted && context->phase == kPhaseDo) PostLockedShapesWarning();
    // An open text window has to follow its shape to the new place. This needs both a drawing view
    // and the registered service, and is left out otherwise.
    if (DrawingViewRecord* v = ActionDrawingView(context); v && v->textEditWindow && g_services && g_services->UpdateTextEditWindow)
        g_services->UpdateTextEditWindow(v);
    return 0;
}

// Turns each direct item into the other form by its own kind, so a mixed selection is swapped and
// not made uniform.
ErrorCode ToggleOneDTwoD(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    UndoLog* log = context->undoUnit;
    const int mark = GetUndoMark(log);
    SheetCursor c;
    InitSheetCursor(&c, SelectionStore(selection), 0);
    ErrorCode e = 0;
    for (const SelectionTopItem& item : DirectItems(selection)) {
        if (item.kindCode < 4 || item.kindCode > 7) continue;  // guides and foreign objects
        if ((e = SeekSheet(&c, item.sheet))) break;
        e = IsOneD(item.kindCode) ? FreezeShapeTransform(&c, log) : MakeShapeOneDimensional(&c, log);
        if (e == kErrNoElement) e = 0;  // it already was
        if (e) break;
    }
    ReleaseSheetCursor(&c);
    // One failing shape also takes back those already switched, so the command works on all or on
    // none.
    if (e) {
        RollBackSelectionAction(context, mark);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    return 0;
}

void FillAlignDefaults(ActionContext* context, AlignRequest* out) {
    AlignRequestForCommand(kCmdAlignShapes, out);
    const std::vector<SelectionTopItem> items = DirectItems(ActionSelection(context));
    // With nothing selected this is 0, which matches no guide, and both directions are offered.
    const WORD primary = items.empty() ? 0 : items.front().kindCode;
    out->upDownAllowed = primary != kGuideVertical;
    out->leftRightAllowed = primary != kGuideHorizontal;
    const DrawingViewRecord* v = ActionDrawingView(context);
    // Set only when there is a drawing view and its guides are hidden; without a view, guides
    // count as available.
    out->guidesUnavailable = v && !v->guideDisplay;
}

WORD AlignShapesCommand(ActionContext* context, void* parameter) {
    // This phase is answered here because RunPhases does nothing for it. The caller's buffer must
    // have room for a whole AlignRequest, and a null one is accepted and left alone.
    if (context && context->phase == kPhaseOperand && context->commandId == kCmdAlignShapes) {
        if (!parameter) return 0;
        AlignRequest r;
        FillAlignDefaults(context, &r);
        std::memcpy(parameter, &r, sizeof r);
        return 0;
    }
    // Only the command with a request record announces an operand size. The context is tested here
    // because it is read before RunPhases reports a null one.
    return RunPhases(context, parameter, CanAlign, context && context->commandId == kCmdAlignShapes ? kAlignRequestSize : 0,
                     0, [](ActionContext* ctx, void* p) -> ErrorCode {
                         AlignRequest r;
                         // The single commands take their request from the command number and
                         // ignore the parameter; the general one checks the operand before using
                         // it.
                         if (ctx->commandId != kCmdAlignShapes) AlignRequestForCommand(ctx->commandId, &r);
                         else if (!ReadAlignRequest(p, kAlignRequestSize, &r))
                             return ReportError(kErrDamagedOperand, nullptr, static_cast<SHORT>(__LINE__));
                         return AlignShapes(ctx, r);
                     });
}

WORD CenterDrawingCommand(ActionContext* context, void* parameter) {
    return RunPhases(context, parameter, PageHasShapes, 0, kDescribeCenter,
                     [](ActionContext* ctx, void*) { return CenterDrawing(ctx); });
}

WORD ToggleOneDTwoDCommand(ActionContext* context, void* parameter) {
    return RunPhases(context, parameter, CanToggle, 0, kDescribeToggle,
                     [](ActionContext* ctx, void*) { return ToggleOneDTwoD(ctx); });
}

// Keeps the pointer and makes no copy, so the table must live as long as the commands can run.
void RegisterAlignServices(const AlignServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(AlignServices, g_services);

void JoinAlignCommands() {
    JoinDrawingCommand(kCmdToggleOneDTwoD, &ToggleOneDTwoDCommand);
    // Joins every number from left to bottom, which relies on the six commands being numbered
    // without a gap.
    for (WORD id = kCmdAlignLeft; id <= kCmdAlignBottom; ++id) JoinDrawingCommand(id, &AlignShapesCommand);
    JoinDrawingCommand(kCmdAlignShapes, &AlignShapesCommand);
    JoinDrawingCommand(kCmdCenterDrawing, &CenterDrawingCommand);
}
