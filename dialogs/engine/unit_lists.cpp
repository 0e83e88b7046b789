/*
 * Fills drop-down lists from fixed tables of codes and name strings, and turns a selection back
 * into a code. Each name goes in at its table index, so a combo box position is also a table
 * index. Reading back relies on that, and on the same kind being passed for filling and for
 * reading.
 */
#include "dialogs/engine/unit_lists.h"

#include <cstdio>
#include <iterator>

#include "core/text/resource_loaders.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "text/units.h"

const UnitListEntry kLengthUnitList[15] = {
    {73, 100}, {67, 104}, {75, 128}, {74, 108}, {65, 102}, {66, 106}, {68, 110}, {70, 112},
    {69, 114}, {71, 116}, {72, 118}, {51, 120}, {50, 122}, {54, 126}, {53, 124},
};
const UnitListEntry kAngleUnitList[5] = {{81, 130}, {82, 132}, {84, 134}, {85, 136}, {83, 138}};
// The length list without code 67, plus the two angle codes 81 and 83.
const UnitListEntry kFieldUnitList[16] = {
    {73, 100}, {75, 128}, {74, 108}, {65, 102}, {66, 106}, {68, 110}, {70, 112}, {69, 114},
    {71, 116}, {72, 118}, {51, 120}, {50, 122}, {54, 126}, {53, 124}, {81, 130}, {83, 138},
};
const UnitListEntry kShapeFieldList[7] = {{0, 7879}, {1, 7880}, {2, 7881}, {3, 7882},
                                          {4, 7883}, {5, 7884}, {6, 7885}};

void FillUnitCombo(HWND, HWND combo, const UnitListEntry* table, int count, BYTE unit) {
    SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    const BYTE resolved = ResolveUnitCode(unit);
    int selected = -1;
    for (int i = 0; i < count; ++i) {
        char text[64];
        if (LoadResString(0, table[i].stringId, text, sizeof text) <= 0)
            std::snprintf(text, sizeof text, "#%d", table[i].unit);
        // CB_INSERTSTRING keeps the given position even in a sorted combo box, where CB_ADDSTRING
        // would not.
        SendMessageA(combo, CB_INSERTSTRING, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        if (selected < 0 && table[i].unit == resolved) selected = i;
    }
    if (selected >= 0) SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void FillFieldFormatCombo(HWND dialog, int controlId, int value, int kind) {
    HWND combo = GetDlgItem(dialog, controlId);
    if (kind == 0) {
        SendMessageA(combo, CB_RESETCONTENT, 0, 0);
    } else if (kind == 3) {
        FillUnitCombo(dialog, combo, kFieldUnitList, static_cast<int>(std::size(kFieldUnitList)),
                      static_cast<BYTE>(value));
        if (SendMessageA(combo, CB_GETCURSEL, 0, 0) < 0) SendMessageA(combo, CB_SETCURSEL, 0, 0);
    } else if (kind == 4) {
        FillUnitCombo(dialog, combo, kShapeFieldList, static_cast<int>(std::size(kShapeFieldList)), 255);
        // Codes in this table equal their index, so a value of 3 selects the entry of code 3. A
        // value past 6 leaves nothing selected.
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(value), 0);
    }
}

WORD GetFieldFormatComboCode(HWND dialog, int controlId, int kind) {
    const LRESULT at = SendMessageA(GetDlgItem(dialog, controlId), CB_GETCURSEL, 0, 0);
    if (kind == 3 && at >= 0 && at < static_cast<LRESULT>(std::size(kFieldUnitList))) return kFieldUnitList[at].unit;
    if (kind == 4 && at >= 0 && at < static_cast<LRESULT>(std::size(kShapeFieldList))) return kShapeFieldList[at].unit;
    return 65535;
}

// Takes the code as it is, without resolving it. Any code not listed counts as non-metric, angles
// too: 81 gives 1.
int IsNonMetricUnit(BYTE unit) {
    switch (unit) {
    case 53: case 54: case 69: case 70: case 71: case 72: return 0;
    default: return 1;
    }
}
