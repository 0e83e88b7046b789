// Files dropped on the frame: document files are opened by name, last
// first; the first file that is no document is inserted as an object into
// the drawing view it was dropped on (elsewhere the program beeps).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "platform/user/input/drop_files.h"

constexpr WORD kCmdInsertObject = 1303;
constexpr WORD kInsertFromFile = 4;

#pragma pack(push, 1)
// Command 1303's record, as far as a dropped file fills it.
struct InsertObjectRecord {
    WORD size;  // 562
    BYTE classId[16];
    WCHAR fileName[265];
    DWORD option;
    WORD shape;
    BYTE reserved[8];
};
#pragma pack(pop)
static_assert(sizeof(InsertObjectRecord) == 562);
static_assert(offsetof(InsertObjectRecord, fileName) == 18 && offsetof(InsertObjectRecord, option) == 548);

// The MDI child of the frame under the drop's point; 0 when none.
HWND ViewAtDropPoint(HWND frame, HDROP drop);
// Does not free the drop; the first failure to open ends the handling.
ErrorCode OpenDroppedFiles(HWND frame, HDROP drop);
