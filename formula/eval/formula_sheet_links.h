// The formula engine's links to the sheet store: the names that formula text
// uses for sheets, for the cells of row types and for the named rows of the
// User and Prop sections, and the strings that cell slots keep by id. They
// fill the interface tables of the reference names and the slot values.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// Registers the reference-name and slot-string services (engine start-up).
void RegisterFormulaSheetLinks();

// The name a sheet goes by in formulas: its stored name (the store's name
// list), else the default "Sheet.N" form; universal or local. 0, or 3301
// when the name does not fit the buffer (which then holds "").
ErrorCode GetFormulaSheetName(BlockRef* store, WORD sheet, bool local, char* buffer, int size);
// The sheet a name before "!" stands for: a name of the store's name list,
// or a name ending in ".N" that is sheet N's own name; 0xFFFF when none.
WORD FindFormulaSheetByName(BlockRef* store, const char* name);
// The sheet's stored name (its name in the store's name list), universal or
// local; false, with "" in the buffer, when it has none.
bool ReadStoredSheetName(BlockRef* store, WORD sheet, bool local, char* buffer, int size);
// The number after a final full stop (a text of digits after it): 0xFFFF
// when the text is null or does not end so, or the number is 0xFFFF or more.
WORD ParseSheetIdSuffix(const char* text);
