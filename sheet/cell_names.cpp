#include "sheet/cell_names.h"

#include <cstring>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/name_tables.h"
#include "sheet/row_types.h"
#include "sheet/sheet_errors.h"

namespace {

// A cell name as a lookup compares it: cut to the longest name a text may be.
struct ListedName {
    BYTE length;
    char text[kMaxNameLength + 1];
};

// The names of a row type's cells, read from the resources once for each
// resource module instead of at every lookup: the universal names of the
// cells, then the local ones. They are copies, and a module loaded again
// comes back under a handle of another generation, so an unloaded module
// leaves nothing behind that a lookup could use.
struct RowNames {
    bool read = false;
    HMODULE module = 0;
    std::vector<ListedName> names;
};

RowNames g_rowNames[kRowTypeCount];

const RowNames& NamesOfRowType(WORD rowType, const RowTypeDescriptor* d) {
    RowNames& r = g_rowNames[rowType - kFirstRowType];
    HMODULE module = rsvd_appcb.ResourceModule;
    if (r.read && r.module == module) return r;
    WORD count = GetRowCellCount(rowType);
    r.names.resize(2u * count);
    for (WORD form = 0; form < 2; ++form) {
        for (WORD i = 0; i < count; ++i) {
            ListedName& n = r.names[form * count + i];
            n.length = static_cast<BYTE>(
                GetResourceTableName(static_cast<WORD>(d->namesId + form), i, n.text, sizeof n.text));
        }
    }
    r.read = true;
    r.module = module;
    return r;
}

}  // namespace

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
    size_t length = strnlen(text, kMaxNameLength + 1);
    if (length == 0 || length > kMaxNameLength) return kErrNoElement;
    const std::vector<ListedName>& names = NamesOfRowType(rowType, d).names;
    const size_t count = names.size() / 2;
    for (size_t i = 0; i < names.size(); ++i) {
        const ListedName& n = names[i];
        if (n.length == length && CompareTextNoCase(n.text, text, static_cast<int>(length))) {
            if (cell) *cell = static_cast<BYTE>(i % count);
            return kErrNone;
        }
    }
    return kErrNoElement;
}
