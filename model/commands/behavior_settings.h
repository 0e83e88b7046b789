// The Behavior dialog's command (1330): reading the selection's behaviour
// into the dialog's record and applying the settings the user changed —
// the resize mode in a group, the handles, alignment box and printing
// flags, and whether a shape is a line (one-dimensional) or a box.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

struct SheetCursor;
struct UndoLog;

constexpr WORD kCmdBehaviorSettings = 1330;
constexpr WORD kBehaviorParamsSize = 51;
// State words of the record's settings.
constexpr WORD kBehaviorMixed = 0x100;    // the selected shapes differ
constexpr WORD kBehaviorChanged = 0x200;  // the user changed the setting

#pragma pack(push, 1)
struct BehaviorFlag {
    WORD state;
    DWORD value;
};
struct BehaviorParams {
    WORD size;
    WORD noLine;  // 1: the selection cannot be made one-dimensional
    WORD reserved;
    WORD interactionState;
    DWORD interaction;  // 1 line (one-dimensional), 0 box
    // NoObjHandles, NoCtlHandles, NoAlignBox, NonPrinting, UpdateAlignBox.
    BehaviorFlag flags[5];
    WORD groupDefaultState;
    BYTE groupDefault;  // ResizeMode's bit value 4
    BYTE reserved2[3];
    WORD resizeState;
    BYTE resize;  // ResizeMode's low two bits: 2 scale, 1 reposition, 0 the group's setting
};
#pragma pack(pop)
static_assert(sizeof(BehaviorParams) == kBehaviorParamsSize);
static_assert(offsetof(BehaviorParams, flags) == 12 && offsetof(BehaviorParams, resizeState) == 48);

// Turning a shape into a line or back into a box, filled in at start-up by
// the geometry code. With nothing registered such a change fails with
// 0xFFFF (rolled back).
struct BehaviorServices {
    ErrorCode (*MakeOneDimensional)(SheetCursor* cursor, UndoLog* undoLog);
    ErrorCode (*MakeTwoDimensional)(SheetCursor* cursor, UndoLog* undoLog);
};
void RegisterBehaviorServices(const BehaviorServices* services);

// Fills the record from the selection's top-level items: the first one's
// values, kBehaviorMixed where a later one differs.
ErrorCode ReadBehaviorSettings(ActionContext* context, BehaviorParams* record);
// Applies the changed settings to every top-level item; the first failure
// rolls the action back to its mark on entry.
ErrorCode ApplyBehaviorSettings(ActionContext* context, const BehaviorParams* record);
// 1330: phase 7 fills the record, do and redo apply it, undo rolls back.
WORD BehaviorSettingsCommand(ActionContext* context, void* parameter);
