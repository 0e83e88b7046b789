#include "formula/recalc/cell_values_read.h"

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/string_block.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"
#include "formula/recalc/store_value.h"
#include "formula/values/tokens.h"
#include "sheet/cell_descriptors.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

namespace {

constexpr SHORT kCopyLine = 1105;
constexpr WORD kNoStringSlotId = 0xFFFF;

WORD Word(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }

// A formula of constants, operators, parenthesis markers and fillers only.
bool IsConstantOnly(const BYTE* f, DWORD n) {
    for (DWORD at = 0; at < n && f[at] != kTokEnd;) {
        BYTE op = f[at];
        bool constant = (op >= kTokAdd && op <= 26) || (op >= 32 && op <= 111) || op == kTokError ||
                        op == kTokPoint || op == kTokParen || op == kTokFiller;
        if (!constant) return false;
        WORD size = GetTokenSizeWithin(f + at, n - at);
        if (!size) return false;
        at += size;
    }
    return true;
}

using KeepPosition = KeptCursorPosition;

// The string id a cell's slot holds, when it holds one.
bool SlotStringId(const SheetCursor* c, WORD offset, WORD type, WORD* id, BYTE** slot) {
    if (!c->rowRef || !c->rowRef->address) return false;
    BYTE* p = c->rowRef->address + offset;
    if (type == kCellStringId) {
        if (DWORD(offset) + 2 > c->rowRef->size) return false;
        *id = Word(p);
        *slot = p;
        return true;
    }
    if (IsTaggedCell(type) && DWORD(offset) + 3 <= c->rowRef->size && p[0] == kTagPooledString) {
        *id = Word(p + 1);
        *slot = p;
        return true;
    }
    return false;
}

}  // namespace

namespace {

// ReadCellValue through a cursor that may be moved.
ErrorCode ReadCellValueAt(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, ValueRecord* out, WORD* flags) {
    WORD origin = 0;
    // The cell on the sheet itself: one seek, which the look for the formula
    // and for the row that holds the value take as their first step.
    const WORD sheet = cursor->sheet;
    ErrorCode e = SeekSheetCell(cursor, sheet, section, row, cell);
    if (e != 0 && e != kErrNoElement) return e;
    // Where the value lives when the sheet lacks it: the row of its supplier.
    // Looked for before the formula, which then matters only when there is
    // one (neither walk moves the cursor).
    SheetCursor second;
    DWORD rowSources = 0;
    if (e == kErrNoElement) {
        // A seek that failed before its row stood (the row or its section
        // missing) fails the same way without the cell: the supplier's walk
        // takes it as its own first step.
        e = cursor->sheet == sheet && cursor->row == kNoRow
                ? SeekRowSupplierAfterSeek(cursor, kErrNoElement, &second, section, row, cell, cursor->access,
                                           &rowSources)
                : SeekRowSupplier(cursor, &second, section, row, cell, cursor->access, &rowSources);
        if (e) return e;
        if (second.cell != cell) {
            ReleaseSheetCursor(&second);
            return kErrNoElement;
        }
        e = kErrNoElement;  // what the sheet's own seek found
    }
    // Where the formula comes from.
    BYTE formula[kMaxFormulaLength + 2];
    DWORD formulaSources = 0, length = 0;
    WORD rowType;
    ErrorCode fe = GetCellFormulaAfterSeek(cursor, e, section, row, cell, formula, sizeof formula, kInheritAll,
                                           &formulaSources, &rowType, &length);
    if (fe == 0) {
        if (formulaSources == kInheritSelf && IsConstantOnly(formula, length)) origin |= kCellValueLocalConstant;
        else if (formulaSources != kInheritSelf) origin |= kCellValueInherited;
        if (formulaSources & kInheritMaster) origin |= kCellValueFromMaster | kCellValueInherited;
    }
    BYTE kind;
    if (e == 0) {
        e = SeekSheetCell(cursor, sheet, section, row, cell);  // stands there: no move
        if (e) return e;
        if (CursorCellPart(cursor, kPartValue, nullptr)) origin |= kCellValueHasValuePart;
        kind = ReadStoredCellValue(cursor, out);
    } else {
        origin |= kCellValueInherited;
        if (rowSources & kInheritMaster) origin |= kCellValueFromMaster;
        if (CursorCellPart(&second, kPartValue, nullptr)) origin |= kCellValueHasValuePart;
        kind = ReadStoredCellValue(&second, out);
        ReleaseSheetCursor(&second);
    }
    (void)kind;  // an error value is the cell's value
    if (flags) *flags = origin;
    return 0;
}

}  // namespace

ErrorCode ReadCellValue(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, ValueRecord* out, WORD* flags) {
    if (flags) *flags = 0;
    if (!out) return kErrNullPointer;
    FreeValue(out);
    if (!cursor || cursor->sheet == kNoSheetId) return kErrNoCursorTarget;
    return WithMovableCursor(cursor, section, [&](SheetCursor* c) {
        return ReadCellValueAt(c, section, row, cell, out, flags);
    });
}

ErrorCode GetCellFormulaFromBlock(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BlockRef* block,
                                  DWORD* sources, WORD* rowType) {
    if (!block) return kErrNullPointer;
    DWORD length = 0;
    ErrorCode e = GetCellFormulaInherited(cursor, section, row, cell, nullptr, 0, 0, sources, rowType, &length);
    if (e && e != kErrBufferTooSmall) return e;
    std::vector<BYTE> bytes(length ? length : 1);
    if (length) {
        e = GetCellFormulaInherited(cursor, section, row, cell, bytes.data(), length, 0, sources, rowType, &length);
        if (e) return e;
    }
    e = SetElementCount(block, length);
    if (e) return ReportError(e, nullptr, 26960);
    if (length) std::memcpy(GetBlockPayload(block), bytes.data(), length);
    return 0;
}

ErrorCode CopyRowValues(SheetCursor* source, SheetCursor* destination) {
    if (!source || !destination || !source->rowRef || !destination->rowRef)
        return ReportError(kErrNoCursorTarget, nullptr, kCopyLine);
    if (source->rowType != destination->rowType) return ReportError(kErrNotSupportedForRow, nullptr, kCopyLine);
    const WORD type = source->rowType;
    const WORD area = GetRowFlagsOffset(source);
    if (area > source->rowRef->size || area > destination->rowRef->size)
        return ReportError(kErrBufferTooSmall, nullptr, kCopyLine);
    const WORD cells = GetRowCellCount(type);
    // The destination's own pool strings go before its slots are overwritten.
    for (BYTE i = 0; i < cells; ++i) {
        WORD offset, word, id;
        BYTE* slot;
        if (GetCellDescriptor(type, i, &offset, &word)) continue;
        if (!SlotStringId(destination, offset, word, &id, &slot)) continue;
        if (id < 0xFFFC && destination->sheetRef) DeleteStringById(destination->sheetRef, id);
    }
    std::memcpy(destination->rowRef->address, source->rowRef->address, area);
    // The copied ids name the source's strings: resolve them there and store
    // them again for the destination.
    CellAddress sourceAt, destinationAt;
    GetCursorAddress(source, &sourceAt);
    GetCursorAddress(destination, &destinationAt);
    ErrorCode result = 0;
    for (BYTE i = 0; i < cells && !result; ++i) {
        WORD offset, word, id;
        BYTE* slot;
        if (GetCellDescriptor(type, i, &offset, &word)) continue;
        if (!SlotStringId(destination, offset, word, &id, &slot)) continue;
        // No string until the destination's own is stored.
        if (word == kCellStringId) {
            slot[0] = slot[1] = 0xFF;
        } else {
            std::memset(slot, 0xFF, 3);
        }
        ErrorCode e = SeekSheetCell(source, sourceAt.sheet, sourceAt.section, sourceAt.row, i);
        if (e == kErrNoElement) continue;
        if (e) {
            result = e;
            break;
        }
        ValueRecord v;
        InitValue(&v);
        if (ResolveCursorSlotString(source, id, &v) == 0 && v.tag == kTagString) {
            CellRef target{destinationAt.sheet, destinationAt.row, destinationAt.section, i};
            bool changed;
            e = SeekSheetCell(destination, destinationAt.sheet, destinationAt.section, destinationAt.row, i);
            if (!e) e = StoreComputedValue(destination, target, &v, &changed);
            if (e && e != kErrNoElement) result = e;
        }
        FreeValue(&v);
    }
    SeekCellAddress(source, &sourceAt);
    SeekCellAddress(destination, &destinationAt);
    if (result) return ReportError(result, nullptr, kCopyLine);
    return 0;
}
