#include "formula/eval/cell_slot_values.h"

#include "formula/eval/interpreter.h"
#include "formula/values/value_context.h"
#include "sheet/row_types.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_errors.h"

namespace {
constexpr SHORT kLine = 24300;
}

ErrorCode ReadCellSlotValue(SheetCursor* cursor, ValueRecord* out, bool keepFactor) {
    if (!cursor || !IsBoundRef(cursor->rowRef) || !cursor->rowRef->address || cursor->cell == kNoCell) {
        SetErrorValue(out, kErrorRef);
        return kErrNoCursorTarget;
    }
    WORD offset = 0, typeWord = 0;
    ErrorCode error = GetCellDescriptor(cursor->rowType, cursor->cell, &offset, &typeWord);
    if (error) {
        SetErrorValue(out, kErrorRef);
        return error;
    }
    // The bytes the slot's read takes: a tag and eight payload bytes, one
    // byte for a bit cell, else the size of its class.
    DWORD need = (typeWord & 0x80) ? 9 : ((typeWord >> 8) & 7) == 0 ? 1 : SlotSizeOfType(typeWord);
    DWORD limit = GetRowFixedSize(cursor->rowRef);
    if (limit > cursor->rowRef->size) limit = cursor->rowRef->size;
    if (DWORD(offset) + need > limit) {
        SetErrorValue(out, kErrorValue);
        return ReportError(kErrBadDisk, nullptr, kLine + __LINE__);
    }
    error = ReadSlotValue(typeWord, cursor->rowRef->address + offset, out);
    if (error == kErrBadDisk) return ReportError(error, nullptr, kLine + __LINE__);
    if (error) return 0;  // a slot of no known size reads as #VALUE!
    if (!keepFactor && (out->tag == kTagWidth || out->tag == kTagHeight)) {
        ValueContext context;
        PushValueContext(&context, nullptr, cursor->store, cursor->sheet, nullptr);
        BYTE kind = DereferenceValue(out, false);
        PopValueContext();
        if (kind) SetErrorValue(out, kind);
    }
    if (out->tag == kTagPooledString) ResolveSlotString(cursor, out);
    return 0;
}
