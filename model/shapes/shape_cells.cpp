/*
 * Turns a value, a boolean or a filled-in text pattern into formula tokens and hands them to
 * SetCellFormula, so these writes share one way of storing. SetCellBoolean goes through
 * SetCellConstant, while SetCellFormulaFromString goes through the compiler. EnsureSingleRow
 * stands apart: it makes the target row available and leaves the cursor on its sheet, ready for
 * such a write.
 */
#include "model/shapes/shape_cells.h"

#include <string>

#include "core/text/text_helpers.h"
#include "formula/compile/compiler.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/tokens.h"
#include "formula/values/vocabulary.h"
#include "model/structure/sheet_structure.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

ErrorCode SetCellConstant(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const ValueRecord& value,
                          UndoLog* undoLog) {
    BYTE formula[32];
    // The extra byte is for the closing kTokEnd: a token of 31 bytes just fills the buffer, and
    // one of 32 is refused before anything is written.
    if (GetEmittedSize(&value) + 1u > sizeof formula) return ReportError(kErrBadArgument, nullptr, 15000 + __LINE__);
    *ValueToToken(&value, formula) = kTokEnd;
    return SetCellFormula(cursor, section, row, cell, formula, undoLog);
}

ErrorCode SetCellBoolean(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, bool value, UndoLog* undoLog) {
    ValueRecord v;
    InitValue(&v);
    SetBooleanValue(&v, value);
    return SetCellConstant(cursor, section, row, cell, v, undoLog);
}

ErrorCode EnsureSingleRow(SheetCursor* cursor, WORD row, WORD rowType, UndoLog* undoLog) {
    const WORD sheet = cursor->sheet;
    // Only kErrNoElement leads to an insertion. A row that is merely inherited counts as present
    // and gets no local copy here.
    ErrorCode e = GetRowWithInheritance(cursor, kSectionSingleRows, row, nullptr, 0, nullptr, nullptr);
    if (e == kErrNoElement) e = InsertRows(cursor, kSectionSingleRows, rowType, row, kNoId, nullptr, undoLog);
    if (!e) e = SeekSheet(cursor, sheet);
    return e;
}

ErrorCode SetCellFormulaFromString(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, UINT stringId,
                                   std::initializer_list<const char*> texts, UndoLog* undoLog) {
    char pattern[256];
    if (LoadCachedString(stringId, pattern, sizeof pattern) <= 0) return kErrNoFormulaString;
    std::string text = pattern;
    // The places are filled before compiling, so the texts are parsed as part of the formula.
    if (!FillTextPlaces(&text, texts)) return kErrNoFormulaString;
    BYTE formula[kMaxFormulaLength];
    WORD first = 0, second = 0;
    ErrorCode e = CompileFormula(text.c_str(), formula, sizeof formula, cursor->store, cursor->sheet, &first, &second);
    return e ? e : SetCellFormula(cursor, section, row, cell, formula, undoLog);
}
