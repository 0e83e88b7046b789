// The store block types of the sheet module: sheets, sections, rows, and the
// blocks that hang off them (reference records, string pools, name lists,
// reference lists, undo entries).
#pragma once

#include "core/base/errors.h"
#include "core/store/block_types.h"

constexpr DWORD kSheetBlockTypeCount = 116;
constexpr WORD kReferenceRecordType = 40;

// The registration list (kSheetBlockTypeCount entries, then an end record).
const TypeDescriptor* SheetBlockTypeList();
// Hands the list to the object store.
ErrorCode RegisterSheetBlockTypes();
