/*
 * Measures the union of the members' rectangles, sets the group's box to it and writes each member
 * back shifted by the union's lower left corner. The placements must all be read before the first
 * write, because the shift is only right for coordinates taken in the old frame. Members of nested
 * member lists are treated as the group's own, and the lists are resized along with the group. The
 * entry points run this on a cursor of their own and, on failure, roll the undo log back to the
 * mark taken beforehand.
 */
#include "model/shapes/group_refit.h"

#include "model/services/drawn_extent_services.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "core/store/object_store.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/recalc_loop.h"
#include "model/glue/glue_records.h"
#include "model/glue/placement_setters.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/shapes/shape_protection.h"
#include "model/structure/model_undo.h"
#include "model/structure/sheet_tree_walk.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 17400;  // trace lines of this file: kLine + line
constexpr BYTE kS1 = kSectionSingleRows;
constexpr WORD kGuideRow = 7;
constexpr WORD kGuideCountsX = 0x400, kGuideCountsY = 0x800;
constexpr double kFitTolerance = 1e-9;


// Passes 0 through unreported, so a caller can end with it whether or not e is set.
ErrorCode Fail(ErrorCode e, int line) { return e ? ReportError(e, nullptr, static_cast<SHORT>(kLine + line)) : 0; }

#pragma pack(push, 1)
struct EndsRow {
    StoredNumberCell begin[2], end[2];
};
struct GuideRow {
    StoredNumberCell pos[2];
    WORD flags;
};
#pragma pack(pop)
// ReadRow fills these structs with the raw bytes of a row: four cells of 9 bytes make 36, two
// cells and the flag word 20. Padding or another cell type would shift the later fields.
static_assert(sizeof(EndsRow) == 36);
static_assert(sizeof(GuideRow) == 20);

// A row read with inheritance; a shorter buffer than the row is no failure.
template <typename Row>
ErrorCode ReadRow(SheetCursor* c, WORD row, Row* out) {
    // Zeroed first, so that cells the read does not fill come out as 0.
    std::memset(out, 0, sizeof *out);
    ErrorCode e = GetRowWithInheritance(c, kS1, row, reinterpret_cast<BYTE*>(out), sizeof *out, nullptr, nullptr);
    return e == kErrBufferTooSmall ? 0 : e;
}

// Recalculation switched on for the life of the object when it was off.
struct RecalcForcedOn {
    // Initialised before the constructor body runs, so it holds the setting as it was found.
    bool wasOff = IsRecalcOff() != 0;
    RecalcForcedOn() {
        if (wasOff) SetRecalcOff(0);
    }
    ~RecalcForcedOn() {
        if (wasOff) SetRecalcOff(1);
    }
    RecalcForcedOn(const RecalcForcedOn&) = delete;
    RecalcForcedOn& operator=(const RecalcForcedOn&) = delete;
};

// The member ids of the group in z-order; 2908 for a row naming sheet 0.
ErrorCode ReadMembers(SheetCursor* c, WORD group, std::vector<WORD>* out) {
    out->clear();
    // A sheet whose Members section cannot be reached counts as having no members: the list stays
    // empty and the result is 0.
    if (SeekSheetCell(c, group, kSectionMembers, kNoRow, kNoCell) != 0) return 0;
    for (ErrorCode e = StepRow(c, kStepFirst); e == 0; e = StepRow(c, kStepNext)) {
        if (c->rowType != kMemberRowType || !IsBoundRef(c->rowRef) || c->rowRef->size < 2) continue;
        WORD id = 0;
        std::memcpy(&id, c->rowRef->address, sizeof id);
        if (id == 0) return kErrBrokenGroup;
        out->push_back(id);
    }
    return 0;
}

// The member's box from its transform cells, in the group's coordinates.
ErrorCode BoxFromTransform(BlockRef* store, WORD member, double* left, double* bottom, double* right, double* top) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    TransformRow t{};
    ErrorCode e = SeekSheet(&c, member);
    if (!e) e = ReadRow(&c, kTransformRow, &t);
    ReleaseSheetCursor(&c);
    if (e) return e;
    const double w = t.Width.value, h = t.Height.value;
    // Four corners are needed because the box may be turned: 2 wide and 1 high, turned by 90
    // degrees about its middle at (5, 5), it covers 4.5 to 5.5 across and 4 to 6 up.
    const double corners[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
    *left = *bottom = DBL_MAX;
    *right = *top = -DBL_MAX;
    for (const auto& p : corners) {
        double q[2];
        LocalToParent(t, p[0], p[1], q);
        *left = std::fmin(*left, q[0]);
        *right = std::fmax(*right, q[0]);
        *bottom = std::fmin(*bottom, q[1]);
        *top = std::fmax(*top, q[1]);
    }
    return 0;
}

ErrorCode MemberExtents(BlockRef* store, WORD group, WORD member, double* l, double* b, double* r, double* t) {
    if (const DrawnExtentServices* s = DrawnExtents(); s && s->GetShapeExtents)
        return s->GetShapeExtents(store, group, member, l, b, r, t);
    return BoxFromTransform(store, member, l, b, r, t);
}

// The group's new box: its ends for a one-dimensional group, else pin and size.
ErrorCode WriteGroupBox(SheetCursor* c, const TransformRow& g, double left, double bottom, double right, double top,
                        UndoLog* log) {
    const double w = right - left, h = top - bottom;
    // A size too small to divide by is taken as the new one.
    const double W = std::fabs(g.Width.value) > kMinDivisor ? g.Width.value : w;
    const double H = std::fabs(g.Height.value) > kMinDivisor ? g.Height.value : h;
    GlueList glue{};
    WORD dimension = 0;
    ErrorCode e = GetShapeGlueFlags(c, &glue);
    if (!e) e = GetShapeDimension(c, &dimension);
    if (e) return e;
    // A dimension of 2 stands for a one-dimensional shape, as in SavePlacement. Its ends go to the
    // middle of the left and right edges: a box from (1, 0) to (5, 2) gives the local points (1,
    // 1) and (5, 1).
    if (dimension == 2) {
        const double middle = (bottom + top) / 2;
        double begin[2], end[2];
        LocalToParent(g, left, middle, begin);
        LocalToParent(g, right, middle, end);
        e = SetShapeEndpoints(c, begin[0], begin[1], end[0], end[1], &glue, log);
        if (!e) e = SetDefaultXFormFormulas(c, h, log);
        return e;
    }
    // The local pin keeps its place in proportion to the size: the ratio of
    // its formula when it has one (a group of size 0 has lost it from the
    // values), else the values'.
    double fx = 0, fy = 0;
    // A nonzero result means the formula gives no ratio, and the values decide. With Width 4 and
    // LocPinX 2 the ratio is 0.5, so a new width of 6 gets a local pin of 3.
    if (GetCellWidthRatio(c, c->sheet, kS1, kTransformRow, kCellLocPinX, &fx) != 0)
        fx = std::fabs(W) > kMinDivisor ? g.LocPinX.value / W : 0;
    if (GetCellHeightRatio(c, c->sheet, kS1, kTransformRow, kCellLocPinY, &fy) != 0)
        fy = std::fabs(H) > kMinDivisor ? g.LocPinY.value / H : 0;
    const double locPinX = fx * w, locPinY = fy * h;
    double pin[2];
    // The new box starts at (left, bottom) of the old frame, and g still holds that frame. With
    // left 1 and a local pin of 3, the pin is the old local point x = 4 in the parent's
    // coordinates.
    LocalToParent(g, left + locPinX, bottom + locPinY, pin);
    const double angle = g.Angle.value;
    if (glue.count == 0) return SetShapePlacementRelative(c, pin[0], pin[1], w, h, locPinX, locPinY, angle, log);
    return SetShapePlacement(c, pin[0], pin[1], w, h, locPinX, locPinY, angle, &glue, log);
}

// The members of the group's nested member lists (70) stand for the lists:
// a list's frame is always the group's, so they are placed as the group's
// own; *parents gets each member's list or the group.
ErrorCode ReadPlacedMembers(SheetCursor* c, WORD group, std::vector<WORD>* members, std::vector<WORD>* parents,
                            std::vector<WORD>* lists) {
    std::vector<WORD> rows;
    ErrorCode e = ReadMembers(c, group, &rows);
    for (size_t i = 0; i < rows.size() && !e; ++i) {
        if ((e = SeekSheet(c, rows[i])) != 0) break;
        // A nested member list is known by its page sheet type. It is opened one level deep; the
        // rows inside it are taken as members without a further look at their type.
        if (c->sheetType != kSheetPage) {
            members->push_back(rows[i]);
            parents->push_back(group);
            continue;
        }
        std::vector<WORD> inner;
        if ((e = ReadMembers(c, rows[i], &inner)) != 0) break;
        lists->push_back(rows[i]);
        // Both vectors grow in step, so parents[i] belongs to members[i]. Group 10 with rows 11
        // and 12, where 12 is a list of 13 and 14, gives members 11, 13, 14, parents 10, 12, 12
        // and lists 12.
        members->insert(members->end(), inner.begin(), inner.end());
        parents->insert(parents->end(), inner.size(), rows[i]);
    }
    return e;
}

ErrorCode Refit(SheetCursor* c, WORD group, UndoLog* log) {
    // Lives to the end of the function, so early and failed returns put the setting back too.
    RecalcForcedOn recalc;
    std::vector<WORD> members, parents, lists;
    ErrorCode e = ReadPlacedMembers(c, group, &members, &parents, &lists);
    if (!e) e = SeekSheet(c, group);
    if (e) return Fail(e, __LINE__);
    if (members.empty() || (GetShapeLockBits(c) & (kLockCalcWH | kLockGroup))) return 0;
    TransformRow g{};
    if ((e = ReadRow(c, kTransformRow, &g)) != 0) return Fail(e, __LINE__);

    SavedPlacementList saved(members.size());
    double left = DBL_MAX, bottom = DBL_MAX, right = -DBL_MAX, top = -DBL_MAX;
    for (size_t i = 0; i < members.size(); ++i) {
        if ((e = SeekSheet(c, members[i])) != 0 || (e = SavePlacement(c, &saved[i])) != 0) return Fail(e, __LINE__);
        // A guide is saved so that it can be shifted with the others, but it adds nothing to the
        // union.
        if (saved[i].kind == MemberKind::kGuide) continue;
        double l, b, r, t;
        if ((e = MemberExtents(c->store, parents[i], members[i], &l, &b, &r, &t)) != 0) return Fail(e, __LINE__);
        left = std::fmin(left, l);
        bottom = std::fmin(bottom, b);
        right = std::fmax(right, r);
        top = std::fmax(top, t);
    }
    // Start values still standing mean that no member gave an extent, as in a group of guides
    // only. This and a flat union are refused before any cell has been changed.
    if (left == DBL_MAX || bottom == DBL_MAX || right == -DBL_MAX || top == -DBL_MAX || right == left || top == bottom)
        return Fail(kErrGroupWithoutExtent, __LINE__);
    // Rounding noise such as 1e-12 is taken as 0, so that it does not by itself cause a rewrite.
    if (std::fabs(left) <= kFitTolerance) left = 0;
    if (std::fabs(bottom) <= kFitTolerance) bottom = 0;
    // A box that already fits ends here, with no write and nothing new in the undo log.
    if (left == 0 && bottom == 0 && std::fabs(g.Width.value - (right - left)) <= kFitTolerance &&
        std::fabs(g.Height.value - (top - bottom)) <= kFitTolerance)
        return 0;

    if ((e = SeekSheet(c, group)) != 0 || (e = WriteGroupBox(c, g, left, bottom, right, top, log)) != 0)
        return Fail(e, __LINE__);
    // Read back so that the lists get the size the group's cells hold after the write. Without
    // lists it stays zero and unused.
    TransformRow fitted{};
    if (!lists.empty() && ((e = SeekSheet(c, group)) != 0 || (e = ReadRow(c, kTransformRow, &fitted)) != 0))
        return Fail(e, __LINE__);
    const double W = fitted.Width.value, H = fitted.Height.value;
    // Pin and local pin at the middle with angle 0 put the list's origin on the group's: for 6 by
    // 4 both are (3, 2). That is why the members below can be shifted by the same origin whichever
    // parent they have.
    for (WORD list : lists)
        if ((e = SeekSheet(c, list)) != 0 ||
            (e = SetShapePlacementRelative(c, W / 2, H / 2, W, H, W / 2, H / 2, 0, log)) != 0)
            return Fail(e, __LINE__);
    // The group's origin moved by (left, bottom), and taking the same off each member cancels
    // that: with left 1, a pin at x = 3 is written as 2 and stays where it was on the page.
    for (const SavedPlacement& s : saved)
        if ((e = SeekSheet(c, s.member)) != 0 || (e = PlaceMemberInGroup(c, left, bottom, s, log)) != 0)
            return Fail(e, __LINE__);
    return 0;
}

}  // namespace


// Tells the kinds apart by sheet type first, then by dimension, and leaves the fields a kind does
// not need at zero. PlaceMemberInGroup goes by the kind to know which fields count.
ErrorCode SavePlacement(SheetCursor* c, SavedPlacement* out) {
    if (!c || c->sheet == kNoSheetId) return Fail(kErrNullRef, __LINE__);
    *out = SavedPlacement{};
    out->member = c->sheet;
    WORD dimension = 0;
    ErrorCode e = 0;
    if (c->sheetType == kSheetGuide) {
        out->kind = MemberKind::kGuide;
        GuideRow r;
        if ((e = ReadRow(c, kGuideRow, &r)) != 0) return Fail(e, __LINE__);
        out->guide[0] = r.pos[0].value;
        out->guide[1] = r.pos[1].value;
        out->guideFlags = r.flags;
        return 0;
    }
    if ((e = ReadRow(c, kTransformRow, &out->xform)) != 0 || (e = GetShapeDimension(c, &dimension)) != 0)
        return Fail(e, __LINE__);
    out->kind = dimension == 2 ? MemberKind::kOneD : MemberKind::kTwoD;
    if (out->kind == MemberKind::kOneD) {
        EndsRow r;
        if ((e = ReadRow(c, kEndpointsRow, &r)) != 0) return Fail(e, __LINE__);
        const double ends[4] = {r.begin[0].value, r.begin[1].value, r.end[0].value, r.end[1].value};
        std::memcpy(out->ends, ends, sizeof ends);
    }
    return 0;
}

ErrorCode PlaceMemberInGroup(SheetCursor* c, double originX, double originY, const SavedPlacement& s,
                             UndoLog* log) {
    if (!c || c->sheet == kNoSheetId) return Fail(kErrNullRef, __LINE__);
    ErrorCode e = 0;
    if (s.kind == MemberKind::kGuide) {
        // A coordinate without its flag is not written. With 0x400 alone and an origin of (1, 2),
        // a guide at x = 3 moves to x = 2 and its y cell is not touched.
        if (s.guideFlags & kGuideCountsX) e = SetHorizontalCell(c, kS1, kGuideRow, 0, s.guide[0] - originX, log);
        if (!e && (s.guideFlags & kGuideCountsY)) e = SetVerticalCell(c, kS1, kGuideRow, 1, s.guide[1] - originY, log);
        return Fail(e, __LINE__);
    }
    GlueList glue{};
    if ((e = GetShapeGlueFlags(c, &glue)) != 0) return Fail(e, __LINE__);
    const TransformRow& x = s.xform;
    if (s.kind == MemberKind::kOneD) {
        e = SetShapeEndpoints(c, s.ends[0] - originX, s.ends[1] - originY, s.ends[2] - originX, s.ends[3] - originY,
                              &glue, log);
        // The ends do not carry the height, so it is written back from the saved transform row.
        if (!e) e = SetHeightCell(c, x.Height.value, log);
        return Fail(e, __LINE__);
    }
    // Only the pin depends on the parent's origin. Size, local pin and angle go back as read,
    // which undoes any change the group's new size brought to them.
    const double pinX = x.PinX.value - originX, pinY = x.PinY.value - originY;
    if (glue.count == 0)
        e = SetShapePlacementRelative(c, pinX, pinY, x.Width.value, x.Height.value, x.LocPinX.value, x.LocPinY.value,
                                      x.Angle.value, log);
    else
        e = SetShapePlacement(c, pinX, pinY, x.Width.value, x.Height.value, x.LocPinX.value, x.LocPinY.value,
                              x.Angle.value, &glue, log);
    return Fail(e, __LINE__);
}

ErrorCode UpdateGroupShape(BlockRef* store, WORD group, UndoLog* undoLog) {
    if (!store || group == kNoSheetId) return Fail(kErrNullRef, __LINE__);
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // Taken before the first write, so a failure halfway takes back the group's box along with the
    // members already moved. With a null log the rollback is skipped.
    const int mark = UndoMarkOf(undoLog);
    ErrorCode e = Refit(&c, group, undoLog);
    if (e && undoLog) RollBackToMark(undoLog, mark, &c);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode UpdateGroupShapeAt(SheetCursor* group, UndoLog* undoLog) {
    if (!group || group->sheet == kNoSheetId) return Fail(kErrNullRef, __LINE__);
    const WORD sheet = group->sheet;
    ErrorCode e = UpdateGroupShape(group->store, sheet, undoLog);
    // Sought again after a failure too; the refit's own error has precedence over one from this
    // seek.
    ErrorCode back = SeekSheet(group, sheet);
    return e ? e : back;
}
