/*
 * Overwrites the string slots of a raw row record, using the row type's cell descriptors to find
 * them.
 */
#include "sheet/row_string_slots.h"

#include <cstring>

#include "sheet/cell_descriptors.h"
#include "sheet/row_types.h"

void MarkRowStringSlotsEmpty(BYTE* record, DWORD size, WORD rowType, BYTE firstCell) {
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    if (!record || !d || !d->cells) return;
    // Stops before the last descriptor, the flag pseudo-cell.
    for (BYTE i = firstCell; i + 1 < d->descriptorCount; ++i) {
        const CellDescriptor& cell = d->cells[i];
        if (cell.typeWord == kCellStringId) {
            if (DWORD(cell.offset) + 2 > size) continue;
            const WORD none = kNoStringId;
            // Copied bytewise, as a cell may start at an odd offset.
            std::memcpy(record + cell.offset, &none, 2);
        } else if (IsTaggedCell(cell.typeWord) && DWORD(cell.offset) + 3 <= size &&
                   record[cell.offset] == kPooledStringTag) {
            // The tag byte and the two-byte id.
            std::memset(record + cell.offset, 0xFF, 3);
        }
    }
}
