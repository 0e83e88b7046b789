#include "sheet/cell_descriptors.h"

DWORD CellPayloadSize(WORD typeWord) {
    static constexpr BYTE kSizes[8] = {0, 1, 2, 4, 8, 18, 0, 0};
    return kSizes[CellSlotSizeCode(typeWord)];
}

bool IsBitCell(WORD typeWord) {
    BYTE low = static_cast<BYTE>(typeWord & 0xFF);
    return CellPayloadSize(typeWord) == 0 && low >= 1 && low <= 8;
}

BYTE CellDefaultUnit(WORD typeWord) {
    if (typeWord & 0x2000) return kUnitDefaultDrawing;
    switch (typeWord) {
        case 0x8C92: return kUnitDefaultPage;
        case 0x8C8F: return kUnitDefaultText;
        case 0x8C8D: return kUnitDefaultAngle;
        default: return 0;
    }
}

bool IsAlwaysChangedCell(WORD typeWord) { return typeWord == 0x0121 || typeWord == 0x0122 || typeWord == 0x8C94; }
