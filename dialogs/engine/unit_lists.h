// The unit lists of the command dialogs: small tables pairing a unit code
// with the string of its name, filled into drop-down lists and read back as
// unit codes; and the test that tells metric units from the others.
#pragma once

#include "platform/types.h"

#pragma pack(push, 1)
struct UnitListEntry {
    BYTE unit;
    WORD stringId;
};
#pragma pack(pop)
static_assert(sizeof(UnitListEntry) == 3);

extern const UnitListEntry kLengthUnitList[15];
extern const UnitListEntry kAngleUnitList[5];
extern const UnitListEntry kFieldUnitList[16];
extern const UnitListEntry kShapeFieldList[7];  // the first byte an index 0-6

// Empties the combo box and inserts the entries' names in table order (a
// name that cannot be loaded reads "#" and the code); selects the entry of
// the resolved unit, or nothing.
void FillUnitCombo(HWND dialog, HWND combo, const UnitListEntry* table, int count, BYTE unit);
// Kind 0 empties the list; 3 the field units (the first selected when the
// unit is in none); 4 the shape fields with the value's index selected.
void FillFieldFormatCombo(HWND dialog, int controlId, int value, int kind);
// The code of the selected entry: of the field units (3) or the shape
// fields (4); 65535 otherwise.
WORD GetFieldFormatComboCode(HWND dialog, int controlId, int kind);
int IsNonMetricUnit(BYTE unit);
