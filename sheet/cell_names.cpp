#include "sheet/cell_names.h"

#include <cstring>

#include "core/name_tables.h"
#include "sheet/row_types.h"
#include "sheet/sheet_errors.h"

int GetRowCellName(WORD rowType, BYTE cell, bool local, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    if (!d || !d->namesId || cell >= GetRowCellCount(rowType)) return 0;
    return GetResourceTableName(static_cast<WORD>(d->namesId + (local ? 1 : 0)), cell, buffer, size);
}

ErrorCode FindRowCellName(WORD rowType, const char* text, BYTE* cell) {
    if (cell) *cell = 255;
    const RowTypeDescriptor* d = GetRowTypeDescriptor(rowType);
    if (!d || !d->descriptorCount) return kErrUnknownRowType;
    if (!text || !d->namesId) return kErrNoElement;
    int length = static_cast<int>(std::strlen(text));
    if (length == 0 || length > kMaxNameLength) return kErrNoElement;
    WORD count = GetRowCellCount(rowType);
    for (int form = 0; form < 2; ++form) {
        for (WORD i = 0; i < count; ++i) {
            char name[kMaxNameLength + 1];
            int n = GetResourceTableName(static_cast<WORD>(d->namesId + form), i, name, sizeof name);
            if (n == length && CompareTextNoCase(name, text, length)) {
                if (cell) *cell = static_cast<BYTE>(i);
                return kErrNone;
            }
        }
    }
    return kErrNoElement;
}
