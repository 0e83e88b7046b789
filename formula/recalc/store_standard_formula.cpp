/*
 * Turns higher-level requests (a standard formula record, a flag mask, a pool string, a resource
 * of defaults) into a token formula or a number and passes it to SetCellFormula, SetCellValue or
 * LoadRowDefaultsFrom, which do the storing. Changes to part of a cell are read, modify and write:
 * the present value or USERUI record is read into a local copy, altered there and stored again as
 * a whole. Two functions store nothing themselves: NormalizeConstantFormula rewrites the caller's
 * token buffer, and NoteMissingReference prepares an error text.
 */
#include "formula/recalc/store_standard_formula.h"

#include <cstring>

#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/compile/compiler.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/interpreter.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/recalc/standard_formula_read.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_value.h"
#include "formula/values/tokens.h"
#include "platform/kernel/resources.h"
#include "sheet/cell_descriptors.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"
#include "shell/actions/action_error.h"

namespace {

constexpr SHORT kLine = 27300;
constexpr WORD kCompileBufferSize = 256;
constexpr WORD kNoPoolString = 0xFFFF;
// Tagged cells whose formulas keep what was typed.
constexpr WORD kUnitExemptA = 35984;
constexpr WORD kUnitExemptB = 35987;

// Tag 32 is not in these ranges, so a cell whose unit comes out as 32 leaves its constant formula
// unchanged.
bool HasUnitTag(BYTE tag) { return tag == 33 || (tag >= 48 && tag <= 85); }

// Releases the sub-formula blocks of a decoded USERUI record.
struct UserUIHolder {
    // Starts zeroed because the destructor runs on every way out, also after a read that failed.
    StandardFormula record{};
    ~UserUIHolder() { FreeUserUIRecord(&record); }
};

// Fractions are cut off (5.9 gives 5), and a number that is negative, not a number or 2^32 and
// above gives 0, as do tags that hold no number.
DWORD IntegerOf(const ValueRecord& v) {
    if (IsNumberTag(v.tag) || v.tag == kTagWidth || v.tag == kTagHeight)
        return v.number > 0 && v.number < 4294967296.0 ? static_cast<DWORD>(v.number) : 0;
    switch (v.tag) {
    case kTagBoolean: case kTagUInt8: return v.byte;
    // Widened with its sign, so -2 becomes 0xFFFFFFFE and its high bits count as set flags.
    case kTagInt8: return static_cast<DWORD>(static_cast<LONG>(v.int8));
    case kTagUInt16: return v.word;
    case kTagInt16: return static_cast<DWORD>(static_cast<LONG>(v.int16));
    case kTagUInt32: case kTagUInt32b: return v.dword;
    case kTagFloat: return v.single > 0 ? static_cast<DWORD>(v.single) : 0;
    default: return 0;
    }
}

ErrorCode StoreUserUI(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, StandardFormula* wrapper,
                      UndoLog* undoLog) {
    BYTE built[kMaxFormulaLength + 2];
    ErrorCode e = BuildStandardFormula(built, sizeof built, *wrapper);
    if (e) return e;
    return SetCellFormula(cursor, section, row, cell, built, undoLog);
}

}  // namespace

// With keepWrapper set but no USERUI formula in the cell, control falls through to the plain store
// below, and the alternative is ignored.
ErrorCode StoreStandardFormula(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, const StandardFormula& formula,
                               WORD alternative, bool keepWrapper, UndoLog* undoLog) {
    if (!cursor) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    if (keepWrapper) {
        UserUIHolder present;
        if (ReadStandardFormula(cursor, section, row, cell, &present.record, kUserUIKind) == 0 &&
            present.record.kind == kUserUIKind) {
            BlockRef* block = nullptr;
            // Built before the old sub-formula is released, so a failed build returns with nothing
            // stored and only the partial block to give back.
            ErrorCode e = BuildStandardFormulaBlock(&block, formula);
            if (e) {
                if (block) ReleaseBlock(&block, nullptr, 0);
                return e;
            }
            // USERUI gives its second sub-formula for the choice 1: the new
            // formula goes where the alternative makes it the one in force.
            BlockRef** slot = alternative == kUserUIChoiceUser ? &present.record.formula2 : &present.record.formula1;
            // The record takes over the new block, and its holder releases it on return; the old
            // block must go first, as the slot is its last reference here.
            ReleaseBlock(slot, nullptr, 0);
            *slot = block;
            present.record.index = alternative;
            return StoreUserUI(cursor, section, row, cell, &present.record, undoLog);
        }
    }
    BYTE built[kMaxFormulaLength + 2];
    ErrorCode e = BuildStandardFormula(built, sizeof built, formula);
    if (e) return e;
    return SetCellFormula(cursor, section, row, cell, built, undoLog);
}

// A failed read, another kind of formula and an equal choice all return 0 without a store, so they
// add nothing to the undo log.
ErrorCode SetUserUIChoice(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD choice, UndoLog* undoLog) {
    if (!cursor) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    UserUIHolder present;
    if (ReadStandardFormula(cursor, section, row, cell, &present.record, kUserUIKind) ||
        present.record.kind != kUserUIKind || present.record.index == choice)
        return 0;
    present.record.index = choice;
    return StoreUserUI(cursor, section, row, cell, &present.record, undoLog);
}

// On a failed read, out still becomes the integer 0 and the error is returned as well. The old
// content of out is freed, so the caller must pass an initialized record.
ErrorCode GetCellFlagBits(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, DWORD mask, ValueRecord* out) {
    if (!out) return kErrNullPointer;
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = ReadCellValue(cursor, section, row, cell, &v);
    DWORD bits = e ? 0 : IntegerOf(v);
    FreeValue(&v);
    FreeValue(out);
    out->tag = kTagUInt16;
    // Bits 6 with mask 4 give 1, but with mask 5 they give 0, since bit 0 is missing.
    out->word = (bits & mask) == mask ? 1 : 0;
    return e;
}

ErrorCode SetCellFlagBits(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, DWORD mask,
                          const ValueRecord& value, UndoLog* undoLog) {
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = ReadCellValue(cursor, section, row, cell, &v);
    DWORD bits = e ? 0 : IntegerOf(v);
    FreeValue(&v);
    // A missing cell counts as 0 and gets its first flags here; any other error stops before the
    // write, which would otherwise clear the flags outside the mask.
    if (e && e != kErrNoElement) return e;
    // Bits 5 with mask 6 leave 1 after clearing; a nonzero value then gives 7, a zero value keeps
    // 1.
    bits &= ~mask;
    if (value.word) bits |= mask;
    return SetCellValue(cursor, section, row, cell, 32, static_cast<double>(bits), undoLog);
}

ErrorCode SetCellFromStringPool(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BlockRef* poolOwner,
                                WORD id, UndoLog* undoLog) {
    if (!cursor || cursor->sheet == kNoSheetId) return ReportError(kErrNoActiveCell, nullptr, kLine + __LINE__);
    if (id >= kNoPoolString || !poolOwner) return 0;
    BlockRef* string = nullptr;
    const char* text = OpenStringBlock(&string, poolOwner, id);
    if (!text) return 0;
    BYTE formula[kCompileBufferSize];
    WORD p1 = 0, p2 = 0;
    // The text lies in the open string block, so compiling comes before the close, and the close
    // before the error check so that a failed compile does not leave it open.
    ErrorCode e = CompileFormula(text, formula, sizeof formula, cursor->store, cursor->sheet, &p1, &p2);
    CloseStringBlock(&string);
    if (e) return e;
    return SetCellFormula(cursor, section, row, cell, formula, undoLog);
}

// The formula is changed only at the final copy; until then each case that does not apply returns
// 0 and leaves it as typed.
ErrorCode NormalizeConstantFormula(SheetCursor* cursor, const CellAddress& cell, BYTE* formula, size_t capacity) {
    if (!cursor || !formula) return kErrNullPointer;
    WORD kind = ClassifyFormula(formula, nullptr, capacity);
    if (kind != 1 && kind != 2) return 0;
    // The target cell's type word and its present value, from the sheet's
    // own row or the row it inherits.
    SheetCursor at;
    // The work is done on two local cursors, so the caller's cursor does not move, and both are
    // set up at once so that both can be released whichever row was used.
    InitSheetCursor(&at, cursor->store, cursor->access);
    SheetCursor supplier;
    InitSheetCursor(&supplier, nullptr, cursor->access);
    SheetCursor* holder = &at;
    ErrorCode e = SeekCellAddress(&at, &cell);
    if (e == kErrNoElement && at.sheet == cell.sheet) {
        e = SeekRowSupplier(&at, &supplier, cell.section, cell.row, cell.cell, cursor->access, nullptr);
        holder = &supplier;
    }
    BYTE cellUnit = 32;
    WORD offset = 0, type = 0;
    bool withUnit = false;
    if (!e && holder->cell == cell.cell && GetCellDescriptor(holder->rowType, cell.cell, &offset, &type) == 0 &&
        IsTaggedCell(type) && type != kUnitExemptA && type != kUnitExemptB) {
        withUnit = true;
        ValueRecord present;
        InitValue(&present);
        // This read goes through the holder's row, so it must come before the cursors are
        // released.
        if (ReadStoredCellValue(holder, &present) == 0 && HasUnitTag(present.tag))
            cellUnit = present.tag;
        else
            cellUnit = DefaultUnitOfType(type, 32);
        FreeValue(&present);
    }
    ReleaseSheetCursor(&supplier);
    ReleaseSheetCursor(&at);
    if (!withUnit || !HasUnitTag(cellUnit)) return 0;
    ValueRecord result;
    InitValue(&result);
    e = EvaluateFormula(formula, kInheritSelf, nullptr, cursor->store, cell.sheet, &result, nullptr);
    // An evaluation that fails, or a result that keeps a unit of its own,
    // leaves the formula as it is.
    if (e || result.tag != 32) {
        FreeValue(&result);
        return 0;
    }
    // Only the tag changes, the number is not converted: 3 with tag 32 becomes 3 with tag 50 in a
    // cell of tag 50.
    result.tag = cellUnit;
    // Assembled aside so that a token too long for the caller's buffer returns an error with the
    // formula intact; the size compared includes the end token.
    BYTE token[24];
    BYTE* end = ValueToToken(&result, token);
    *end++ = kTokEnd;
    size_t n = static_cast<size_t>(end - token);
    FreeValue(&result);
    if (n > capacity) return kErrBufferTooSmall;
    std::memcpy(formula, token, n);
    return 0;
}

ErrorCode LoadRowDefaults(SheetCursor* cursor, BYTE section, WORD row, const char* resourceName, WORD skipCount,
                          UndoLog* undoLog) {
    // Module 0 is the running executable. Its resource data stays in memory with the module, so
    // nothing is freed afterwards.
    HRSRC found = FindResourceA(0, resourceName, RT_RCDATA);
    HGLOBAL loaded = found ? LoadResource(0, found) : 0;
    const BYTE* data = loaded ? static_cast<const BYTE*>(LockResource(loaded)) : nullptr;
    if (!data) return ReportError(kErrNoDefaultsResource, nullptr, kLine + __LINE__);
    DWORD size = SizeofResource(0, found);
    return LoadRowDefaultsFrom(cursor, section, row, data, size, skipCount, undoLog);
}

void NoteMissingReference(BlockRef* store, const CellRef& used, WORD sheetInWork) {
    char name[128];
    name[0] = 0;
    // A failed conversion and an empty name both fall back to question marks, so the message has
    // some name to show.
    if (CellRefToText(store, used, sheetInWork, true, name, sizeof name) || !name[0])
        std::strcpy(name, "???");
    SetActionErrorText(318, name);
}
