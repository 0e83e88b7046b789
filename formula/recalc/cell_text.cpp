/*
 * Turns typed text into formulas and stored cells, and cell values and formulas back into text.
 * Typed text is compiled to tokens, evaluated if it needs a unit, and stored through
 * StoreTypedFormula, which applies the guard and circular checks. Reading goes the other way:
 * ReadInherited finds the row, on the sheet itself or at its supplier, and ReadValueAt picks the
 * value part or the slot before the value becomes text. Formula text takes its own path through
 * ShownCellFormula. A value's tag is also its unit code, so much of the work here consists of
 * deciding when a tag may change.
 */
#include "formula/recalc/cell_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/store/string_block.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/compile/standard_formulas.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_value.h"
#include "formula/values/tokens.h"
#include "formula/values/value_context.h"
#include "sheet/cell_descriptors.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "sheet/sheet_record.h"
#include "text/units.h"

namespace {

// Added to __LINE__ in the ReportError calls here, so calls on different lines pass different
// numbers; inserting lines above a call shifts its number.
constexpr SHORT kLine = 22500;
constexpr WORD kShortTextSize = 128;  // 127 characters
constexpr WORD kLongTextSize = 509;   // 508 characters
constexpr WORD kShownNumberFormat = 14;
constexpr WORD kTextFlagsDefault = 2;
// A bit of textFlags that GetCellTextBuffer acts on itself and strips before it calls TokenToText.
constexpr WORD kDisplayInUnit = 0x0100;
// A bit of the cell's type word; without it GetCellTextBuffer leaves the value's own unit alone.
constexpr WORD kSlotTakesUnit = 0x8000;
constexpr WORD kGuardKind = 52;

// Number tags and unit codes share one range of values, so a tag can be compared directly with the
// kUnit constants. A plain number and a point both count as having no unit here.
bool HasUnit(BYTE tag) { return tag == kUnitPercent || (tag >= kUnitDefaultText && tag <= 85); }

// A formula of constants, operators and parentheses only, not empty.
bool IsConstantFormula(const BYTE* formula) {
    WORD kind = ClassifyFormula(formula);
    return kind == 1 || kind == 2;
}

// Gives a value without a unit the units: a number the first, a point's
// coordinates the first and the second. 0 or the error kind.
BYTE GiveUnits(ValueRecord* v, BYTE unit, BYTE secondUnit) {
    // An error value cannot take a unit; the callers turn this result into a refusal to store.
    if (v->tag == kTagError) return kErrorValue;
    // Outside a point the second unit plays no part.
    if (v->tag != kTagPoint) return SetValueUnits(v, unit, unit);
    ValuePoint p = v->point;
    ValueRecord x, y;
    InitValue(&x);
    InitValue(&y);
    SetNumberValue(&x, p.x, p.xUnit);
    SetNumberValue(&y, p.y, p.yUnit);
    // Each coordinate is judged alone: with x a plain 2 and y already a percentage, x takes the
    // first unit and y stays as typed. A failure on either one turns the whole value into an
    // error.
    if (!HasUnit(x.tag))
        if (BYTE k = SetValueUnits(&x, unit, unit)) return SetErrorValue(v, k);
    if (!HasUnit(y.tag))
        if (BYTE k = SetValueUnits(&y, secondUnit, secondUnit)) return SetErrorValue(v, k);
    // The tags go back as the coordinates' units, since SetValueUnits may have changed both tag
    // and number.
    v->point = ValuePoint{x.tag, x.number, y.tag, y.number};
    return 0;
}

// The one-token formula of the value; false when it does not fit.
bool ValueFormula(const ValueRecord& v, BYTE* formula, size_t size) {
    // One byte more than the token is needed for kTokEnd: a 9-byte token needs a size of 10. The
    // check comes before any write, so on false the caller's formula is still the old one.
    if (GetEmittedSize(&v) + 1u > size) return false;
    *ValueToToken(&v, formula) = kTokEnd;
    return true;
}

// Reads the value of the cell the cursor stands on; *fromSlot tells whether
// it came from the slot, *typeWord the cell's type word.
ErrorCode ReadValueAt(SheetCursor* at, BYTE cell, int source, ValueRecord* out, bool* fromSlot, WORD* typeWord) {
    WORD offset = 0;
    // The type word is filled in even when the value comes from the value part, because the
    // callers pass it to ValueFitsSlot.
    ErrorCode e = GetCellDescriptor(at->rowType, cell, &offset, typeWord);
    if (e) return e;
    DWORD length = 0;
    const BYTE* part = CursorCellPart(at, kPartValue, &length);
    // A part of length zero counts as missing, so the read falls through to the slot or, for
    // kCellValuePartOnly, to kErrNoElement.
    const bool hasPart = part && length;
    if (hasPart && source != kCellSlotOnly) {
        TokenToValue(part, out);
    } else if (source == kCellValuePartOnly) {
        e = kErrNoElement;
    } else {
        // Without a value part the stored value is the slot's, its string resolved.
        *fromSlot = true;
        // Reached with a part present only for kCellSlotOnly, where the part must be passed over
        // in favour of the slot.
        if (hasPart) e = ReadCellSlotValue(at, out, false);
        else ReadStoredCellValue(at, out);
    }
    return e;
}

// Reads the cell's value from the sheet that supplies its row; *fromSlot
// tells whether it came from the slot, *typeWord the cell's type word.
ErrorCode ReadInherited(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, int source, ValueRecord* out,
                        bool* fromSlot, WORD* typeWord) {
    *fromSlot = false;
    *typeWord = 0;
    // Relies on the three source constants being consecutive, 0 to 2.
    if (source < kCellValueOrSlot || source > kCellSlotOnly) return kErrNoElement;
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    if (!CursorOnSection(cursor) && CursorSheetRecord(cursor)) {
        // A sheet that holds the row supplies it itself, the first source of
        // the walk: read there without a second cursor, the cursor put back.
        KeptCursorPosition keep(cursor);
        // If the seek fails, the end of this block puts the cursor back before the supplier walk
        // starts from it. On success the value is read before the position is restored.
        if (SeekSheetCell(cursor, cursor->sheet, section, row, cell) == 0)
            return ReadValueAt(cursor, cell, source, out, fromSlot, typeWord);
    }
    SheetCursor second;
    ErrorCode e = SeekRowSupplier(cursor, &second, section, row, cell, cursor->access, nullptr);
    if (e) return e;
    // The supplier may hold the cell on another sheet and in another row, so the seek uses
    // second.sheet and second.row, not the caller's row.
    e = SeekSheetCell(&second, second.sheet, section, second.row, cell);
    if (!e) e = ReadValueAt(&second, cell, source, out, fromSlot, typeWord);
    ReleaseSheetCursor(&second);
    return e;
}

// Without a value context on top there is no setting to take, and the default flags apply.
WORD TextFlagsSetting() {
    const ValueContext* top = TopValueContext();
    return top ? top->textFlags : kTextFlagsDefault;
}

}  // namespace

// Retagging replaces the unit code only and leaves the number unconverted: 3 in a placeholder unit
// becomes 3 in the given unit. A value without a unit goes through SetValueUnits whatever the
// mode.
BYTE ApplyUnit(ValueRecord* value, BYTE unit, int mode) {
    if (!HasUnit(value->tag)) return SetValueUnits(value, unit, unit);
    const BYTE tag = value->tag;
    const bool placeholder = tag == kUnitDefaultDrawing || tag == kUnitDefaultText || tag == kUnitDefaultPage;
    if (mode == kRetagAlways || (mode == kRetagPlaceholders && placeholder)) value->tag = unit;
    return 0;
}

ErrorCode EvaluateWithUnit(const BYTE* formula, ValueRecord* out, BlockRef* store, WORD sheet, BYTE unit,
                           bool* changed) {
    if (changed) *changed = false;
    ErrorCode e = EvaluateFormula(formula, kInheritSelf, nullptr, store, sheet, out, nullptr);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    const BYTE before = out->tag;
    // kKeepUnit means that a result which already carries a unit passes unchanged; only a unitless
    // one is given the unit.
    if (!(unit == kUnitNone && IsNumberTag(out->tag))) ApplyUnit(out, unit, kKeepUnit);
    // Compares the tags around ApplyUnit only. When the evaluation fails, the flag keeps the false
    // set at the start.
    if (changed) *changed = out->tag != before;
    return 0;
}

ErrorCode EvaluateWithUnitToNumber(const BYTE* formula, NumberRecord* out, BlockRef* store, WORD sheet, BYTE unit,
                                   bool* changed) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = EvaluateWithUnit(formula, &v, store, sheet, unit, changed);
    // On failure the caller's number record is left untouched, while the temporary value is freed
    // on both paths.
    if (!e) ValueToNumberRecord(&v, out);
    FreeValue(&v);
    return e;
}

ErrorCode EvaluateExpression(const char* text, ValueRecord* out, BYTE unit) {
    BYTE formula[kExpressionSize];
    WORD at = 0, at2 = 0;
    // Null text is compiled as empty text. The error positions are dropped, so a caller that must
    // show where the text is wrong needs SetCellFormulaText instead.
    ErrorCode e = CompileFormula(text ? text : "", formula, sizeof formula, nullptr, kNoSheetId, &at, &at2);
    if (e) return ReportError(e, nullptr, kLine + __LINE__);
    const ValueContext* top = TopValueContext();
    return EvaluateWithUnit(formula, out, top ? top->store : nullptr, top ? top->sheet : kNoSheetId, unit, nullptr);
}

ErrorCode EvaluateExpressionToNumber(const char* text, NumberRecord* out, BYTE unit) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = EvaluateExpression(text, &v, unit);
    if (!e) ValueToNumberRecord(&v, out);
    FreeValue(&v);
    return e;
}

ErrorCode ReadCellValueInherited(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, int source,
                                 ValueRecord* out) {
    bool fromSlot;
    WORD typeWord;
    ErrorCode e = ReadInherited(cursor, section, row, cell, source, out, &fromSlot, &typeWord);
    // Strings bypass the slot check. Its result is ignored here, unlike in GetCellTextBuffer, so a
    // value that does not fit still returns success.
    if (!e && out->tag != kTagString) ValueFitsSlot(typeWord, out);
    return e;
}

ErrorCode GetCellTextBuffer(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, int source, WORD numberFormat,
                            BYTE unit, WORD textFlags, char* output, int size) {
    if (!output || size <= 0) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    // Emptied first, so that a failed read and the early return for an unfit slot both leave an
    // empty string.
    output[0] = 0;
    ValueRecord v;
    InitValue(&v);
    bool fromSlot;
    WORD typeWord;
    ErrorCode e = ReadInherited(cursor, section, row, cell, source, &v, &fromSlot, &typeWord);
    if (e) return e;
    // Nonzero means the value did not fit the cell's type. Only a value from the slot is dropped
    // for that; one from the value part goes on to be shown.
    const BYTE converted = v.tag == kTagString ? 0 : ValueFitsSlot(typeWord, &v);
    if (converted && fromSlot) {  // a slot that cannot give its value shows nothing
        FreeValue(&v);
        return 0;
    }
    if (IsBitCell(typeWord) && v.tag == kTagUInt8) v.tag = kTagBoolean;  // a flag reads TRUE or FALSE
    // All four conditions are needed before the unit is replaced, and the number itself is not
    // converted. The flag is then masked off: textFlags of 0x0102 reaches TokenToText as 0x0002.
    if ((textFlags & kDisplayInUnit) && unit != kUnitNone && (typeWord & kSlotTakesUnit) && IsNumberTag(v.tag))
        v.tag = unit;
    TokenToText(&v, output, size, numberFormat, unit, static_cast<WORD>(textFlags & ~kDisplayInUnit), true);
    FreeValue(&v);
    return 0;
}

ErrorCode GetCellText(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, int source, WORD numberFormat, BYTE unit,
                      WORD textFlags, BlockRef** text) {
    *text = nullptr;
    char buffer[kCellTextMax + 1];
    ErrorCode e = GetCellTextBuffer(cursor, section, row, cell, source, numberFormat, unit, textFlags, buffer,
                                    sizeof buffer);
    if (e) return e;
    // The caller's pointer was cleared on entry and is set only here, so after a failed read it is
    // null.
    if (!NewString(text, AppStoreOwner(), buffer)) return ReportError(kErrOutOfMemory, nullptr, kLine + __LINE__);
    return 0;
}

// The result 0 is ambiguous: it stands for a real zero byte as well as for a missing cursor,
// sheet, supplier or value part.
BYTE GetCellValueByte(SheetCursor* cursor, BYTE section, WORD row, BYTE cell) {
    if (!cursor || cursor->sheet == kNoSheetId) return 0;
    SheetCursor second;
    if (SeekRowSupplier(cursor, &second, section, row, cell, cursor->access, nullptr)) return 0;
    BYTE b = 0;
    DWORD length = 0;
    if (SeekSheetCell(&second, second.sheet, section, second.row, cell) == 0)
        if (const BYTE* part = CursorCellPart(&second, kPartValue, &length); part && length >= 2) b = part[1];
    ReleaseSheetCursor(&second);
    return b;
}

ErrorCode FormulaToStringBlock(const BYTE* formula, BlockRef** block, WORD numberFormat, BYTE unit, WORD textFlags,
                               BlockRef* store, WORD sheet) {
    char shortText[kShortTextSize];
    char longText[kLongTextSize];
    const char* text = shortText;
    ErrorCode e = FormulaToText(formula, shortText, sizeof shortText, numberFormat, unit, textFlags, store, sheet);
    // Only a text that is too long is tried again. One of 300 characters fails the first time and
    // fits the second; one of 600 fails twice and ends as an empty string with the error.
    if (e == kErrTextTooLong) {
        text = longText;
        e = FormulaToText(formula, longText, sizeof longText, numberFormat, unit, textFlags, store, sheet);
    }
    if (e) text = "";
    // An existing block keeps its place and has its text replaced, also after an error, so no old
    // text stays in it. An earlier error takes precedence over running out of memory.
    char* made = *block ? SetStringText(block, text) : NewString(block, AppStoreOwner(), text);
    if (!made && !e) e = kErrOutOfMemory;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

namespace {

// The cell's formula as it is shown: a master's with its references
// rebound to the instance; with a unit other than blank a constant as its
// value in that unit.
ErrorCode ShownCellFormula(SheetCursor* cursor, const CellRef& cell, BYTE unit, BYTE* formula, DWORD size,
                           DWORD* sources) {
    DWORD found = 0, length = 0;
    WORD rowType;
    ErrorCode e = cursor ? SeekSheet(cursor, cell.sheet) : kErrNoCursorTarget;
    if (!e)
        e = GetCellFormulaInherited(cursor, cell.section, cell.row, cell.cell, formula, size, 0, &found, &rowType,
                                    &length);
    // Set before the error is returned, so the caller reads 0 when the sheet could not be reached.
    if (sources) *sources = found;
    if (e) return e;
    // The master's formula names the master's own sheets; the copy in the buffer is rebound before
    // it is evaluated or shown, and the stored formula is not touched.
    if (found & kInheritMaster) {
        const SheetRecord* r = CursorSheetRecord(cursor);
        MapFormulaSheetsToInstance(formula, length, cursor->store, r ? r->refHolder : kNoSheetId);
    }
    // A constant such as 2+3 is shown as the single value 5 in the unit. If the evaluation fails,
    // or the value is an error or has its own unit, the formula is shown as it was stored.
    if (unit != kUnitNone && IsConstantFormula(formula)) {
        ValueRecord v;
        InitValue(&v);
        if (EvaluateFormula(formula, kInheritSelf, nullptr, cursor->store, cell.sheet, &v, nullptr) == 0 &&
            !HasUnit(v.tag) && v.tag != kTagError) {
            ValueInUnit(&v, unit);
            ValueFormula(v, formula, size);
        }
        FreeValue(&v);
    }
    return 0;
}

}  // namespace

ErrorCode GetCellFormulaTextWithUnit(SheetCursor* cursor, const CellRef& cell, BYTE unit, BlockRef** block,
                                     DWORD* sources) {
    BYTE formula[kFormulaTextSize];
    if (ErrorCode e = ShownCellFormula(cursor, cell, unit, formula, sizeof formula, sources)) {
        // The block is written on this path too, so that a caller never goes on showing the
        // previous cell's text. The error returned is the one from the lookup.
        FormulaToStringBlock(nullptr, block, 0, kUnitNone, 0, nullptr, kNoSheetId);
        return ReportError(e, nullptr, kLine + __LINE__);
    }
    return FormulaToStringBlock(formula, block, kShownNumberFormat, kUnitDefaultDrawing, TextFlagsSetting(),
                                cursor->store, cell.sheet);
}

ErrorCode GetCellFormulaTextBuffer(SheetCursor* cursor, const CellRef& cell, BYTE unit, char* output, int size,
                                   DWORD* sources) {
    if (!output || size <= 0) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    output[0] = 0;
    BYTE formula[kFormulaTextSize];
    if (ErrorCode e = ShownCellFormula(cursor, cell, unit, formula, sizeof formula, sources))
        return ReportError(e, nullptr, kLine + __LINE__);
    // The size is capped before the cast because a WORD would wrap: 65,536 would become 0.
    const ErrorCode e = FormulaToText(formula, output, static_cast<WORD>(std::min(size, 0xFFFF)), kShownNumberFormat,
                                      kUnitDefaultDrawing, TextFlagsSetting(), cursor->store, cell.sheet);
    if (e) output[0] = 0;
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}

namespace {

// Stores the formula unless the cell is guarded; with the check a circular
// formula is refused and the cell's own formula before it put back.
ErrorCode StoreTypedFormula(SheetCursor* cursor, const CellRef& cell, const BYTE* formula, bool allowGuarded,
                            bool checkCircular, UndoLog* undoLog) {
    // The cursor must already be on cell.sheet, since the guard check and SetCellFormula take no
    // sheet; both callers seek it first.
    ErrorCode e = 0;
    if (!allowGuarded && GetCellFormulaKind(cursor, cell.section, cell.row, cell.cell, &e) == kGuardKind)
        return ReportError(kErrCellGuarded, nullptr, kLine + __LINE__);
    std::vector<BYTE> before;
    bool hadOwn = false;
    if (checkCircular && SeekSheetCell(cursor, cell.sheet, cell.section, cell.row, cell.cell) == 0) {
        DWORD length = 0;
        if (const BYTE* own = CursorCellPart(cursor, kPartFormula, &length); own && length) {
            // Copied out because the pointer leads into the stored row, which the store below
            // rewrites.
            before.assign(own, own + length);
            hadOwn = true;
        }
    }
    if ((e = SetCellFormula(cursor, cell.section, cell.row, cell.cell, formula, undoLog)) != 0) return e;
    // The check is given only the store and the cell, so it has to run after the formula is
    // stored. Any result other than kErrCircularReference lets the formula stand.
    if (checkCircular && CheckCircularReference(cursor->store, cell) == kErrCircularReference) {
        if (SeekSheetCell(cursor, cell.sheet, cell.section, cell.row, cell.cell) == 0)
            StoreCellFormula(cursor, hadOwn ? before.data() : nullptr, undoLog);
        return ReportError(kErrCircularReference, nullptr, kLine + __LINE__);
    }
    return 0;
}

}  // namespace

ErrorCode SetCellFormulaText(SheetCursor* cursor, const CellRef& cell, BYTE unit, BYTE secondUnit, const char* text,
                             bool allowGuarded, bool checkCircular, WORD* errorPosition, WORD* secondErrorPosition,
                             UndoLog* undoLog) {
    WORD at = 0, at2 = 0;
    // The local variables stand in when the caller does not want the positions, so the compiler
    // always has somewhere to write.
    if (!errorPosition) errorPosition = &at;
    if (!secondErrorPosition) secondErrorPosition = &at2;
    if (!cursor) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    if (ErrorCode e = SeekSheet(cursor, cell.sheet)) return ReportError(e, nullptr, kLine + __LINE__);
    BYTE formula[kFormulaTextSize];
    ErrorCode e = CompileFormula(text ? text : "", formula, sizeof formula, cursor->store, cell.sheet, errorPosition,
                                 secondErrorPosition);
    if (e) return e;
    // A typed 2+3 is stored as the one value 5 in the unit, not as a sum. A formula with
    // references is stored as compiled, and so is a constant that already has a unit.
    if ((unit != kUnitNone || secondUnit != kUnitNone) && IsConstantFormula(formula)) {
        ValueRecord v;
        InitValue(&v);
        if (EvaluateFormula(formula, kInheritSelf, nullptr, cursor->store, cell.sheet, &v, nullptr) == 0 &&
            !HasUnit(v.tag)) {
            // A constant that evaluates to an error value is refused here, before the cell is
            // touched, as is one whose token does not fit the buffer.
            BYTE kind = GiveUnits(&v, unit, secondUnit);
            if (!kind && !ValueFormula(v, formula, sizeof formula)) kind = kErrorValue;
            if (kind) {
                FreeValue(&v);
                return ReportError(kind, nullptr, kLine + __LINE__);
            }
        }
        FreeValue(&v);
    }
    return StoreTypedFormula(cursor, cell, formula, allowGuarded, checkCircular, undoLog);
}

ErrorCode SetCellToNumber(SheetCursor* cursor, const CellRef& cell, BYTE unit, BYTE secondUnit, double number,
                          bool allowGuarded, UndoLog* undoLog) {
    ValueRecord v;
    InitValue(&v);
    SetNumberValue(&v, number, kUnitNone);
    BYTE formula[32];
    if (BYTE kind = GiveUnits(&v, unit, secondUnit)) return ReportError(kind, nullptr, kLine + __LINE__);
    ValueFormula(v, formula, sizeof formula);
    if (!cursor) return ReportError(kErrNoCursorTarget, nullptr, kLine + __LINE__);
    if (ErrorCode e = SeekSheet(cursor, cell.sheet)) return ReportError(e, nullptr, kLine + __LINE__);
    // No circular check is needed, because a single number refers to no cell.
    return StoreTypedFormula(cursor, cell, formula, allowGuarded, false, undoLog);
}
