#include "formula/recalc/formula_refs.h"

#include <cstring>
#include <vector>

#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/store_standard_formula.h"
#include "formula/values/function_table.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

// Of the cell reference names (its header repeats the section constants of
// the sheet schema, so it is not included beside section_map.h).
ErrorCode CellOfNameId(WORD nameId, CellRef* out);

namespace {

constexpr SHORT kLine = 26400;
constexpr WORD kFnLoc = FunctionIdOfIndex(14);
constexpr WORD kFnRand = FunctionIdOfIndex(44);
constexpr WORD kFnGlueLoc = FunctionIdOfIndex(47);
constexpr WORD kFnGluePar = FunctionIdOfIndex(48);
constexpr WORD kFnPar = FunctionIdOfIndex(51);
constexpr WORD kFnGlueLocPct = FunctionIdOfIndex(56);
constexpr WORD kFnGlueParPct = FunctionIdOfIndex(57);
constexpr WORD kFnNow = FunctionIdOfIndex(60);
constexpr WORD kFnNotes = FunctionIdOfIndex(99);

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// The token codes ExpandReference may find cells in (its cases lie in this
// range): a formula's other tokens are passed over without expanding them.
bool MayUseCells(BYTE op) { return op >= kTokSheetCell && op <= kTokContextCallN; }

void SingleCell(ReferenceSpan* s, WORD sheet, WORD row, BYTE section, BYTE cell) {
    s->sheet = sheet;
    s->firstRow = s->lastRow = row;
    s->section = section;
    s->firstCell = s->lastCell = cell;
}

// The sheet of the last reference token before `end` (the sheet in work
// when none names another).
WORD LastReferencedSheet(const BYTE* formula, const BYTE* end) {
    WORD sheet = kSheetInWork;
    for (const BYTE* p = formula; p < end && *p != kTokEnd;) {
        WORD n = GetTokenSize(p);
        if (!n) break;
        if (*p == kTokSheetCell || *p == kTokSheetBlock) sheet = Word(p + 1);
        else if (*p == kTokSheetName) sheet = Word(p + 3);
        else if (*p == kTokCell || *p == kTokBlock || *p == kTokName) sheet = kSheetInWork;
        p += n;
    }
    return sheet;
}

struct Change {
    DWORD state;  // 2 only the old formula, 1 only the new one, 0 both
    CellRef cell;
};

bool SameRef(const CellRef& a, const CellRef& b) {
    return a.sheet == b.sheet && a.row == b.row && a.section == b.section && a.cell == b.cell;
}

// The changes in the order they were found. Most formulas use a few cells:
// those are kept in place, without an allocation.
struct ChangeList {
    static constexpr size_t kLocal = 8;
    Change local[kLocal];
    std::vector<Change> more;  // every change once there are more than kLocal
    size_t count = 0;

    Change* begin() { return more.empty() ? local : more.data(); }
    Change* end() { return begin() + count; }
    Change* Find(const CellRef& c) {
        for (Change& ch : *this)
            if (SameRef(ch.cell, c)) return &ch;
        return nullptr;
    }
    void Add(const Change& ch) {
        if (count < kLocal) {
            local[count++] = ch;
            return;
        }
        if (more.empty()) more.assign(local, local + kLocal);
        more.push_back(ch);
        ++count;
    }
};

// The span's cells with the sheet in work made explicit.
template <typename F>
void ForEachSpanCell(ReferenceSpan* span, WORD ownSheet, F f) {
    CellRef c;
    for (ErrorCode e = FirstSpanCell(span, &c); e == 0; e = NextSpanCell(span, &c)) {
        CellRef r = c;
        if (r.sheet == kSheetInWork) r.sheet = ownSheet;
        f(r);
    }
}

// State 1 adds the dependent cell to the list of the cell the cursor stands
// on, state 2 removes it.
ErrorCode ChangeDependentsList(SheetCursor* cursor, DWORD state, const CellRef& dependent) {
    DWORD n = 0;
    const BYTE* list = CursorCellPart(cursor, kPartDependents, &n);
    DWORD count = n / sizeof(CellRef);
    int emptySlot = -1;
    for (DWORD i = 0; i < count; ++i) {
        CellRef r;
        std::memcpy(&r, list + i * sizeof(CellRef), sizeof r);
        if (SameRef(r, dependent)) {
            if (state == 1) return 0;
            return RemoveCellPartBytes(cursor, kPartDependents, static_cast<WORD>(kPartHeaderSize + i * sizeof(CellRef)),
                                       sizeof(CellRef));
        }
        if (emptySlot < 0 && IsEmptyCellRef(r)) emptySlot = static_cast<int>(i);
    }
    if (state != 1) return 0;
    if (emptySlot >= 0) {
        std::vector<BYTE> bytes(list, list + n);
        std::memcpy(bytes.data() + emptySlot * sizeof(CellRef), &dependent, sizeof dependent);
        return WriteCellPart(cursor, kPartDependents, bytes.data(), n, 1, nullptr);
    }
    return WriteCellPart(cursor, kPartDependents, &dependent, sizeof dependent, 0, nullptr);
}

}  // namespace

int ExpandReference(const BYTE* t, ReferenceSpan* s, const BYTE* formula) {
    std::memset(s, 0, sizeof *s);
    switch (t[0]) {
    case kTokSheetCell: SingleCell(s, Word(t + 1), Word(t + 3), t[5], t[6]); return 1;
    case kTokCell: SingleCell(s, kSheetInWork, Word(t + 1), t[3], t[4]); return 1;
    case kTokSheetBlock:
        s->sheet = Word(t + 1);
        s->firstRow = Word(t + 3);
        s->section = t[5];
        s->firstCell = t[6];
        s->lastRow = Word(t + 7);
        s->lastCell = t[9];
        return 1;
    case kTokBlock:
        s->sheet = kSheetInWork;
        s->firstRow = Word(t + 1);
        s->section = t[3];
        s->firstCell = t[4];
        s->lastRow = Word(t + 5);
        s->lastCell = t[7];
        return 1;
    case kTokSheetName:
    case kTokName: {
        CellRef c;
        if (CellOfNameId(Word(t + 1), &c)) return 0;
        SingleCell(s, t[0] == kTokSheetName ? Word(t + 3) : kSheetInWork, c.row, c.section, c.cell);
        return 1;
    }
    case kTokWidth:
    case kTokHeight: SingleCell(s, kSheetInWork, 1, kSectionSingleRows, t[0] == kTokWidth ? 2 : 3); return 1;
    case kTokContextCall:
    case kTokContextCallN: {
        WORD id = Word(t + (t[0] == kTokContextCall ? 1 : 2));
        if (id == kFnRand || id == kFnNow) {
            SingleCell(s, 0, 10, kSectionSingleRows, 11);
            return 1;
        }
        if (id == kFnNotes) {
            SingleCell(s, 0, 10, kSectionSingleRows, 12);
            return 1;
        }
        if (id == kFnGlueLoc || id == kFnGluePar || id == kFnGlueLocPct || id == kFnGlueParPct) {
            s->sheet = kSheetInWork;
            s->firstRow = s->lastRow = 1;
            s->section = kSectionSingleRows;
            s->firstCell = 0;
            s->lastCell = 8;
            return 1;
        }
        if (id == kFnLoc || id == kFnPar) {
            WORD other = formula ? LastReferencedSheet(formula, t) : kSheetInWork;
            s->list[0] = CellRef{kSheetInWork, 5, kSectionSingleRows, 3};
            s->listCount = 1;
            if (other != kSheetInWork) s->list[s->listCount++] = CellRef{other, 5, kSectionSingleRows, 3};
            return 1;
        }
        return 0;
    }
    default: return 0;
    }
}

ErrorCode FirstCellOfReference(const BYTE* token, CellRef* out) {
    ReferenceSpan s;
    if (!ExpandReference(token, &s, nullptr)) return kErrNoElement;
    return FirstSpanCell(&s, out);
}

ErrorCode FirstSpanCell(ReferenceSpan* s, CellRef* out) {
    s->position = 0;
    if (s->listCount) {
        *out = s->list[0];
        return 0;
    }
    if (s->firstRow > s->lastRow || s->firstCell > s->lastCell) return kErrNoElement;
    *out = CellRef{s->sheet, s->firstRow, s->section, s->firstCell};
    return 0;
}

ErrorCode NextSpanCell(ReferenceSpan* s, CellRef* c) {
    if (s->listCount) {
        if (++s->position >= s->listCount) return kErrNoElement;
        *c = s->list[s->position];
        return 0;
    }
    if (c->cell < s->lastCell) {
        ++c->cell;
        return 0;
    }
    if (c->row >= s->lastRow) return kErrNoElement;
    ++c->row;
    c->cell = s->firstCell;
    return 0;
}

void FreeSpan(ReferenceSpan* s) { s->listCount = 0; }

int SpanContains(const ReferenceSpan& s, const CellRef& c) {
    if (s.listCount) {
        for (BYTE i = 0; i < s.listCount; ++i)
            if (SameRef(s.list[i], c)) return 1;
        return 0;
    }
    return s.sheet == c.sheet && s.section == c.section && c.row >= s.firstRow && c.row <= s.lastRow &&
           c.cell >= s.firstCell && c.cell <= s.lastCell;
}

ErrorCode ApplyDependentChange(SheetCursor* cursor, DWORD state, const CellRef& used, const CellRef& dependent,
                               UndoLog* undoLog) {
    ErrorCode e = SeekSheetCell(cursor, used.sheet, used.section, used.row, used.cell);
    if (e == kErrNoElement) {
        if (state == 2) return 0;
        // The used cell lives in an inherited row: make it the sheet's own.
        if (cursor->sheet != used.sheet) return kErrMissingReference;
        SheetCursor supplier;
        ErrorCode s = SeekRowSupplier(cursor, &supplier, used.section, used.row, used.cell, cursor->access, nullptr);
        bool supplied = s == 0 && supplier.cell == used.cell;
        ReleaseSheetCursor(&supplier);
        if (!supplied) return kErrMissingReference;
        e = LocalizeForStore(cursor, used, undoLog);
        if (e == kErrNoElement) return kErrMissingReference;
    }
    if (e) return e;
    return ChangeDependentsList(cursor, state, dependent);
}

namespace {

bool InSectionOf(const SheetCursor* c, const CellRef& cell) {
    return c->sheet == cell.sheet && c->section == cell.section && cell.row != kNoRow && cell.cell != kNoCell &&
           IsBoundRef(c->sheetRef) && IsBoundRef(c->sectionRef);
}

// A change of the list of a used cell in the cursor's section: the cursor
// steps there and back to its own cell. A write to another row leaves the own
// cell's part offsets as they were, so they are kept rather than read again.
// *home tells whether the cursor stands on its own cell again.
ErrorCode ApplyInSection(SheetCursor* c, DWORD state, const CellRef& used, const CellRef& own, UndoLog* undoLog,
                         bool* home) {
    *home = false;
    const WORD part1 = c->part1, part2 = c->part2, part3 = c->part3;
    ErrorCode e = SeekRowCell(c, used.row, used.cell);
    if (e == kErrNoElement) return ApplyDependentChange(c, state, used, own, undoLog);
    if (!e) e = ChangeDependentsList(c, state, own);
    if (e) return e;
    if (used.row == own.row) {
        e = SeekCell(c, own.cell);
    } else {
        e = SeekRow(c, own.row);
        if (!e) {
            c->cell = own.cell;
            c->part1 = part1;
            c->part2 = part2;
            c->part3 = part3;
            c->state |= kCursorOnCell;
            StampCursorParts(c);
        }
    }
    *home = e == 0;
    return e;
}

// A change of the list of a cell of another sheet goes through a cursor of
// its own: the cursor keeps its sheet, section and row rather than leaving
// them and opening them all again on its way back.
ErrorCode ApplyOnOtherSheet(SheetCursor* c, DWORD state, const CellRef& used, const CellRef& own, UndoLog* undoLog) {
    SheetCursor other;
    InitSheetCursor(&other, c->store, c->access);
    ErrorCode e = ApplyDependentChange(&other, state, used, own, undoLog);
    ErrorCode released = ReleaseSheetCursor(&other);
    return e ? e : released;
}

}  // namespace

ErrorCode UpdateFormulaDependents(SheetCursor* cursor, const BYTE* oldFormula, const BYTE* newFormula,
                                  UndoLog* undoLog) {
    if (!cursor || cursor->cell == kNoCell) return kErrNoCursorTarget;
    const CellRef own = CursorCellRef(cursor);
    WORD previousSheet = SetCurrentSheetId(own.sheet);
    // Geometry X and Y cells follow Width and Height without being listed.
    bool geometryRow = IsGeometrySection(own.section) && own.row != 0;
    auto leftOut = [&](const CellRef& c) {
        return geometryRow && c.sheet == own.sheet && c.section == kSectionSingleRows && c.row == 1 &&
               ((own.cell == 0 && c.cell == 2) || (own.cell == 1 && c.cell == 3));
    };
    ChangeList changes;
    for (const BYTE* p = oldFormula; p && *p != kTokEnd;) {
        WORD n = GetTokenSize(p);
        if (!n) break;
        ReferenceSpan span;
        if (MayUseCells(*p) && ExpandReference(p, &span, oldFormula))
            ForEachSpanCell(&span, own.sheet, [&](const CellRef& c) {
                if (!leftOut(c) && !changes.Find(c)) changes.Add(Change{2, c});
            });
        p += n;
    }
    ErrorCode result = 0;
    for (const BYTE* p = newFormula; p && *p != kTokEnd && !result;) {
        WORD n = GetTokenSize(p);
        if (!n) break;
        ReferenceSpan span;
        if (MayUseCells(*p) && ExpandReference(p, &span, newFormula)) {
            // A formula that uses its own cell is refused before any list
            // changes: the changes found so far are dropped with it.
            ForEachSpanCell(&span, own.sheet, [&](const CellRef& c) {
                if (SameRef(c, own)) result = kErrCircularFormula;
                if (result || leftOut(c)) return;
                if (Change* ch = changes.Find(c)) {
                    if (ch->state == 2) ch->state = 0;
                } else {
                    changes.Add(Change{1, c});
                }
            });
        }
        p += n;
    }
    if (!result) {
        CellAddress saved;
        GetCursorAddress(cursor, &saved);
        bool moved = false;  // the cursor left its cell and is sought back
        for (const Change& ch : changes) {
            if (ch.state == 0) continue;
            if (!moved && InSectionOf(cursor, ch.cell)) {
                bool home;
                result = ApplyInSection(cursor, ch.state, ch.cell, own, undoLog, &home);
                moved = !home;
            } else if (ch.cell.sheet != own.sheet && IsBoundRef(cursor->store)) {
                result = ApplyOnOtherSheet(cursor, ch.state, ch.cell, own, undoLog);
            } else {
                moved = true;
                result = ApplyDependentChange(cursor, ch.state, ch.cell, own, undoLog);
            }
            if (result) { if (result == kErrMissingReference) NoteMissingReference(cursor->store, ch.cell, own.sheet); break; }
        }
        ErrorCode back = 0;
        if (moved) {
            back = SeekCellAddress(cursor, &saved);
            if (!back && cursor->cell != kNoCell && !CursorPartsCurrent(cursor)) LocateCellParts(cursor);
        } else if (!CursorPartsCurrent(cursor)) {
            back = LocateCellParts(cursor);  // it stayed on its cell: only its parts may have moved
        }
        if (!result) result = back;
    }
    SetCurrentSheetId(previousSheet);
    if (result) return ReportError(result, nullptr, kLine + __LINE__);
    return 0;
}
