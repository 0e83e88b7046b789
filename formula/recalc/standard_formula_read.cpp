/*
 * Fetches a cell's formula into a stack buffer and either decodes it into a StandardFormula or
 * reduces it to its kind number. Decoding reads with inheritance in every case, while classifying
 * first tries the formula part under the cursor. The public functions are thin wrappers that
 * choose whether sheet ids are translated or GUARD calls stripped. Both edits are made on the
 * copy, so the stored formula stays as it is.
 */
#include "formula/recalc/standard_formula_read.h"

#include <cstring>

#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/values/tokens.h"
#include "sheet/cell_parts.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

namespace {

// Kinds are read through a buffer of this size (the engine's limit).
constexpr DWORD kKindBufferSize = 256;
constexpr DWORD kReadBufferSize = kMaxFormulaLength + 2;

// Reads byte by byte, low byte first, since a word inside a token can lie at an odd address.
WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
void PutWord(BYTE* p, WORD w) {
    p[0] = static_cast<BYTE>(w);
    p[1] = static_cast<BYTE>(w >> 8);
}

// The sheet is not compared, as callers ask about the cursor's own sheet. Without a row reference
// there are no parts to read, whatever the position says.
bool CursorOnCell(const SheetCursor* c, BYTE section, WORD row, BYTE cell) {
    return c->section == section && c->row == row && c->cell == cell && c->rowRef;
}

// The cell's formula: its own part when the cursor stands on it, else read
// with inheritance (at most 256 bytes). 0, 1 when none, or an error.
ErrorCode ReadKindFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE* buffer, DWORD size,
                          DWORD* length) {
    *length = 0;
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    if (CursorOnCell(cursor, section, row, cell)) {
        DWORD n = 0;
        const BYTE* f = CursorCellPart(cursor, kPartFormula, &n);
        // A cell without a formula part of its own falls through to the inherited read.
        if (f) {
            if (n > size) return kErrBufferTooSmall;
            std::memcpy(buffer, f, n);
            *length = n;
            return 0;
        }
    }
    // The 256-byte limit applies to this path; a part under the cursor may fill the caller's whole
    // buffer.
    DWORD sources;
    WORD rowType;
    return GetCellFormulaInherited(cursor, section, row, cell, buffer, size < kKindBufferSize ? size : kKindBufferSize,
                                   0, &sources, &rowType, length);
}

ErrorCode ReadAndDecode(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, StandardFormula* out,
                        WORD expectedKind, bool translate) {
    if (!out) return kErrNullPointer;
    *out = StandardFormula{};
    // Set before anything can fail, so that a caller who gets an error from the read finds no kind
    // left from an earlier call.
    out->kind = kNoFormulaKind;
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    BYTE buffer[kReadBufferSize];
    DWORD sources = 0, length = 0;
    WORD rowType;
    ErrorCode e = GetCellFormulaInherited(cursor, section, row, cell, buffer, sizeof buffer, 0, &sources, &rowType,
                                          &length);
    // A cell without a formula is reported like one whose formula is not standard.
    if (e == kErrNoElement) return kErrNotStandardFormula;
    if (e) return e;
    // Sheet ids in a master's formula name the master's sheets, so they are mapped before decoding
    // copies them out. A formula from elsewhere is left alone.
    if (translate && (sources & kInheritMaster)) {
        const SheetRecord* r = CursorSheetRecord(cursor);
        MapFormulaSheetsToInstance(buffer, length, cursor->store, r ? r->refHolder : 0xFFFF);
    }
    return DecodeStandardFormula(buffer, out, expectedKind, length);
}

}  // namespace

void MapFormulaSheetsToInstance(BYTE* formula, size_t size, BlockRef* store, WORD instanceRoot) {
    for (size_t at = 0; formula && at < size && formula[at] != kTokEnd;) {
        BYTE* t = formula + at;
        // A size of 0 means that no whole token fits in the rest, and the walk ends with the
        // remaining bytes unchanged.
        WORD n = GetTokenSizeWithin(t, size - at);
        if (!n) return;
        BYTE* sheet = nullptr;
        if (*t == kTokSheetCell || *t == kTokSheetBlock) sheet = t + 1;
        else if (*t == kTokSheetName) sheet = t + 3;
        // The id is overwritten in place, two bytes for two, so the formula keeps its length.
        // 0xFFFF is left as it stands and not looked up.
        if (sheet && Word(sheet) != 0xFFFF) PutWord(sheet, MapSheetThroughInstance(store, instanceRoot, Word(sheet)));
        at += n;
    }
}

ErrorCode ReadStandardFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, StandardFormula* out,
                              WORD expectedKind) {
    return ReadAndDecode(cursor, section, row, cell, out, expectedKind, false);
}

ErrorCode ReadStandardFormulaEx(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, StandardFormula* out,
                                WORD expectedKind) {
    return ReadAndDecode(cursor, section, row, cell, out, expectedKind, true);
}

namespace {

// Having no formula is a result, kNoFormulaKind with *error 0. A failed read returns 0, so callers
// must look at *error to tell it from a kind.
WORD KindOfCell(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool strip, bool* guarded, ErrorCode* error) {
    if (error) *error = 0;
    if (guarded) *guarded = false;
    BYTE buffer[kReadBufferSize];
    DWORD length = 0;
    ErrorCode e = ReadKindFormula(cursor, section, row, cell, buffer, sizeof buffer, &length);
    if (e == kErrNoElement) return kNoFormulaKind;
    if (e) {
        if (error) *error = e;
        return 0;
    }
    if (strip) {
        bool any = StripGuard(buffer, length) != 0;
        if (guarded) *guarded = any;
    }
    return GetFormulaKind(buffer, length);
}

}  // namespace

WORD GetCellFormulaKind(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, ErrorCode* error) {
    return KindOfCell(cursor, section, row, cell, false, nullptr, error);
}

WORD GetCellFormulaKindEx(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool* guarded, ErrorCode* error) {
    return KindOfCell(cursor, section, row, cell, true, guarded, error);
}
