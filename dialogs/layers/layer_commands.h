// The commands that change one layer of the page by name: Add Layer (1455),
// Delete Layer (1456) and Modify Layer (1457), with undo and redo.
#pragma once

#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdAddLayer = 1455, kCmdDeleteLayer = 1456, kCmdModifyLayer = 1457;

#pragma pack(push, 1)
struct AddLayerParams {
    WORD size;  // 34
    char names[32];  // ';'-separated
};
struct DeleteLayerParams {
    WORD size;  // 38
    char name[32];
    DWORD removeShapes;  // 0: the deletion's mode 1, else mode 0
};
struct ModifyLayerParams {
    WORD size;  // 43
    WORD index;
    char name[32];  // empty: the name stays
    BYTE visible, print, active, lock, snap, glue;
    BYTE colour;  // 255 none
};
#pragma pack(pop)
static_assert(sizeof(AddLayerParams) == 34);
static_assert(sizeof(DeleteLayerParams) == 38);
static_assert(sizeof(ModifyLayerParams) == 43);

WORD AddLayerCommand(ActionContext* context, void* parameter);
WORD DeleteLayerCommand(ActionContext* context, void* parameter);
WORD ModifyLayerCommand(ActionContext* context, void* parameter);
