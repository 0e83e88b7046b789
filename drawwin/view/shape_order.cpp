/*
 * Changes the stacking order of selected shapes, visits single shapes through walk records, and
 * measures shapes for bounds and dragging. A shape's place is its row in its parent's Members
 * section, so a reorder seeks that row, moves it with the undo log and sends a change notice.
 * ReorderCommand passes the do and redo phases to ReorderShapes, which works through a copy of the
 * selection with one shared cursor. The measuring functions join rectangles into one that starts
 * inverted, so the first rectangle joined sets its edges.
 */
#include "drawwin/view/shape_order.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "drawwin/view/shape_layer_check.h"
#include "drawwin/view/view_invalidation.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/commands/selection_commands.h"
#include "model/masters/master_instances.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "platform/kernel/handles.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/undo.h"
#include "shell/commands/command_table.h"

namespace {

constexpr ErrorCode kErrNoSelection = 8307, kErrNoActionView = 2213;
constexpr WORD kNoticeShapeChanged = 2106;
constexpr DWORD kNoticeOrderBit = 0x0001;
constexpr WORD kLastPosition = 65534;
constexpr WORD kLockNoHorizontalMove = 4, kLockNoVerticalMove = 8, kLockBeginEnd = 64 | 128;
constexpr WORD kGuideVertical = 2, kGuideHorizontal = 3;  // kind codes of guides that move on one axis

// Kind codes 4 to 15 alternate: even is 1-D and odd is 2-D, so 6 is 1-D and 7 is 2-D. Codes below
// 4, the guides' 2 and 3 among them, are neither.
bool IsOneD(WORD kind) { return kind >= 4 && kind <= 14 && kind % 2 == 0; }
bool IsTwoD(WORD kind) { return kind >= 5 && kind <= 15 && kind % 2 == 1; }

// The items of the selection that are not members of another selected item,
// in the selection's order.
std::vector<SelectionItem> DirectItems(BlockRef* selection, DWORD excludeFlags) {
    // The items are copied, so callers can move shapes without holding the selection's blocks. One
    // matching bit in excludeFlags leaves an item out, and 0 leaves none out.
    std::vector<SelectionItem> out;
    if (!selection) return out;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(selection, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        if (child->type != kSelectionItemType) continue;
        const SelectionItem* item = SelectionItemOf(child);
        if (item && !(item->flags & excludeFlags)) out.push_back(*item);
    }
    if (child) ReleaseBlock(&child, nullptr, 0);
    return out;
}

// Moves the cursor to the shape's own sheet to read its record, so a caller must seek again
// afterwards. A sheet that cannot be reached gives kNoSheetId, as a shape without a parent does.
WORD ParentOf(SheetCursor* cursor, WORD shape) {
    if (SeekSheet(cursor, shape) != 0 || !cursor->sheetRef || !cursor->sheetRef->address) return kNoSheetId;
    SheetRecord r;
    std::memcpy(&r, cursor->sheetRef->address, sizeof r);
    return r.parent;
}

// A member row starts with two words, the shape's id and its row type. A missing or shorter row
// gives kNoSheetId and type 0.
WORD MemberOfCursorRow(const SheetCursor* cursor, WORD* type) {
    WORD words[2] = {kNoSheetId, 0};
    if (cursor->rowRef && cursor->rowRef->address && cursor->rowRef->size >= sizeof words)
        std::memcpy(words, cursor->rowRef->address, sizeof words);
    if (type) *type = words[1];
    return words[0];
}

// The stacking position of every shape of the sheet, groups' members after
// their group, from the bottom.
void StackingOrder(SheetCursor* cursor, WORD sheet, std::map<WORD, int>* order) {
    KeptCursorPosition kept(cursor);
    if (SeekSheetCell(cursor, sheet, kSectionMembers, kNoRow, kNoCell) != 0) return;
    // The rows are gathered before any group is entered, because the recursion uses this same
    // cursor on other sheets.
    std::vector<std::pair<WORD, WORD>> rows;
    for (ErrorCode e = StepRow(cursor, kStepFirst); e == 0; e = StepRow(cursor, kStepNext)) {
        WORD type;
        const WORD member = MemberOfCursorRow(cursor, &type);
        rows.push_back({member, type});
    }
    // Positions count up from 0 across the whole tree: A, then group G holding B and C, then D
    // give A 0, G 1, B 2, C 3, D 4. A group gets its position before its members are read, so a
    // group that names itself further down is not entered without end.
    for (const auto& [member, type] : rows) {
        if (order->count(member)) continue;  // a damaged list naming a shape twice
        (*order)[member] = static_cast<int>(order->size());
        if (type == kMemberGroup || type == kMemberNestedList) StackingOrder(cursor, member, order);
    }
}

bool IsDirectlySelected(const std::vector<SelectionItem>& items, WORD sheet) {
    return std::any_of(items.begin(), items.end(), [&](const SelectionItem& i) { return i.sheet == sheet; });
}

// Moves the shape's row one step past the first unselected shape that it
// overlaps, towards the top (forward) or the bottom.
ErrorCode StepShapeInZOrder(DrawingViewRecord* view, SheetCursor* parent, const SelectionItem& item, bool forward,
                            const std::vector<SelectionItem>& selected, UndoLog* log) {
    // The cursor must stand on the item's own row, since the steps below start from there.
    const WORD sheet = parent->sheet;
    const WORD from = parent->row;
    WORD target = kNoSheetId;
    // With rows 0 A, 1 B, 2 C and A going forward, if A overlaps C but not B the target is row 2.
    // Other selected shapes are passed over even when they overlap. Without a target the shape
    // keeps its row and no notice goes out.
    for (ErrorCode e = StepRow(parent, forward ? kStepNext : kStepPrevious); e == 0;
         e = StepRow(parent, forward ? kStepNext : kStepPrevious)) {
        WORD type;
        const WORD other = MemberOfCursorRow(parent, &type);
        if (IsDirectlySelected(selected, other)) continue;
        if (ExtentsOverlap(view, item.sheet, item.sheetType, other, type)) {
            target = parent->row;
            break;
        }
    }
    // The steps left the cursor away from the item's row, so it returns to the parent sheet before
    // the move.
    SeekSheet(parent, sheet);
    if (target == kNoSheetId || target == from) return 0;
    if (ErrorCode e = MoveMemberTo(parent, item.sheet, target, log)) return e;
    return NotifyChange(kNoticeShapeChanged, parent->store, item.sheetType, item.sheet, kNoticeOrderBit);
}

template <typename Visit>
void ForEachPageRectOfItems(DrawingViewRecord* view, Visit visit) {
    for (const SelectionItem& item : DirectItems(view->selectionRef, kItemOpenedGroup)) visit(item);
}

}  // namespace

// A nested list's row stands for the rows inside it, which are walked instead. For the other kinds
// the callback is looked up first, so the filter is not asked about a kind without one. A nonzero
// filter answer skips the shape and returns 0. The cursor must be on the parent sheet, as its id
// goes to the filter.
ErrorCode VisitShapeRow(SheetCursor* cursor, WORD shape, WORD rowType, ShapeWalkRecord* record) {
    if (rowType == kMemberNestedList) return WalkSectionRows(cursor, shape, record);
    ShapeWalkCallback callback = nullptr;
    switch (rowType) {
    case kMemberGroup: callback = record->group; break;
    case kMemberShape: callback = record->shape; break;
    case kMemberGuide: callback = record->guide; break;
    case kMemberForeign: callback = record->foreign; break;
    default: return 0;
    }
    if (!callback) return 0;
    if (record->filter && record->filter(shape, rowType, cursor->sheet, record->filterContext)) return 0;
    return callback(cursor, shape, record);
}

ErrorCode VisitOneShape(BlockRef* store, WORD shape, WORD cursorMode, ShapeWalkRecord* record) {
    SheetCursor c;
    InitSheetCursor(&c, store, cursorMode);
    ErrorCode e = SeekShapeInParent(&c, shape);
    WORD type = 0;
    // The type is held in the parent's row, so it is read before the next seek puts the cursor on
    // the parent sheet itself.
    if (!e) MemberOfCursorRow(&c, &type);
    if (!e) e = SeekSheet(&c, c.sheet);
    if (!e) e = VisitShapeRow(&c, shape, type, record);
    ReleaseSheetCursor(&c);
    return e;
}

// On success the cursor stands on the shape's row in its parent. The 65535 for a missing parent is
// a signal that ReorderShapes tells apart from real errors.
ErrorCode SeekShapeInParent(SheetCursor* cursor, WORD shape) {
    const WORD parent = ParentOf(cursor, shape);
    if (parent == kNoSheetId) return 65535;
    if (ErrorCode e = SeekSheet(cursor, parent)) return e;
    return SeekGroupMember(cursor, shape);
}

ErrorCode ReorderShapes(ActionContext* context) {
    BlockRef* selection = ActionSelection(context);
    if (!selection) return 0;
    const WORD id = context->commandId;
    const bool stepping = id == kCmdBringForward || id == kCmdSendBackward;
    DrawingViewRecord* view =
        IsDrawingViewWindow(context->commandWindow) ? GetDrawingView(context->commandWindow) : nullptr;
    // Stepping looks for overlaps through the view's extents, so it needs a drawing view; moving
    // to the front or back does not.
    if (stepping && !view) return ReportError(kErrNoActionView, nullptr, __LINE__);
    BlockRef* store = SelectionStore(selection);
    // Two copies are kept: opened groups are not moved themselves, but they stay in selected, so a
    // stepping shape does not stop at them.
    const std::vector<SelectionItem> selected = DirectItems(selection, 0);
    std::vector<SelectionItem> items = DirectItems(selection, kItemOpenedGroup);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    if (context->phase == kPhaseDo && items.size() >= 2) {
        // Handled from the top for Bring Forward and Send to Back, from the
        // bottom for the others, so that the shapes keep their own order.
        std::map<WORD, int> order;
        if (const SelectionHeader* h = SelectionHeaderOf(selection)) StackingOrder(&c, h->pageSheet, &order);
        const bool fromTop = id == kCmdBringForward || id == kCmdSendToBack;
        std::stable_sort(items.begin(), items.end(), [&](const SelectionItem& a, const SelectionItem& b) {
            // For A below B, Bring to Front moves A to the end and then B, leaving B above A.
            // Shapes missing from the order count as -1, and equal positions keep the selection's
            // order.
            const int ia = order.count(a.sheet) ? order[a.sheet] : -1, ib = order.count(b.sheet) ? order[b.sheet] : -1;
            return fromTop ? ia > ib : ia < ib;
        });
    }
    UndoLog* log = context->undoUnit;
    ErrorCode e = 0;
    for (const SelectionItem& item : items) {
        if ((e = SeekShapeInParent(&c, item.sheet)) != 0) {
            if (e == 65535) e = 0;  // a shape without a parent has no order to change
            if (e) break;
            continue;
        }
        if (stepping) {
            e = StepShapeInZOrder(view, &c, item, id == kCmdBringForward, selected, log);
        } else {
            // The row is taken to the end for Bring to Front and to row 0 otherwise, without
            // regard to overlaps.
            e = MoveMemberTo(&c, item.sheet, id == kCmdBringToFront ? kLastPosition : 0, log);
            if (!e) e = NotifyChange(kNoticeShapeChanged, store, item.sheetType, item.sheet, kNoticeOrderBit);
        }
        // An error ends the loop at once; shapes handled before it stay moved.
        if (e) break;
    }
    ReleaseSheetCursor(&c);
    return e ? ReportError(e, nullptr, __LINE__) : 0;
}

WORD ReorderCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    // Redo runs the reorder again rather than replaying stored rows.
    case kPhaseRedo: return ReorderShapes(context);
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable:
        // The command is enabled only while the selection has top items; without a state record
        // there is nothing to answer.
        if (parameter) {
            const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
            static_cast<PhaseStateRecord*>(parameter)->state = h && h->topItems ? kStateEnabled : 0;
        }
        return 0;
    default: return 0;
    }
}

// Joins the cell rectangles of the sheet's shapes into extents, and the same rectangles plus the
// shapes' corner points into boxExtents. Both outputs are written even when the walk returns an
// error, and stay inverted when no shape was measured.
ErrorCode GetSheetShapesBounds(BlockRef* store, WORD sheet, bool includeGuides, PageRect* extents,
                               PageRect* boxExtents) {
    struct Walk {
        // Must stay the first field: the walk hands visit a pointer to head, which is cast back to
        // Walk.
        ShapeWalkRecord head;
        PageRect extents, box;
    } walk = {};
    walk.extents = walk.box = kInvertedPageRect;
    auto visit = [](SheetCursor* cursor, WORD shape, ShapeWalkRecord* record) -> ErrorCode {
        auto* w = reinterpret_cast<Walk*>(record);
        // The walk goes on with this cursor, so its position is kept while visit seeks the shape's
        // own sheet.
        KeptCursorPosition kept(cursor);
        if (ErrorCode e = SeekSheet(cursor, shape)) return e;
        if (LayersHoldShapeBack(cursor)) return 0;
        PageRect r;
        // A shape without a readable rectangle is left out and the walk continues.
        if (GetShapeCellRect(cursor, &r) != 0) return 0;
        UnionPageRect(&r, &w->extents);
        UnionPageRect(&r, &w->box);
        CornerPoints corners;
        if (GetShapeCornerPoints(shape, 0, cursor->store, &corners) == 0) {
            PagePoint p[4];
            for (int i = 0; i < 4; ++i) p[i] = {corners.x[i], corners.y[i]};
            UnionPoints(4, p, &w->box);
        }
        return 0;
    };
    walk.head.direction = kWalkForward;
    walk.head.shape = walk.head.group = walk.head.foreign = visit;
    // Without this callback the guides are left out of both rectangles.
    if (includeGuides) walk.head.guide = visit;
    ErrorCode e = WalkSheetShapes(store, sheet, 0, &walk.head);
    if (extents) *extents = walk.extents;
    if (boxExtents) *boxExtents = walk.box;
    return e;
}

// Gives the page rectangle around the selected items, from their cached rectangles. Items without
// one are skipped, and if none is left the result is kErrNoSelection with out still inverted.
ErrorCode GetSelectionPageRect(DrawingViewRecord* view, PageRect* out) {
    *out = kInvertedPageRect;
    if (!view->selectionRef) return ReportError(kErrNoSelection, nullptr, __LINE__);
    PageRect area;
    GetDrawingArea(view, nullptr, nullptr, &area);
    bool any = false;
    ForEachPageRectOfItems(view, [&](const SelectionItem& item) {
        PageRect r;
        if (GetCachedShapeRect(view, item.sheet, item.sheetType, &r) != 0) return;
        // An unbounded edge takes the drawing area's edge, or one such item would make the whole
        // result unbounded. An item unbounded to left and right with top and bottom at 5 becomes a
        // line at 5 across the area.
        if (IsUnboundedCoord(r.left)) r.left = area.left;
        if (IsUnboundedCoord(r.right)) r.right = area.right;
        if (IsUnboundedCoord(r.top)) r.top = area.top;
        if (IsUnboundedCoord(r.bottom)) r.bottom = area.bottom;
        UnionPageRect(&r, out);
        any = true;
    });
    if (!any) return ReportError(kErrNoSelection, nullptr, __LINE__);
    return 0;
}

ErrorCode BuildSelectionDragInfo(DrawingViewRecord* view, const POINT* eventPoint, DragInfo* out) {
    std::memset(out, 0, sizeof *out);
    if (!view->selectionRef) return ReportError(kErrNoSelection, nullptr, __LINE__);
    PagePoint press;
    WindowToPage(view, eventPoint, &press);
    out->pressX = press.x;
    out->pressY = press.y;
    // A drawing scale of 48 over a page scale of 1 gives 48.
    out->sourceScale = view->drawingScale / view->pageScale;
    // Both locks start set, and one item free to move on an axis clears that axis for the whole
    // drag.
    out->baseXLock = out->baseYLock = 1;
    // The record is packed: its rectangles are built aside and copied in.
    PageRect startBox = kInvertedPageRect, pictureBox = kInvertedPageRect;
    out->selection = AddressToHandle32(view->selectionRef);
    out->pictureFlag = rsvd_appcb.DragBitmap == 2 ? 1 : 0;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    for (const SelectionItem& item : DirectItems(view->selectionRef, kItemOpenedGroup | kItemInside)) {
        const WORD lock = item.lockBits;
        // An item stays out only when both moves are barred: lock bits 12 skip it, 4 alone does
        // not. Skipped items touch neither the locks, the kind nor the boxes, and if all are
        // skipped shapeKind stays 0 and the call still succeeds.
        if ((lock & kLockNoHorizontalMove) && (lock & kLockNoVerticalMove)) continue;
        // Either bit is enough: lock bits 64 hold back an item of kind 6, but not one of kind 7.
        if (IsOneD(item.kindCode) && (lock & kLockBeginEnd)) continue;
        if (item.flags & kItemOnLockedLayer) continue;
        if (!(lock & kLockNoHorizontalMove) && item.kindCode != kGuideVertical) out->baseXLock = 0;
        if (!(lock & kLockNoVerticalMove) && item.kindCode != kGuideHorizontal) out->baseYLock = 0;
        // The first item that passes the checks sets the kind, and a second one turns it into
        // kDragKindSeveral.
        if (out->shapeKind) {
            out->shapeKind = kDragKindSeveral;
        } else if (IsOneD(item.kindCode)) {
            out->shapeKind = kDragKindOneD;
            PageRect line;
            if (SeekSheet(&c, item.sheet) == 0 && GetShapeCellRect(&c, &line) == 0) {
                // The cell rectangle of a 1-D shape spans its ends; read them in order.
                double v[4];
                // The line's ends are stored only when all four cells were read; otherwise they
                // keep the zeros set at the start.
                bool whole = true;
                for (BYTE i = 0; i < 4 && whole; ++i) whole = ReadCellNumber(&c, 1, 4, i, &v[i]) == 0;
                if (whole) {
                    out->lineBeginX = v[0];
                    out->lineBeginY = v[1];
                    out->lineEndX = v[2];
                    out->lineEndY = v[3];
                }
            }
        } else {
            out->shapeKind = IsTwoD(item.kindCode) ? kDragKindTwoD : kDragKindOther;
        }
        PageRect r;
        // The start box comes from the shapes' cells and the picture box from the view's cached
        // rectangles, so either can take an item that the other lacks.
        if (SeekSheet(&c, item.sheet) == 0 && GetShapeCellRect(&c, &r) == 0) UnionPageRect(&r, &startBox);
        if (GetCachedShapeRect(view, item.sheet, item.sheetType, &r) == 0) UnionPageRect(&r, &pictureBox);
    }
    ReleaseSheetCursor(&c);
    BoundInfiniteRect(view->shownSheetRef, view->shownSheetId, &startBox);
    BoundInfiniteRect(view->shownSheetRef, view->shownSheetId, &pictureBox);
    std::memcpy(&out->startBox, &startBox, sizeof startBox);
    std::memcpy(&out->pictureBox, &pictureBox, sizeof pictureBox);
    return 0;
}
