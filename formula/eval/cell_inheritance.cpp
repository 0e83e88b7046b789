/*
 * Finds where a cell, row or section comes from when a sheet does not hold it itself. An
 * InheritWalk leads from the sheet to its styles, its master and a base style: NextInheritSource
 * picks the next source from the record in hand, ResolveSource seeks the cell there, and WalkOn
 * repeats both until a holder is found or the walk ends. Reading a formula or row and placing a
 * second cursor are built on this loop, between BeginInheritWalk and EndInheritWalk.
 * GetCellInheritSource and its relatives name a source from the sheet record without walking.
 */
#include "formula/eval/cell_inheritance.h"

#include <cstring>

#include "formula/eval/formula_sheet_services.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/section_map.h"
#include "sheet/sheet_errors.h"

namespace {

constexpr SHORT kLine = 26100;
// A walk never takes more steps than this: a style that names itself, or a
// ring of styles, ends the walk instead of running for ever.
constexpr WORD kMaxWalkSteps = 64;
constexpr WORD kStyleIncludesRow = 8;

// Indexed by the class from InheritRowClass. Classes 1, 2 and 3 add bit 24, 25 and 26 to bit 27;
// these are the bits GetStyleIncludes sets for its cells 0, 1 and 2.
constexpr DWORD kRowClassFlags[13] = {0,          0x09000000, 0x0A000000, 0x0C000000, 0x08000000,
                                      0x08000000, 0x08000000, 0x0C000000, 0x0C000000, 0x08000000,
                                      0x08000000, 0x08000000, 0x08000000};

// Both 0 and 0xFFFF mean that no style is assigned.
bool StyleSet(WORD id) { return id != 0 && id != 0xFFFF; }

bool CellInSection1Row(const CellRef& c, WORD row) { return c.section == kSectionSingleRows && c.row == row; }
bool IsTextSection(BYTE s) { return s == kSectionChar || s == kSectionPara || s == kSectionTabs; }

// Whether the sheet (the cursor stands on it) has a formula of its own in the cell.
bool HasOwnFormula(SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    if (SeekSheetCell(c, c->sheet, section, row, cell)) return false;
    return c->part2 != kNoPartOffset;
}

}  // namespace

// Null unless the cursor stands on a sheet whose block is present and large enough for a record;
// NextInheritSource ends the walk on null. The result points into the block and is not a copy.
const SheetRecord* CursorSheetRecord(const SheetCursor* c) {
    if (!c || c->sheet == kNoSheetId || !IsBoundRef(c->sheetRef) || !c->sheetRef->address ||
        c->sheetRef->size < sizeof(SheetRecord))
        return nullptr;
    return reinterpret_cast<const SheetRecord*>(c->sheetRef->address);
}

// Returns the bytes behind the part's header, and length counts those bytes alone. Null means that
// the cell lacks the part or that the part would reach beyond the row's part area.
const BYTE* CursorCellPart(SheetCursor* c, BYTE part, DWORD* length) {
    if (length) *length = 0;
    WORD* offset = CursorPartOffset(c, part);
    if (!offset || *offset == kNoPartOffset) return nullptr;
    DWORD areaLength;
    const BYTE* area = RowPartArea(c->rowRef, &areaLength);
    if (!area || DWORD(*offset) + kPartHeaderSize > areaLength) return nullptr;
    CellPartHeader h;
    std::memcpy(&h, area + *offset, sizeof h);
    // The stored length includes the header. A shorter one would make the subtraction below wrap
    // to a huge value.
    if (h.length < kPartHeaderSize || DWORD(*offset) + h.length > areaLength) return nullptr;
    if (length) *length = h.length - kPartHeaderSize;
    return area + *offset + kPartHeaderSize;
}

// --- masks -------------------------------------------------------------------

WORD InheritRowClass(BYTE section, WORD row) {
    if (section == kSectionSingleRows) {
        switch (row) {
        case 2: return 1;
        case 3: return 2;
        case 11: return 3;
        case 1: case 4: case 14: return 5;
        default: return row >= 1 && row <= 17 ? 4 : 0;
        }
    }
    if (IsTextSection(section)) return 3;
    if (IsGeometrySection(section)) return 6;
    switch (section) {
    case kSectionFields: return 7;
    case 253: return 8;
    case kSectionScratch: case kSectionConnections: case kSectionControls: case kSectionActions:
    case kSectionLayers: return 9;
    case kSectionMembers: return 10;
    case 254: return 11;
    case kSectionUser: case kSectionProp: return 12;
    default: return 0;
    }
}

// Adds one low bit for the class itself: class 1 gives 0x09000001 and class 4 gives 0x08000008.
// Class 0 is kept out of the shift, which would otherwise be by -1.
DWORD RowClassFlagWord(WORD rowClass) {
    if (rowClass >= 13) return 0;
    return kRowClassFlags[rowClass] | (rowClass ? (DWORD(1) << (rowClass - 1)) : 0);
}

DWORD GetRowInheritMask(BYTE section, WORD row) { return RowClassFlagWord(InheritRowClass(section, row)); }

// The mask a formula read uses when its caller passes 0. Only line, fill and text cells get a
// style group; a cell in any real section can come from the sheet or its master.
DWORD GetCellInheritMask(const CellRef& cell) {
    DWORD m = 0;
    if (CellInSection1Row(cell, 2))
        m = kInheritLineGroup;
    else if (CellInSection1Row(cell, 3))
        m = kInheritFillGroup;
    else if (CellInSection1Row(cell, 11) || IsTextSection(cell.section))
        m = kInheritTextGroup;
    if (cell.section != kNoSection) m |= kInheritSelf | kInheritMaster;
    return m;
}

// Tells which style groups a sheet passes on. A nonzero byte at cell i sets bits i and 24 + i, so
// cells 0 and 2 together give 0x05000005. A sheet that lacks the row passes on all three groups;
// any other failure gives 0.
DWORD GetStyleIncludes(SheetCursor* cursor) {
    if (!cursor || !cursor->store) return 0;
    // A sibling when the cursor stands on its sheet: no second sheet reference.
    SheetCursor t;
    const bool sibling = cursor->sheet != kNoSheetId && IsBoundRef(cursor->sheetRef);
    if (sibling) OpenSiblingCursor(&t, cursor, kSectionSingleRows);
    else InitSheetCursor(&t, cursor->store, cursor->access);
    DWORD result = 0;
    ErrorCode e = SeekSheetCell(&t, cursor->sheet, kSectionSingleRows, kStyleIncludesRow, kNoCell);
    if (e == 0 && t.rowRef && t.rowRef->address) {
        for (BYTE i = 0; i < 3; ++i) {
            WORD offset, type;
            if (GetCellDescriptor(t.rowType, i, &offset, &type) == 0 && offset < t.rowRef->size &&
                t.rowRef->address[offset] != 0)
                result |= (DWORD(1) << (24 + i)) | (DWORD(1) << i);
        }
    } else if (e == kErrNoElement && cursor->sheet != kNoSheetId) {
        result = 0x07000007;
    }
    if (sibling) CloseRowCursor(&t);
    else ReleaseSheetCursor(&t);
    return result;
}

// A sheet that cannot be found gives 0, whereas a sheet that exists without the row gives all
// three groups.
DWORD GetSheetStyleIncludes(BlockRef* store, WORD sheet) {
    SheetCursor t;
    InitSheetCursor(&t, store, 0);
    DWORD r = SeekSheet(&t, sheet) == 0 ? GetStyleIncludes(&t) : 0;
    ReleaseSheetCursor(&t);
    return r;
}

// The caller tests the result against the step's bit. A style step passes only if the style sheet
// reached includes that group. When the walk starts on a style sheet, its self step passes if the
// mask asks for no styles or for one that the sheet includes.
DWORD StyleIncludesForStep(SheetCursor* cursor, DWORD mask, DWORD step) {
    if (step == kInheritSelf && cursor->sheetType == kSheetStyle) {
        DWORD inc = GetStyleIncludes(cursor);
        if ((mask & kInheritStyles) == 0 || (mask & inc & kInheritStyles)) inc |= kInheritSelf;
        return inc;
    }
    // The self and master steps always pass; only a style step needs the includes.
    if (step == kInheritSelf || step == kInheritMaster) return step | kInheritSelf | kInheritMaster;
    return GetStyleIncludes(cursor) | kInheritSelf | kInheritMaster;
}

// --- the walk ----------------------------------------------------------------

void BeginInheritWalk(InheritWalk* w, SheetCursor* cursor, DWORD mask, WORD access) {
    std::memset(static_cast<void*>(w), 0, sizeof *w);
    w->cursor = cursor;
    w->inHand = cursor;
    // Bound to the document's style store at the first style step.
    InitSheetCursor(&w->styleCursor, nullptr, access);
    InitSheetCursor(&w->masterCursor, nullptr, access);
    w->mask = mask;
    // 0xFFFF means none. Zero could not serve, as sheet 0 is what the base style step asks for.
    w->nextMaster = w->nextSheet = w->rememberedMaster = w->rememberedMasterSheet = 0xFFFF;
}

void EndInheritWalk(InheritWalk* w) {
    ReleaseSheetCursor(&w->styleCursor);
    ReleaseSheetCursor(&w->masterCursor);
}

// Picks one source per call from record r and leaves it in step, nextSheet and nextMaster. The
// order is self, the style that fits the cell, the record's master, the remembered master, the
// base style. For a line cell on a sheet with line style 5 and a master, the walk visits the
// sheet, style 5 and the line styles that one leads to; when a style names neither a further style
// nor a master, it turns to the master remembered from the sheet.
ErrorCode NextInheritSource(const SheetRecord* r, const CellRef& cell, InheritWalk* w) {
    auto over = [w]() {
        w->step = 0;
        w->sources = 0;
        return kErrNoElement;
    };
    if (!r || w->steps >= kMaxWalkSteps) return over();
    bool first = w->steps == 0;
    ++w->steps;
    // A style's record need not lead back to the sheet's master, so that master is noted while the
    // first record is in hand.
    if (first && w->rememberedMaster == 0xFFFF && r->masterId != 0xFFFF && r->masterSheet != 0xFFFF) {
        w->rememberedMaster = r->masterId;
        w->rememberedMasterSheet = r->masterSheet;
    }
    // Only the first step can be self. Without this bit in the mask, the first call goes straight
    // on to the styles.
    if ((w->mask & kInheritSelf) && first) {
        w->nextSheet = w->cursor->sheet;
        w->step = w->sources = kInheritSelf;
        return 0;
    }
    // step is the last leg alone, while sources keeps the master bit: a style reached through a
    // master shows both bits.
    w->sources &= kInheritMaster;
    // The self step has already offered the sheet's own row, so what these two rows lose here is
    // only inheritance from elsewhere.
    if ((w->skipRow4 && CellInSection1Row(cell, 4)) || (!w->allowRow6 && CellInSection1Row(cell, 6))) return over();
    auto style = [w](WORD id, DWORD bit) {
        w->nextSheet = id;
        w->sources |= bit;
        w->step = bit;
        return kErrNone;
    };
    if ((w->mask & kInheritLineStyle) && StyleSet(r->lineStyle) && CellInSection1Row(cell, 2))
        return style(r->lineStyle, kInheritLineStyle);
    if ((w->mask & kInheritFillStyle) && StyleSet(r->fillStyle) && CellInSection1Row(cell, 3))
        return style(r->fillStyle, kInheritFillStyle);
    if ((w->mask & kInheritTextStyle) && StyleSet(r->textStyle) &&
        (CellInSection1Row(cell, 11) || IsTextSection(cell.section)))
        return style(r->textStyle, kInheritTextStyle);
    // The mask keeps its style bits here, so a master's own styles are followed before that
    // master's master.
    if ((w->mask & kInheritMaster) && r->masterId != 0xFFFF && r->masterSheet != 0xFFFF) {
        w->nextMaster = r->masterId;
        w->nextSheet = r->masterSheet;
        w->sources = w->step = kInheritMaster;
        w->masterVisited = true;
        return 0;
    }
    if (w->rememberedMaster != 0xFFFF && w->rememberedMasterSheet != 0xFFFF && (w->mask & kInheritMaster) &&
        !w->masterVisited) {
        // With the style bits gone, the remembered master is asked for its own cell and its styles
        // are not followed.
        w->mask &= ~kInheritStyles;
        w->nextMaster = w->rememberedMaster;
        w->nextSheet = w->rememberedMasterSheet;
        w->sources = w->step = kInheritMaster;
        w->masterVisited = true;
        return 0;
    }
    // The last resort, taken once per walk: sheet 0 of the style store, provided the record in
    // hand names a style of any kind. It is reported under the fill style bit.
    if ((w->mask & 0x0F000000) && !w->baseVisited &&
        (StyleSet(r->lineStyle) || StyleSet(r->fillStyle) || StyleSet(r->textStyle))) {
        w->baseVisited = true;
        return style(0, kInheritFillStyle);
    }
    return over();
}

namespace {

// What a seek of the step's cursor to the cell (its result e) tells the walk.
ErrorCode SettleInheritSeek(const InheritWalk* w, const CellRef& cell, SheetCursor* c, ErrorCode e) {
    if (e != kErrNoElement) return e;
    if (c->sheet == kNoSheetId || c->sheet != w->nextSheet) return kErrNoElement;  // no record: over next
    BYTE s = cell.section;
    bool hasSection = c->section == s;
    if (s == kSectionSingleRows) return kErrNoElement;
    if (IsGeometrySection(s)) return kErrNoInheritSource;
    if (IsNamedRowSection(s)) {
        if (w->step == kInheritSelf && hasSection && RowPositionOfNameRow(c->store, c->sheet, s, cell.row) >= 0)
            return kErrNoElement;
        return kErrNoInheritSource;
    }
    if (IsTextSection(s)) {
        // A text section with rows of its own stands for the whole list, so a row missing from it
        // is not looked for further along. An absent or empty section lets the walk go on.
        if (!hasSection || CountRows(c) == 0) return kErrNoElement;
        return kErrNoInheritSource;
    }
    return hasSection ? kErrNoInheritSource : kErrNoElement;
}

// selfSought: the result of the seek of the walk's own cursor to the cell
// that its caller has just made, used for the self step in place of a second
// seek; kNotSought when there was none.
constexpr ErrorCode kNotSought = 0xFFFF;

// Turns the step into a cursor and seeks the cell with it. The cursor is handed back before the
// seek, so that WalkOn can go on from this sheet's record even when the cell is missing.
ErrorCode ResolveSource(InheritWalk* w, const CellRef& cell, SheetCursor** at, ErrorCode selfSought) {
    SheetCursor* c = nullptr;
    if (w->step == kInheritSelf) {
        c = w->cursor;
    } else if (w->step == kInheritMaster) {
        // Master ids are looked up in the master list of the walk's own store at every level, also
        // for a master's master.
        BlockRef* list = MasterListOfStore(w->cursor->store);
        if (!list) return kErrNoInheritSource;
        if (RebindCursorStore(&w->masterCursor, list, w->nextMaster)) return kErrNoInheritSource;
        c = &w->masterCursor;
    } else if (w->step & kInheritStyles) {
        // Style ids, a master's as a page's, name sheets of the document's
        // own sheet store.
        c = &w->styleCursor;
        if (!c->store) InitSheetCursor(c, StyleStoreOfStore(w->cursor->store), c->access);
    } else {
        return kErrNoInheritSource;
    }
    *at = c;
    if (!c->store) return kErrNoInheritSource;
    // The caller's result belongs to the walk's own cursor; applied to a style or master it would
    // describe the wrong sheet.
    ErrorCode e = c == w->cursor && selfSought != kNotSought
                      ? selfSought
                      : SeekSheetCell(c, w->nextSheet, cell.section, cell.row, cell.cell);
    return SettleInheritSeek(w, cell, c, e);
}

// Each call goes on from where the last one stopped, so a caller that rejects a holder simply
// calls again. An early end of the walk comes back as kErrNoElement, which leaves callers one code
// for not found; other errors come out as they are.
ErrorCode WalkOn(InheritWalk* w, const CellRef& cell, SheetCursor** at, ErrorCode selfSought) {
    for (;;) {
        if (NextInheritSource(CursorSheetRecord(w->inHand), cell, w)) return kErrNoElement;
        SheetCursor* c = nullptr;
        ErrorCode e = ResolveSource(w, cell, &c, w->step == kInheritSelf ? selfSought : kNotSought);
        // Done even after a failed seek, because the next source is read from this sheet's record,
        // for example the style that a style refers to.
        if (c) w->inHand = c;
        if (e == 0) {
            *at = c;
            return 0;
        }
        if (e == kErrNoElement) continue;
        if (e == kErrNoInheritSource) return kErrNoElement;
        return e;
    }
}

}  // namespace

ErrorCode ResolveInheritSource(InheritWalk* w, const CellRef& cell, SheetCursor** at) {
    return ResolveSource(w, cell, at, kNotSought);
}

ErrorCode WalkToNextHolder(InheritWalk* w, const CellRef& cell, SheetCursor** at) {
    return WalkOn(w, cell, at, kNotSought);
}

// --- sources of rows and sections ------------------------------------------------

DWORD GetCellInheritSource(SheetCursor* cursor, BYTE section, WORD row) {
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (!r) return 0;
    DWORD mask = GetRowInheritMask(section, row);
    if ((mask & kInheritLineStyle) && StyleSet(r->lineStyle)) return kInheritLineStyle;
    if ((mask & kInheritFillStyle) && StyleSet(r->fillStyle)) return kInheritFillStyle;
    if ((mask & kInheritTextStyle) && StyleSet(r->textStyle)) return kInheritTextStyle;
    if ((mask & kInheritMaster) && r->masterId != 0xFFFF) return kInheritMaster;
    WORD c = InheritRowClass(section, row);
    // Rows of these classes can fall back to the base style, which NextInheritSource also reports
    // as the fill style.
    if ((c == 4 || c == 5) && (StyleSet(r->lineStyle) || StyleSet(r->fillStyle) || StyleSet(r->textStyle) ||
                               (cursor->store && cursor->store->type == kDocumentSheetStoreType)))
        return kInheritFillStyle;
    return 0;
}

// Gives 0 when the sheet has a formula of its own. For geometry and the class 9 sections one cell
// answers for all: scratch row 3, cell 2 is judged by scratch row 0, cell 0.
DWORD FindInheritedCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell) {
    DWORD source = GetCellInheritSource(cursor, section, row);
    if (!source) return 0;
    WORD c = InheritRowClass(section, row);
    BYTE ps = section, pc = cell;
    WORD pr = row;
    if (c == 6) {
        ps = kFirstGeometrySection;
        pr = 0;
        pc = 0;
    } else if (c == 9) {
        pr = 0;
        pc = 0;
    }
    if (pc == kNoCell) pc = 0;
    bool own = WithMovableCursor(cursor, ps, [&](SheetCursor* c) { return HasOwnFormula(c, ps, pr, pc); });
    return own ? 0 : source;
}

// A sheet without a master counts as local. With a master, a missing section is not local, and a
// present one is local only if the low bit of its first byte is set.
int IsSectionLocal(SheetCursor* cursor, BYTE section) {
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (!r || r->masterId == 0xFFFF || r->masterSheet == 0xFFFF) return 1;
    return WithMovableCursor(cursor, section, [&](SheetCursor* c) -> int {
        if (SeekSection(c, section) || !c->sectionRef || !c->sectionRef->address || c->sectionRef->size == 0)
            return 0;
        return c->sectionRef->address[0] & 1;
    });
}

// Sections with named rows are judged as a whole by their local flag; in the others
// FindInheritedCell decides by a formula.
DWORD GetSectionInheritSource(SheetCursor* cursor, BYTE section, WORD row) {
    if (!IsNamedRowSection(section)) return FindInheritedCell(cursor, section, row, 0);
    DWORD source = GetCellInheritSource(cursor, section, row);
    return IsSectionLocal(cursor, section) ? 0 : source;
}

// Counts the cells that have a formula part and compares with the row type's cell count. A row
// type with no cells gives 0 of 0 and therefore true.
bool IsRowFullyLocal(SheetCursor* cursor) {
    if (!cursor || !cursor->rowRef) return false;
    WORD cells = GetRowCellCount(cursor->rowType);
    WORD formulas = 0;
    for (BYTE i = 0; i < cells; ++i) formulas = static_cast<WORD>(formulas + (CollectCellParts(cursor->rowRef, i, i, nullptr, kPartFormula) ? 1 : 0));
    return formulas == cells;
}

// --- reading through the walk ------------------------------------------------------

const BYTE* OwnCellFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, DWORD mask, bool onCell,
                           DWORD* length) {
    *length = 0;
    // A style sheet's own formula is left to the walk, where StyleIncludesForStep decides whether
    // the self step may supply it.
    if (!(mask & kInheritSelf) || cursor->sheetType == kSheetStyle) return nullptr;
    if (!onCell && SeekSheetCell(cursor, cursor->sheet, section, row, cell)) return nullptr;
    return CursorCellPart(cursor, kPartFormula, length);
}

namespace {

// GetCellFormulaInherited; sought: the result of the seek of the cursor to
// the cell its caller has just made, or kNotSought.
ErrorCode FormulaInherited(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE* buffer, DWORD bufferSize,
                           DWORD mask, DWORD* sources, WORD* rowType, DWORD* length, ErrorCode sought) {
    if (sources) *sources = 0;
    if (rowType) *rowType = kNoRowType;
    if (length) *length = 0;
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    CellRef ref{cursor->sheet, row, section, cell};
    if (!mask) mask = GetCellInheritMask(ref);
    // The walk's self step seeks the cell as the look for the sheet's own
    // formula does: it takes that seek's result instead of seeking again.
    if ((mask & kInheritSelf) && cursor->sheetType != kSheetStyle && sought == kNotSought)
        sought = SeekSheetCell(cursor, cursor->sheet, section, row, cell);
    DWORD n;
    if (const BYTE* f = sought == 0 ? OwnCellFormula(cursor, section, row, cell, mask, true, &n) : nullptr) {
        if (sources) *sources = kInheritSelf;
        if (rowType) *rowType = cursor->rowType;
        // Set before the size test, so a caller whose buffer is too small still learns the size it
        // needs. A null buffer with a sufficient size only measures.
        if (length) *length = n;
        if (n > bufferSize) return kErrBufferTooSmall;
        if (buffer) std::memcpy(buffer, f, n);
        return 0;
    }
    InheritWalk w;
    BeginInheritWalk(&w, cursor, mask, cursor->access);
    ErrorCode result = kErrNoElement;
    for (;;) {
        SheetCursor* at = nullptr;
        ErrorCode e = WalkOn(&w, ref, &at, sought);
        sought = kNotSought;
        if (e) {
            if (e != kErrNoElement) result = e;
            break;
        }
        // The source has the cell but does not pass its group on, so the walk continues from that
        // source's own record.
        if (!(StyleIncludesForStep(at, mask, w.step) & w.step)) continue;
        DWORD n;
        const BYTE* f = CursorCellPart(at, kPartFormula, &n);
        if (!f) continue;
        if (sources) *sources = w.sources;
        if (rowType) *rowType = at->rowType;
        if (length) *length = n;
        if (n > bufferSize) {
            result = kErrBufferTooSmall;
        } else {
            if (buffer) std::memcpy(buffer, f, n);
            result = 0;
        }
        break;
    }
    EndInheritWalk(&w);
    return result;
}

}  // namespace

ErrorCode GetCellFormulaInherited(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE* buffer,
                                  DWORD bufferSize, DWORD mask, DWORD* sources, WORD* rowType, DWORD* length) {
    return FormulaInherited(cursor, section, row, cell, buffer, bufferSize, mask, sources, rowType, length,
                            kNotSought);
}

// The cursor must still stand where the seek that returned sought left it, and that seek must have
// been for this same section, row and cell.
ErrorCode GetCellFormulaAfterSeek(SheetCursor* cursor, ErrorCode sought, BYTE section, WORD row, BYTE cell,
                                  BYTE* buffer, DWORD bufferSize, DWORD mask, DWORD* sources, WORD* rowType,
                                  DWORD* length) {
    return FormulaInherited(cursor, section, row, cell, buffer, bufferSize, mask, sources, rowType, length, sought);
}

ErrorCode GetCellFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE* buffer, DWORD bufferSize,
                         DWORD* sources, WORD* rowType) {
    return GetCellFormulaInherited(cursor, section, row, cell, buffer, bufferSize, 0, sources, rowType);
}

namespace {

// Puts the second cursor on the store and sheet where the walk stopped.
ErrorCode PlaceSecond(InheritWalk* w, SheetCursor* at, SheetCursor* second, BYTE section, WORD row, BYTE cell,
                      WORD access) {
    const WORD sheet = at->sheet;
    ErrorCode e = 0;
    if (at != w->cursor && at->access == access) {
        // A cursor of the walk's own stands on the sheet already (with the
        // store it owns, for a master): it becomes the second, and the walk
        // forgets it.
        *second = *at;
        // Without this reset, EndInheritWalk would release the cursor that second has just taken
        // over.
        InitSheetCursor(at, nullptr, access);
    } else if (at == &w->masterCursor) {
        InitSheetCursor(second, nullptr, access);
        // With another access the walk's cursor is not handed over; second binds the same master
        // again, by its id in the list that is its parent.
        e = RebindCursorStore(second, at->store->parent, at->store->id);
    } else {
        InitSheetCursor(second, at->store, access);
    }
    if (!e) e = SeekSheetCell(second, sheet, section, row, cell);
    if (e) ReleaseSheetCursor(second);
    return e;
}

// SeekRowSupplier; sought as for FormulaInherited, for the seek of the
// cursor to the row (no cell).
ErrorCode RowSupplier(SheetCursor* cursor, SheetCursor* second, BYTE section, WORD row, BYTE cell, WORD access,
                      DWORD* sources, ErrorCode sought) {
    if (sources) *sources = 0;
    // Made empty before the first return, so the caller holds a defined cursor on failure too.
    InitSheetCursor(second, nullptr, access);
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    CellRef ref{cursor->sheet, row, section, kNoCell};
    // The walk moves its own cursor only: after a seek the caller made (sought)
    // nothing is put back.
    auto walk = [&](SheetCursor* walker) {
        InheritWalk w;
        BeginInheritWalk(&w, walker, kInheritAll, cursor->access);
        // This ends the walk for row 4 after the self step: the sheet supplies that row itself or
        // nobody does.
        w.skipRow4 = 1;
        SheetCursor* at = nullptr;
        ErrorCode result = WalkOn(&w, ref, &at, sought);
        if (!result) {
            if (sources) *sources = w.sources;
            result = PlaceSecond(&w, at, second, section, row, cell, access);
        }
        EndInheritWalk(&w);
        return result;
    };
    return sought != kNotSought ? walk(cursor) : WithMovableCursor(cursor, section, walk);
}

}  // namespace

ErrorCode SeekInheritedCell(SheetCursor* cursor, SheetCursor* second, BYTE section, WORD row, BYTE cell, WORD access,
                            DWORD mask) {
    InitSheetCursor(second, nullptr, access);
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    if (!mask) mask = kInheritAll;
    CellRef ref{cursor->sheet, row, section, cell};
    return WithMovableCursor(cursor, section, [&](SheetCursor* walker) {
        InheritWalk w;
        BeginInheritWalk(&w, walker, mask, cursor->access);
        ErrorCode result = kErrNoElement;
        for (;;) {
            SheetCursor* at = nullptr;
            ErrorCode e = WalkToNextHolder(&w, ref, &at);
            if (e) {
                result = e;
                break;
            }
            // A holder without a formula in this cell is passed over. When only a row is asked
            // for, the first holder serves.
            if (cell != kNoCell && at->part2 == kNoPartOffset) continue;
            // The walk must still be alive here, as second may take over one of its cursors.
            result = PlaceSecond(&w, at, second, section, row, cell, access);
            break;
        }
        EndInheritWalk(&w);
        return result;
    });
}

ErrorCode SeekRowSupplier(SheetCursor* cursor, SheetCursor* second, BYTE section, WORD row, BYTE cell, WORD access,
                          DWORD* sources) {
    return RowSupplier(cursor, second, section, row, cell, access, sources, kNotSought);
}

ErrorCode SeekRowSupplierAfterSeek(SheetCursor* cursor, ErrorCode sought, SheetCursor* second, BYTE section,
                                   WORD row, BYTE cell, WORD access, DWORD* sources) {
    return RowSupplier(cursor, second, section, row, cell, access, sources, sought);
}

namespace {

// GetRowWithInheritance through a cursor that may be moved: walker, on the
// sheet of the caller's cursor (read before the walker moves; it may be the
// walker itself).
ErrorCode RowWithInheritanceAt(SheetCursor* walker, const SheetCursor* cursor, BYTE section, WORD row, BYTE* buffer,
                               DWORD bufferSize, DWORD* sources, WORD* rowType) {
    const WORD sheet = cursor->sheet;
    BlockRef* const store = cursor->store;
    const WORD access = cursor->access;
    // The row as the supplier's cursor stands on it.
    auto copy = [&](const SheetCursor* supplier, DWORD found) -> ErrorCode {
        if (sources) *sources = found;
        if (rowType) *rowType = supplier->rowType;
        if (!buffer) return 0;
        // Only the bytes before the row's flags count. With 40 of them, a buffer of 64 gets 40
        // bytes and 24 zeros, and a buffer of 16 gets the first 16 and kErrBufferTooSmall.
        WORD size = GetRowFlagsOffset(supplier);
        DWORD n = size < bufferSize ? size : bufferSize;
        if (supplier->rowRef && supplier->rowRef->address) {
            if (n > supplier->rowRef->size) n = supplier->rowRef->size;
            std::memcpy(buffer, supplier->rowRef->address, n);
        }
        if (bufferSize > n) std::memset(buffer + n, 0, bufferSize - n);
        return size > bufferSize ? kErrBufferTooSmall : 0;
    };
    // The sheet's own row first, where the walk's self step would seek it;
    // only a row the sheet lacks takes the rest of the walk.
    ErrorCode self = SeekSheetCell(walker, sheet, section, row, kNoCell);
    const SheetCursor* at = walker;
    DWORD found = kInheritSelf;
    ErrorCode e = 0;
    if (self != 0 || !CursorSheetRecord(walker)) {
        CellRef ref{sheet, row, section, kNoCell};
        InheritWalk w;
        BeginInheritWalk(&w, walker, kInheritAll, access);
        w.skipRow4 = 1;
        SheetCursor* holder = nullptr;
        e = WalkOn(&w, ref, &holder, self);
        found = w.sources;
        // The copy reads the row through the walk's cursor, so it has to come before the walk
        // ends. kNotSought serves here as a mark that the walker has no bound row block and the
        // row must be read another way.
        if (!e) e = at != holder || IsBoundRef(holder->rowRef) ? copy(holder, found) : kNotSought;
        EndInheritWalk(&w);
    } else {
        e = IsBoundRef(walker->rowRef) ? copy(walker, found) : kNotSought;
    }
    if (e != kNotSought) return e;
    // A seek without a row leaves a cursor's own row as it was: what such
    // a seek finds is read by a cursor of its own.
    SheetCursor second;
    InitSheetCursor(&second, store, access);
    e = SeekSheetCell(&second, sheet, section, row, kNoCell);
    if (!e) e = copy(&second, found);
    ReleaseSheetCursor(&second);
    return e;
}

bool StartRowRead(SheetCursor* cursor, DWORD* sources, WORD* rowType) {
    if (sources) *sources = 0;
    if (rowType) *rowType = kNoRowType;
    return cursor && cursor->sheet != kNoSheetId;
}

}  // namespace

ErrorCode GetRowWithInheritance(SheetCursor* cursor, BYTE section, WORD row, BYTE* buffer, DWORD bufferSize,
                                DWORD* sources, WORD* rowType) {
    if (!StartRowRead(cursor, sources, rowType)) return kErrNoCursorTarget;
    return WithMovableCursor(cursor, section, [&](SheetCursor* walker) {
        return RowWithInheritanceAt(walker, cursor, section, row, buffer, bufferSize, sources, rowType);
    });
}

// Works on the caller's own cursor, which does not return to its former place.
ErrorCode GetRowWithInheritanceMoving(SheetCursor* cursor, BYTE section, WORD row, BYTE* buffer, DWORD bufferSize,
                                      DWORD* sources, WORD* rowType) {
    if (!StartRowRead(cursor, sources, rowType)) return kErrNoCursorTarget;
    return RowWithInheritanceAt(cursor, cursor, section, row, buffer, bufferSize, sources, rowType);
}

ErrorCode FindSectionSource(SheetCursor* cursor, BYTE section, DWORD* sources) {
    if (sources) *sources = 0;
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    // With neither row nor cell given, the walk looks for the section alone.
    CellRef ref{cursor->sheet, kNoRow, section, kNoCell};
    return WithMovableCursor(cursor, section, [&](SheetCursor* walker) {
        InheritWalk w;
        BeginInheritWalk(&w, walker, kInheritAll, cursor->access);
        SheetCursor* at = nullptr;
        ErrorCode e = WalkToNextHolder(&w, ref, &at);
        if (!e && sources) *sources = w.sources;
        EndInheritWalk(&w);
        return e;
    });
}

// On success the caller has second to release; after a failed bind or seek it is already released.
// A sheet without a master gives kErrNoElement, and a store without a master list gives
// kErrNoMasterList.
ErrorCode SeekMasterOfSheet(SheetCursor* cursor, SheetCursor* second) {
    InitSheetCursor(second, nullptr, cursor ? cursor->access : 0);
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (!r || r->masterId == 0xFFFF || r->masterSheet == 0xFFFF) return kErrNoElement;
    BlockRef* list = MasterListOfStore(cursor->store);
    if (!list) return kErrNoMasterList;
    ErrorCode e = RebindCursorStore(second, list, r->masterId);
    if (!e) e = SeekSheet(second, r->masterSheet);
    if (e) ReleaseSheetCursor(second);
    return e;
}

// The cursor has to stand on cell.sheet already, because the source is judged by the cursor's
// sheet. The row is made local before the seek, so that the seek can find it in the sheet itself.
ErrorCode LocalizeForStore(SheetCursor* cursor, const CellRef& cell, UndoLog* undoLog) {
    ErrorCode e = 0;
    if (GetCellInheritSource(cursor, cell.section, cell.row) & 0x0F000000)
        e = CallMakeRowLocal(cursor, cell.section, cell.row, cell.cell, 0, undoLog);
    if (e) return ReportError(e, nullptr, 2413);
    e = SeekSheetCell(cursor, cell.sheet, cell.section, cell.row, cell.cell);
    // A missing cell is an ordinary answer here and goes back without being reported.
    if (e == kErrNoElement) return kErrNoElement;
    if (e) return ReportError(e, nullptr, 2413);
    return 0;
}
