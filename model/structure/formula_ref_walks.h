// Walks over a compiled formula's references that rewrite them in place: the
// sheet ids of references to other sheets, and the rows of references to
// User and Prop rows. A reference that can no longer be expressed becomes a
// call of REF padded with filler tokens to the reference's length, so the
// formula keeps its length and the token positions after it stay valid.
#pragma once

#include "core/base/errors.h"
#include "formula/functions/route_spacing.h"
#include "platform/types.h"
#include "sheet/cell_ref.h"

struct SheetCursor;

// Gives the new id (sheet or row) for an old one. Result 1, or a new id of
// 0xFFFF, turns the reference into REF(); another non-zero result ends the
// walk and is returned.
using FormulaRefCallback = ErrorCode (*)(WORD old, WORD* replacement, void* context);

// The little-endian words inside tokens.
inline WORD TokenWord(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline void PutTokenWord(BYTE* p, WORD v) {
    p[0] = static_cast<BYTE>(v);
    p[1] = static_cast<BYTE>(v >> 8);
}

// Replaces the token (of its size) by REF() and filler tokens.
void ReplaceWithPaddedRef(BYTE* token, WORD size);

// References to other sheets (opcodes 112, 113 and 116).
ErrorCode ForEachFormulaRef(BYTE* formula, FormulaRefCallback callback, void* context);
// Cell references to User and Prop rows (opcodes 112 and 114, sections 242
// and 243); the callback gets and gives the row.
ErrorCode ForEachListRowRef(BYTE* formula, FormulaRefCallback callback, void* context);
// The entries of a dependents list (length bytes) in sections 242 and 243:
// the callback rewrites the row; an entry whose row becomes 0xFFFF is
// emptied. Callback errors do not stop the walk.
void ForEachListRowEntry(BYTE* list, DWORD length, FormulaRefCallback callback, void* context);
// Maps the formula's sheet references through the instance map of the
// cursor sheet's instance root; the InPlace form pushes no value context.
ErrorCode RebindFormulaRefs(SheetCursor* cursor, BYTE* formula);
ErrorCode RebindFormulaRefsInPlace(SheetCursor* cursor, BYTE* formula);
// Rows of references to exactly the row (112 with its sheet, 114 own sheet)
// become newRow.
void RetargetRowTokens(const CellRef& row, WORD newRow, BYTE* formula);
