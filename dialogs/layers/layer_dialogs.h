// Layer assignment: the Layer dialog (1446) over the action Layer (1447)
// that puts the selected shapes on exactly the chosen layers, and the Name
// Layer dialog (1450) that asks for new layer names and checks them against
// those of a list.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct BlockRef;

constexpr WORD kLayerLayout = 1446, kNameLayerLayout = 1450;
constexpr WORD kCmdLayerDialog = 1446, kCmdAssignLayers = 1447;

#pragma pack(push, 1)
struct LayerAssignParams {
    WORD size;  // 8
    WORD names;  // string block of ';'-separated layer names; 65535 none
    DWORD preserveMemberLayers;
};
#pragma pack(pop)
static_assert(sizeof(LayerAssignParams) == 8);

// 1447: phases 1 and 3 assign, 2 undoes, 7 reads the first shape's layers,
// 9 is enabled with a selection, 10 describes 8 bytes.
WORD AssignLayersCommand(ActionContext* context, void* parameter);
ErrorCode ReadSelectionLayers(ActionContext* context, LayerAssignParams* record);
// 1446: the dialog in phase 1 (not on a replay), 1447 otherwise.
WORD LayerDialogCommand(ActionContext* context, void* parameter);

// Selects the items whose whole text is one of the names (without case).
void SelectLayersInList(HWND list, BlockRef* owner, WORD namesId);
// The selected items' names joined with ';' into the string (made when
// *namesId is 65535, else its text replaced).
ErrorCode StoreSelectedLayerNames(HWND list, BlockRef* owner, WORD* namesId);

// What the Name Layer dialog works on.
struct NameLayerContext {
    HWND list;          // the existing names
    bool renaming;
    int renamedIndex;   // the item being renamed, which may keep its name
    char title[32];
    char name[257];     // in and out
};
INT_PTR NameLayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
INT_PTR LayerDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the Name Layer dialog; its result (1 OK).
INT_PTR RunNameLayerDialog(HWND owner, NameLayerContext* context);
