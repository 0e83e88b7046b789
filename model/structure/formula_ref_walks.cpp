/*
 * Walks the tokens of a compiled formula and rewrites sheet ids or rows inside them without
 * changing any token's length. The public walks pick the tokens and the offset of the field,
 * RewriteField asks the callback and stores its answer, and WalkTokens does the stepping.
 * Rebinding is such a walk, with a callback that maps sheet ids through the cursor sheet's
 * instance root.
 */
#include "model/structure/formula_ref_walks.h"

#include <cstring>

#include "core/store/block_ref.h"
#include "formula/compile/standard_formulas.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 27700;


bool IsListSection(BYTE section) { return section == kSectionUser || section == kSectionProp; }

// Calls visit(token, size) for each token up to the end token, within the
// longest formula a cell holds.
template <typename F>
ErrorCode WalkTokens(BYTE* formula, F visit) {
    // Stops at the end token or at the length limit, whichever comes first. The step uses the size
    // measured before the visit, so a visitor may rewrite a token but must keep its length.
    size_t at = 0;
    while (at < kMaxFormulaLength && formula[at] != kTokEnd) {
        WORD size = GetTokenSizeWithin(formula + at, kMaxFormulaLength - at);
        if (size == 0) return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
        if (ErrorCode e = visit(formula + at, size)) return e;
        at += size;
    }
    return 0;
}

// Asks the callback about the id at `field` of the token: rewrites it, or
// replaces the token by REF().
ErrorCode RewriteField(BYTE* token, WORD size, BYTE* field, FormulaRefCallback callback, void* context) {
    // The replacement starts as the old id, so a callback that leaves it alone keeps the token
    // unchanged.
    WORD old = TokenWord(field), replacement = old;
    ErrorCode e = callback(old, &replacement, context);
    if (e == 1 || (e == 0 && replacement == 0xFFFF)) {
        ReplaceWithPaddedRef(token, size);
        // Returns 0 so that the walk goes on to the remaining references.
        return 0;
    }
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    if (replacement != old) PutTokenWord(field, replacement);
    return 0;
}

struct InstanceContext {
    BlockRef* store;
    WORD root;
};

ErrorCode MapSheetRefThroughInstance(WORD sheet, WORD* replacement, void* context) {
    const InstanceContext* c = static_cast<const InstanceContext*>(context);
    *replacement = MapSheetThroughInstance(c->store, c->root, sheet);
    return 0;
}

WORD InstanceRootOf(SheetCursor* cursor) {
    // An unbound or too short record yields kNoSheetId in place of a read past its end.
    if (!IsBoundRef(cursor->sheetRef) || cursor->sheetRef->size < sizeof(SheetRecord)) return kNoSheetId;
    SheetRecord r;
    std::memcpy(&r, cursor->sheetRef->address, sizeof r);
    return r.refHolder;
}

}  // namespace

void ReplaceWithPaddedRef(BYTE* token, WORD size) { AppendPaddedToken(token, kErrorRef, size); }

ErrorCode ForEachFormulaRef(BYTE* formula, FormulaRefCallback callback, void* context) {
    if (!formula || !callback) return 0;
    return WalkTokens(formula, [&](BYTE* t, WORD size) -> ErrorCode {
        switch (t[0]) {
            case kTokSheetCell:
            case kTokSheetBlock: return RewriteField(t, size, t + 1, callback, context);
            // The sheet id stands at offset 3 in this token, not at offset 1 as in the two above.
            case kTokSheetName: return RewriteField(t, size, t + 3, callback, context);
            default: return 0;
        }
    });
}

ErrorCode ForEachListRowRef(BYTE* formula, FormulaRefCallback callback, void* context) {
    if (!formula || !callback) return 0;
    return WalkTokens(formula, [&](BYTE* t, WORD size) -> ErrorCode {
        // A sheet cell token holds the sheet at offset 1, the row at 3 and the section at 5; a
        // plain cell token has no sheet, so its row is at 1 and its section at 3. The bytes 112,
        // 5, 0, 2, 0, 242 name row 2 of section 242 on sheet 5.
        if (t[0] == kTokSheetCell && IsListSection(t[5])) return RewriteField(t, size, t + 3, callback, context);
        if (t[0] == kTokCell && IsListSection(t[3])) return RewriteField(t, size, t + 1, callback, context);
        return 0;
    });
}

void ForEachListRowEntry(BYTE* list, DWORD length, FormulaRefCallback callback, void* context) {
    if (!list || !callback) return;
    for (DWORD at = 0; at + sizeof(CellRef) <= length; at += sizeof(CellRef)) {
        CellRef r;
        std::memcpy(&r, list + at, sizeof r);
        if (IsEmptyCellRef(r) || !IsListSection(r.section)) continue;
        WORD row = r.row;
        // Any non-zero result leaves the entry as it was, even 1, which in a formula would turn
        // the reference into REF().
        if (callback(r.row, &row, context) != 0) continue;
        // The slot is emptied in place, so the list keeps its length and the other entries their
        // positions.
        r = row == kNoRow ? kEmptyCellRef : CellRef{r.sheet, row, r.section, r.cell};
        std::memcpy(list + at, &r, sizeof r);
    }
}

ErrorCode RebindFormulaRefsInPlace(SheetCursor* cursor, BYTE* formula) {
    if (!cursor) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    InstanceContext c{cursor->store, InstanceRootOf(cursor)};
    return ForEachFormulaRef(formula, MapSheetRefThroughInstance, &c);
}

ErrorCode RebindFormulaRefs(SheetCursor* cursor, BYTE* formula) {
    if (!cursor) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    ValueContext context;
    PushValueContext(&context, nullptr, cursor->store, cursor->sheet, nullptr);
    ErrorCode e = RebindFormulaRefsInPlace(cursor, formula);
    // Popped after a failed walk too, so that pushes and pops stay paired.
    PopValueContext();
    return e;
}

void RetargetRowTokens(const CellRef& row, WORD newRow, BYTE* formula) {
    if (!formula) return;
    WalkTokens(formula, [&](BYTE* t, WORD) -> ErrorCode {
        if (t[0] == kTokSheetCell && TokenWord(t + 1) == row.sheet && TokenWord(t + 3) == row.row && t[5] == row.section)
            PutTokenWord(t + 3, newRow);
        else if (t[0] == kTokCell && TokenWord(t + 1) == row.row && t[3] == row.section)
            PutTokenWord(t + 1, newRow);
        return 0;
    });
}

