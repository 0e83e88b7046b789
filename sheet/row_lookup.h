// Row types as a sheet holds them: rows of the Tabs, Controls, Geometry,
// User and Prop sections may have another type than the schema gives their
// row number, and the cell names a formula shows depend on the row's own
// type.
#pragma once

#include "core/store/block_ref.h"
#include "platform/types.h"

// The schema's row type of a row number of the section (User and Prop: the
// section's usual type); 0xFFFF when the section has no such row.
WORD SchemaRowType(BYTE section, WORD row);
// The type of the row as it stands on the sheet of the store, or the
// schema's type when the store, the sheet or the row is missing.
WORD RowTypeOnSheet(BlockRef* store, WORD sheet, BYTE section, WORD row);
