// A count of the writes to sheets, of every document: a cell's part written
// (formula, value or text), and every change notice queued. A reader may
// keep what it read of the sheets while this count and the row-parts
// generation (rows inserted, deleted or repacked) both stand.
#pragma once

#include "platform/types.h"

inline DWORD g_sheetWriteSerial = 1;  // 0 stays "never read"
inline DWORD SheetWriteSerial() { return g_sheetWriteSerial; }
inline void CountSheetWrite() {
    if (++g_sheetWriteSerial == 0) g_sheetWriteSerial = 1;
}
