// Select Special (1026): shapes chosen by type or by layer, on the record
// of command 1300.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdSelectSpecialDialog = 1026, kCmdSelectSpecial = 1300;
constexpr WORD kSelectByType = 0, kSelectByLayer = 1;

// The type fields in the record's order.
enum SelectSpecialType { kSelectShapes, kSelectGroups, kSelectGuides, kSelectMetafiles, kSelectBitmaps, kSelectOle };

#pragma pack(push, 1)
struct SelectSpecialRecord {
    WORD size;  // 70
    WORD mode;
    WORD layers;  // string block of the layer names joined with ";", 65535 none
    DWORD types[6];
    DWORD guidesUnavailable;
    DWORD addToSelection;
    BYTE reserved[32];
};
#pragma pack(pop)
static_assert(sizeof(SelectSpecialRecord) == 70);
static_assert(offsetof(SelectSpecialRecord, guidesUnavailable) == 30);

struct SelectSpecialState {
    SelectSpecialRecord* record = nullptr;
    ActionContext* context = nullptr;
};
void InitSelectSpecialState(ActionContext* context, SelectSpecialRecord* record, SelectSpecialState* state);

INT_PTR SelectSpecialDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
WORD SelectSpecialDialogCommand(ActionContext* context, void* parameter);
