/*
 * Runs callbacks over a sheet and the sheets its member rows name, moving one cursor through the
 * recursion. The store form sets up a cursor and hands over to the cursor form, which starts the
 * recursion with a visited set shared by all levels. Because callbacks move that cursor, each
 * level saves its address first and seeks again before relying on it.
 */
#include "model/structure/sheet_tree_walk.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/store/object_store.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 27300;

// The sheets a walk has reached: a short list, since most walks reach a
// shape or a small group, and one bit per sheet id once the list is long
// (an 8 KB map cleared for every walk cost more than the walk).
struct Visited {
    static constexpr size_t kListed = 32;
    std::vector<WORD> listed;
    std::vector<DWORD> bits;
    // Once the map exists it alone answers: id 70 is bit 6 of word 2.
    bool Test(WORD id) const {
        if (!bits.empty()) return (bits[id >> 5] >> (id & 31)) & 1;
        return std::find(listed.begin(), listed.end(), id) != listed.end();
    }
    // The 33rd id builds the map and copies the 32 listed ones into it, since Test then no longer
    // reads the list. Its 2048 words hold a bit for every WORD value.
    void Set(WORD id) {
        if (bits.empty() && listed.size() < kListed) {
            listed.push_back(id);
            return;
        }
        if (bits.empty()) {
            bits.assign(65536 / 32, 0);
            for (WORD l : listed) bits[l >> 5] |= DWORD(1) << (l & 31);
        }
        bits[id >> 5] |= DWORD(1) << (id & 31);
    }
};

struct Walk {
    SheetWalkCallback pre;
    SheetWalkCallback post;
    void* context;
    Visited visited;
};

ErrorCode WalkSheet(SheetCursor* c, WORD sheet, Walk* w) {
    CellAddress saved;
    GetCursorAddress(c, &saved);
    ErrorCode e = 0;
    if (sheet != kNoSheetId && !w->visited.Test(sheet) && SeekSheet(c, sheet) == 0) {
        // Marked before the members are walked, so a member row naming this sheet again ends there
        // instead of recursing forever.
        w->visited.Set(sheet);
        if (w->pre) e = w->pre(c, w->context);
        if (e == 0) {
            ErrorCode r = SeekSheetCell(c, sheet, kSectionMembers, 0, kNoCell);
            for (; r == 0; r = StepRow(c, kStepNext)) {
                if (c->rowType != kMemberRowType || !IsBoundRef(c->rowRef) || c->rowRef->size < 2) continue;
                WORD member;
                std::memcpy(&member, c->rowRef->address, sizeof member);
                if ((r = WalkSheet(c, member, w)) != 0) break;
            }
            // kErrNoElement is how the loop runs out of member rows, so it counts as success.
            e = r == kErrNoElement ? 0 : r;
        }
        // Runs even after an error; the first error is the one kept.
        if (w->post) {
            ErrorCode p = SeekSheet(c, sheet);
            if (!p) p = w->post(c, w->context);
            if (!e) e = p;
        }
        // Cleared only after the post-order callback, so the caller's loop goes on with its next
        // member.
        if (e == kWalkPrune) e = 0;
    }
    // The level above steps on from its own member row, so the cursor must be back there.
    ErrorCode back = SeekCellAddress(c, &saved);
    return e ? e : back;
}

}  // namespace

ErrorCode ForEachSheetInTree(SheetCursor* cursor, WORD sheet, SheetWalkCallback pre, SheetWalkCallback post,
                             void* context) {
    if (!cursor) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    Walk w{pre, post, context, {}};
    ErrorCode e = WalkSheet(cursor, sheet, &w);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

ErrorCode ForEachSheetInTreeOf(BlockRef* store, WORD sheet, SheetWalkCallback pre, SheetWalkCallback post,
                               void* context) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = ForEachSheetInTree(&c, sheet, pre, post, context);
    ReleaseSheetCursor(&c);
    return e;
}

ErrorCode CountGeometrySections(SheetCursor* cursor, WORD* count) {
    if (count) *count = 0;
    if (!cursor || !count || !IsBoundRef(cursor->sheetRef))
        return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    DWORD total = 0;
    ErrorCode e = CountChildBlocks(cursor->sheetRef, kGeometrySectionType, nullptr, nullptr, &total);
    *count = static_cast<WORD>(total);
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

std::vector<WORD> SheetsOfStore(BlockRef* store) {
    std::vector<WORD> out;
    BlockRef* child = nullptr;
    for (WORD e = OpenBlockStep(store, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext))
        if (IsSheetBlockType(child->type)) out.push_back(child->id);
    // StepBlockRef moves the one reference along, so a single release is enough.
    if (child) ReleaseBlock(&child, nullptr, 0);
    return out;
}
