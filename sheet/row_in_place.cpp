/*
 * Finds a row, and a cell's part within it, directly in the bytes of the section under the cursor.
 * FindRowInPlace fills the RowInPlace that FindCellPartInPlace then reads.
 */
#include "sheet/row_in_place.h"


#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "sheet/cell_parts.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"

namespace {

// The run of rows placed by number alone, as the cursor's seeks read it.
bool RowRunOf(const SheetCursor* on, SectionRowRun* run) {
    // The run kept in the cursor counts only while it belongs to the current section; a from of
    // 0xFFFF means there is no run.
    if (on->rowRunSection == on->section) {
        *run = on->rowRun;
        return run->from != 0xFFFF;
    }
    return GetSectionRowRun(on->section, run);
}

}  // namespace

bool FindRowInPlace(const SheetCursor* on, WORD row, RowInPlace* out) {
    if (!on || on->section == kNoSection || !IsBoundRef(on->sectionRef)) return false;
    const BlockRef* section = on->sectionRef;
    const TypeDescriptor* d = GetTypeDescriptor(section->type);
    if (!section->address || !d || d->storageKind != kKindPackedList) return false;
    if (row == kNoRow || row == kLastRow || IsNamedRowSection(on->section)) return false;
    SectionRowRun run;
    if (!RowRunOf(on, &run) || row < run.from) return false;
    // Worked in long so that a result out of range shows instead of wrapping: row 1 with shift -3
    // gives -2 and is declined.
    long index = long(row) + run.shift;
    if (index < 0 || index >= kNoIndex) return false;  // kNoIndex would place the row by type
    return PackedChildBytes(section, static_cast<DWORD>(index), &out->address, &out->size, &out->type);
}

bool FindCellPartInPlace(const RowInPlace& row, BYTE cell, BYTE part, const BYTE** data, DWORD* length) {
    return FindCellPartInBytes(row.address, row.size, row.type, cell, part, data, length);
}
