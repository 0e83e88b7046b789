// Group and Add to Group: the selected shapes of the page move into a group
// (a new one on top of the page, or the selected one), keeping their order
// among themselves and their place on the page.
#include <cmath>
#include <cstring>
#include <vector>

#include "addonhost/grouping/group_placement.h"
#include "addonhost/grouping/grouping_commands.h"
#include "addonhost/pictures/held_events.h"
#include "dialogs/engine/message_boxes.h"
#include "formula/recalc/recalc_loop.h"
#include "model/commands/selection_commands.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_structure.h"
#include "render/shape_extents.h"
#include "shell/actions/action_context.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "platform/user/dialogs/dialogs.h"

namespace {

constexpr SHORT kLine = 31200;  // trace lines of this file: kLine + line
// One less than 0xFFFF, the value that stands for no slot.
constexpr WORD kTopmost = 65534;
constexpr DWORD kNoticeLeavesLevel = 0x1000;

ErrorCode Fail(ErrorCode e, int line) { return e ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : 0; }

// Recalculation on for the command when it was off, off again after it.
struct RecalcOn {
    // Initialized before the constructor's body runs, so it keeps the state found on entry.
    bool wasOff = IsRecalcOff() != 0;
    RecalcOn() {
        if (wasOff) SetRecalcOff(0);
    }
    // Runs on each way out of the scope, so an error return also restores the setting. If
    // recalculation was already on, nothing is touched.
    ~RecalcOn() {
        if (wasOff) SetRecalcOff(1);
    }
    // A copy's destructor would switch recalculation off while the original still needs it on.
    RecalcOn(const RecalcOn&) = delete;
    RecalcOn& operator=(const RecalcOn&) = delete;
};

bool Selected(BlockRef* selection, WORD sheet, WORD type) { return FindSelectionItemById(selection, sheet, type) != 0; }

// Every sheet under the sheet, depth first.
void CollectTree(SheetCursor* c, WORD sheet, std::vector<MemberRow>* out) {
    // The member rows are copied out before descending, because the recursion moves the same
    // cursor. The starting sheet itself is not listed, and a sheet whose rows cannot be read adds
    // nothing below it.
    std::vector<MemberRow> rows;
    if (ReadMemberRows(c, sheet, &rows) != 0) {
        ClearErrorTrace();
        return;
    }
    for (const MemberRow& r : rows) {
        out->push_back(r);
        if (r.type == kSheetGroup) CollectTree(c, r.sheet, out);
    }
}

// A guide that goes into a group stops driving the shapes that stay out:
// their glue to it is taken from their placement.
ErrorCode UnglueFromSelectedGuides(SheetCursor* c, WORD page, BlockRef* selection, UndoLog* log) {
    std::vector<WORD> guides;
    for (const SelectionTopItem& i : SelectionTopItems(selection, false))
        if (i.sheetType == kSheetGuide) guides.push_back(i.sheet);
    // Without a guide among the selected shapes the walk over the whole page is spared.
    if (guides.empty()) return 0;
    std::vector<MemberRow> all;
    CollectTree(c, page, &all);
    for (const MemberRow& r : all) {
        // Selected shapes are left out here; PlaceEnteringMember filters their glue against the
        // selection when they move.
        if (r.type == kSheetGuide || Selected(selection, r.sheet, r.type)) continue;
        if (SeekSheet(c, r.sheet) != 0) continue;
        GlueList glue{}, kept{};
        if (GetShapeGlueFlags(c, &glue) != 0) {
            ClearErrorTrace();
            continue;
        }
        for (WORD n = 0; n < glue.count && n < kMaxGlueRecords; ++n) {
            const GlueRecord& g = glue.records[n];
            // A record is dropped only if it is glue to a guide and that guide is moving. A shape
            // glued to guides 7 and 9, with only 7 selected, keeps its glue to 9.
            const bool toGuide = g.kind == kGlueToGuideX || g.kind == kGlueToGuideY;
            bool named = false;
            for (WORD id : guides) named = named || g.target.sheet == id;
            if (!(toGuide && named)) kept.records[kept.count++] = g;
        }
        // Nothing was dropped, so the shape's placement is not rewritten.
        if (kept.count == glue.count) continue;
        SavedPlacement s;
        // The saved values are written back as they were, with the shorter glue list, so the shape
        // stays in place and loses only the glue.
        ErrorCode e = SavePlacement(c, &s);
        if (e) return e;
        const TransformRow& t = s.xform;
        if (s.kind == MemberKind::kOneD)
            e = SetShapeEndpoints(c, s.ends[0], s.ends[1], s.ends[2], s.ends[3], &kept, log);
        else
            e = SetShapePlacement(c, t.PinX.value, t.PinY.value, t.Width.value, t.Height.value, t.LocPinX.value,
                                  t.LocPinY.value, t.Angle.value, &kept, log);
        if (e) return e;
    }
    return 0;
}

// The selected members of the page, in the page's order, moved into the
// group; a group whose member is selected stays where it is.
ErrorCode MoveSelectionIntoGroup(SheetCursor* c, WORD page, BlockRef* selection, WORD group, bool skipGuides,
                                 UndoLog* log) {
    BlockRef* store = c->store;
    // Comes before the first move, so the shapes staying out are released while the guides are
    // still members of the page.
    if (ErrorCode e = UnglueFromSelectedGuides(c, page, selection, log)) return e;
    TransformRow g;
    if (ErrorCode e = ReadTransform(c, group, &g)) return e;
    // Only guides use this origin; other members go through the group's full transform.
    const double originX = g.PinX.value - g.LocPinX.value, originY = g.PinY.value - g.LocPinY.value;
    // The list is taken up front because each move changes the page's members. Going back to front
    // and adding each on top keeps the order: with A, B, C on the page and A and C selected, A
    // enters first and C lands above it.
    std::vector<MemberRow> rows;
    if (ErrorCode e = ReadMemberRows(c, page, &rows)) return e;
    for (const MemberRow& r : rows) {
        // The group is itself a member of the page and must not be put into itself.
        if (r.sheet == group || (skipGuides && r.type == kSheetGuide)) continue;
        const int found = FindSelectionItemById(selection, r.sheet, r.type);
        // The answer is a set of bits: with bit 2 set, a row moves only if it is a plain shape.
        if (!found || ((found & 2) && r.type != kSheetShape)) continue;
        // The order matters: the placement is saved while its cells still hold page coordinates,
        // then the sheet changes parent, then the cursor is put back on it, because
        // PlaceEnteringMember writes wherever the cursor stands.
        SavedPlacement s;
        ErrorCode e = SeekSheet(c, r.sheet);
        if (!e) e = SavePlacement(c, &s);
        if (!e) e = AddSheetToGroup(store, group, r.sheet, kTopmost, log);
        if (!e) e = SeekSheet(c, r.sheet);
        if (!e) e = PlaceEnteringMember(c, s, originX, originY, selection, g, log);
        if (!e) e = NotifyChange(kChangeCell, store, r.type, r.sheet, kNoticeLeavesLevel);
        if (e) return e;
    }
    return 0;
}

// A group sheet on top of the page, its box the selected shapes' rectangle.
ErrorCode CreateGroupSheet(SheetCursor* c, WORD page, BlockRef* selection, UndoLog* log, WORD* group) {
    *group = kNoSheetId;
    ExtentRect r = kEmptyExtent;
    ErrorCode e = GetShapesExtents(c->store, page, false, selection, false, &r);
    if (e) return e;
    // An extent still empty fails here, before anything was created. A box of zero width or height
    // passes, so a single straight line can be grouped.
    if (!(r.xmin <= r.xmax && r.ymin <= r.ymax)) return kErrGroupWithoutExtent;
    const double w = r.xmax - r.xmin, h = r.ymax - r.ymin;
    if ((e = CreateSheet(c, kSheetGroup, log)) != 0) return e;
    // Noted at once, while the cursor stands on the new sheet.
    const WORD id = c->sheet;
    e = AddSheetToGroup(c->store, page, id, kTopmost, log);
    // The pin goes to the middle of the box: x from 2 to 6 and y from 1 to 3 give pin (4, 2),
    // width 4 and height 2.
    if (!e) e = SetXFormCells(c, id, r.xmin + w / 2, r.ymin + h / 2, w, h, 0.5, 0.5, 0);
    // Set only once the sheet is complete; after a failure the caller's rollback removes what was
    // begun.
    if (!e) *group = id;
    return e;
}

}  // namespace

ErrorCode GroupShapes(ActionContext* context) {
    if (!InDrawingView(context)) return 0;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    BlockRef* store = SelectionStore(selection);
    if (!h || !h->topItems || !store) return 0;
    const WORD page = h->pageSheet;
    HeldEvents events;
    RecalcOn recalc;
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD group = kNoSheetId;
    ErrorCode e = CreateGroupSheet(&c, page, selection, log, &group);
    // Guides may enter, because the new group is created without a turn.
    if (!e) e = MoveSelectionIntoGroup(&c, page, selection, group, false, log);
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    if (e) return Fail(e, __LINE__);
    // A failed grouping has returned by now, so the new group is announced only when it stays.
    events.Resume();
    FireShapeAdded(store, group);
    return 0;
}

ErrorCode AddToGroupCommand(ActionContext* context, AddToGroupRecord* record) {
    if (!InDrawingView(context)) return 0;
    BlockRef* selection = ActionSelection(context);
    const SelectionHeader* h = SelectionHeaderOf(selection);
    BlockRef* store = SelectionStore(selection);
    if (!h || !h->topItems || !store || !record) return 0;
    const WORD page = h->pageSheet;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    WORD target = kNoSheetId;
    bool skipGuides = false;
    ErrorCode e = 0;
    // The do phase picks the target and stores it in the record; any other phase takes it from
    // there, so the same group is used again.
    if (context->phase == kPhaseDo) {
        // The first selected group that is neither opened nor locked against grouping becomes the
        // target; further selected groups are treated as shapes to add.
        for (const SelectionTopItem& i : SelectionTopItems(selection, false))
            if (i.sheetType == kSheetGroup && !(i.flags & kItemOpenedGroup) && !(i.lockBits & kLockGroup)) {
                target = i.sheet;
                break;
            }
        // Nothing has changed yet, so there is nothing to roll back.
        if (target == kNoSheetId) {
            ReleaseSheetCursor(&c);
            return kErrNoTargetGroup;
        }
        // The target leaves the selection, so later tests against the selection do not count it
        // among the shapes that move.
        BlockRef* item = nullptr;
        if (GetSelectionItem(selection, &item, target) == 0 && item) RemoveSelectionItem(&item);
        TransformRow g;
        // The question comes up only if the target is turned and a guide is selected.
        if ((e = ReadTransform(&c, target, &g)) == 0 && g.Angle.value != 0) {
            bool guides = false;
            for (const SelectionTopItem& i : SelectionTopItems(selection, false)) guides = guides || i.sheetType == kSheetGuide;
            if (guides) {
                if (AskOkCancel(kStrGuidesIntoRotatedGroup) != IDOK) e = kErrCancelled;
                // OK goes on without the guides, which stay on the page; cancelling ends the
                // command before any shape moves.
                skipGuides = true;
            }
        }
        record->group = target;
    } else {
        target = record->group;
        TransformRow g;
        // The angle alone decides, without asking again: if no guide is selected, the flag changes
        // nothing.
        if ((e = ReadTransform(&c, target, &g)) == 0) skipGuides = g.Angle.value != 0;
    }
    ClearErrorTrace();
    if (e) {
        ReleaseSheetCursor(&c);
        return e == kErrCancelled ? e : Fail(e, __LINE__);
    }
    UndoLog* log = context->undoUnit;
    const int mark = UndoMarkOf(log);
    e = MoveSelectionIntoGroup(&c, page, selection, target, skipGuides, log);
    // Runs after the last move and under the same mark, so if it fails the moves are taken back
    // too.
    if (!e) e = UpdateGroupShape(store, target, log);
    if (e) RollBackToMark(log, mark, &c);
    ReleaseSheetCursor(&c);
    return Fail(e, __LINE__);
}
