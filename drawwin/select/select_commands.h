// The selection commands of the drawing window: Area Select (1210), Point
// Select (1211), Object Select (1212), which selects the shape an object path
// names, and Deselect All (1213).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;

constexpr WORD kCmdAreaSelect = 1210;
constexpr WORD kCmdPointSelect = 1211;
constexpr WORD kCmdObjectSelect = 1212;
constexpr WORD kCmdDeselectAll = 1213;
constexpr WORD kCmdPrintPreview = 1490;
constexpr WORD kCmdFormatPainter = 1271;
constexpr WORD kToolFormatPainterBit = 0x8000;

constexpr WORD kObjectPathWords = 128;
constexpr ErrorCode kErrDamagedOperand = 118;

#pragma pack(push, 1)
// A u16 length of the whole record, then sheet ids from the page's
// outermost shape down to the shape, ended by 0xFFFF.
struct ObjectPath {
    WORD length;
    WORD ids[kObjectPathWords];
};
#pragma pack(pop)
static_assert(sizeof(ObjectPath) == 258);

// True when the path's length lies within the record and an end mark lies
// within that length.
bool IsObjectPathSound(const BYTE* bytes, size_t size);

// Area Select (1210) and Point Select (1211): a request of 70 bytes with a
// finite area, else damaged data and nothing selected.
WORD AreaPointSelectCommand(ActionContext* context, void* parameter);
WORD ObjectSelectCommand(ActionContext* context, void* parameter);
WORD DeselectAllCommand(ActionContext* context, void* parameter);

// The icon editor's selection, cleared by Deselect All; filled by the
// stencils at start-up.
struct IconSelectionServices {
    void (*ClearIconSelection)(HWND window);
};
void RegisterIconSelectionServices(const IconSelectionServices* services);

// Gives the module's command table the two handlers.
void JoinSelectionCommands();
