// Cell slot values: a cell's value is kept in its slot of the row record in
// the narrowest form its cell type word allows (a bit, a byte, a word, a
// long, a float, a double, a point, a tagged number or a string id). These
// convert a slot into a value record and a computed value into the slot's
// form before it is stored.
#pragma once

#include "core/base/errors.h"
#include "formula/values/value_record.h"
#include "platform/types.h"

struct SheetCursor;

constexpr WORD kTypeStringId = 0x0217;
constexpr WORD kTypeTaggedOrString = 0x8C93;
constexpr WORD kTypeTenThousandths = 0x0216;
constexpr WORD kTypeSignedTenThousandths = 0x8215;
constexpr WORD kTypeAngle = 0x8C8D;
constexpr WORD kTypeTextUnit = 0x8C8F;
constexpr WORD kTypePageUnit = 0x8C92;
constexpr WORD kTypeUnitless = 0x8C91;
constexpr WORD kTypeByteBoolean = 0x1103;
constexpr WORD kTypePointX = 0xAC8A;
constexpr WORD kTypePointY = 0xAC8B;

constexpr WORD kStringIdEmpty = 65532;
constexpr WORD kStringIdOwnValue = 65533;
constexpr WORD kStringIdInherited = 65534;
constexpr WORD kStringIdNone = 65535;

// 0, 1, 2, 4, 8 or 18 by the size class (classes 6 and 7 give 0).
WORD SlotSizeOfType(WORD typeWord);
BYTE DefaultUnitOfType(WORD typeWord, BYTE fallback);
// Reads a slot into a value; 2309 (and #VALUE!) for a slot of no known size,
// 106 (and #VALUE!) for a tagged slot that claims to own a string. The slot
// must hold SlotSizeOfType bytes, and 9 for tagged slots.
WORD ReadSlotValue(WORD typeWord, const BYTE* slot, ValueRecord* out);
// Converts the value in place into the form the slot keeps; 0 or the error
// kind (which the value then holds).
BYTE ValueFitsSlot(WORD typeWord, ValueRecord* value);
void PointToNumber(ValueRecord* value, WORD typeWord);
// A string evaluated as a formula; the result must be number-like.
BYTE StringToNumberValue(ValueRecord* value);

// Reads the slot of the cursor's current cell by its cell descriptor. A Width
// or Height factor (tags 120, 121) is evaluated to its number unless
// keepFactor is set, in a value context pushed for the cursor's store and
// sheet; a string id becomes its string. Errors of the data become error
// values and give 0; 2301 without a row or cell, 2401 for an unknown row
// type and 106 for a slot outside the row record give #REF! or #VALUE!.
ErrorCode ReadCellSlotValue(SheetCursor* cursor, ValueRecord* out, bool keepFactor);

// What string ids need of the sheets: the string of a pool id of the
// cursor's sheet, of the cell's own string literal (65533) or of the cell
// it inherits (65534). Without a cursor only pool ids resolve, in the sheet
// of the last cell the top value context read. With nothing registered only
// the empty string resolves.
struct SlotStringServices {
    BYTE (*ResolveStringId)(SheetCursor* cursor, WORD id, ValueRecord* out);  // 0 and the string, or an error kind
};
void RegisterSlotStringServices(const SlotStringServices* services);
// A tag-232 value becomes a string value (tag 231) in the cell the cursor
// stands on; failures give #VALUE!. Returns 0 or the error kind.
BYTE ResolveSlotString(SheetCursor* cursor, ValueRecord* value);
// The same without a cell (a computed value about to be stored).
BYTE ResolveSlotString(ValueRecord* value);
