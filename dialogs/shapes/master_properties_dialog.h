// The Master Properties and New Master dialog (layout 1104): it edits the
// properties record of masters that commands 1377 and 1378 fill and apply,
// with its labels coloured by the state of their values.
#pragma once

#include <cstddef>

#include "dialogs/engine/field_helpers.h"
#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"

struct ActionContext;

constexpr WORD kMasterPropertiesSize = 316;
constexpr WORD kMasterPropertiesLayout = 1104;
constexpr WORD kCmdMasterPropertiesDialog = 1103;
constexpr WORD kCmdNewMasterDialog = 1104;
constexpr WORD kCmdMasterProperties = 1377;
constexpr WORD kCmdNewMaster = 1378;
constexpr UINT kStrNewMasterCaption = 7861, kStrPropertiesCaption = 7862;

// Each value has a state word before it: kFieldConstant (known),
// kFieldAmbiguous (the masters differ), kFieldTouched (to be written).
#pragma pack(push, 1)
struct MasterPropertiesRecord {
    WORD size;
    WORD nameState;
    char name[32];
    WORD iconUpdateState;
    LONG iconUpdate;
    WORD matchByNameState;
    LONG matchByName;
    WORD iconSizeState;
    WORD iconSize;  // 1 normal, 2 tall, 3 wide, 4 double
    WORD alignState;
    WORD align;  // 1 left, 2 centre, 3 right
    WORD promptState;
    char prompt[256];
    WORD masterId;  // the master New Master made; 0xFFFF otherwise
};
#pragma pack(pop)
static_assert(sizeof(MasterPropertiesRecord) == kMasterPropertiesSize);
static_assert(offsetof(MasterPropertiesRecord, iconUpdate) == 38);
static_assert(offsetof(MasterPropertiesRecord, iconSize) == 50);
static_assert(offsetof(MasterPropertiesRecord, prompt) == 58);
static_assert(offsetof(MasterPropertiesRecord, masterId) == 314);

struct MasterPropertiesState {
    MasterPropertiesRecord record;
    HWND dialog;
    WORD command;  // 1103 or 1104
    FieldStateColours colours;
};

// The state word of a control or label of the dialog (null for others);
// isLabel for 20, 30, 40, 50 and 60.
WORD* FindMasterFieldState(int controlId, MasterPropertiesState* state, bool* isLabel);
int MasterFieldLabel(int controlId);

void InitMasterPropertiesDialog(HWND dialog, MasterPropertiesState* state);
void ReadMasterPropertiesDialog(MasterPropertiesState* state);
INT_PTR MasterPropertiesDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// Fills the record through the master command in phase 7 (phase 1) or takes
// the caller's (phase 8), runs the dialog and on OK copies the record back
// and, in phase 1, applies it. A dialog that cannot be shown applies nothing.
WORD RunMasterPropertiesDialog(ActionContext* context, WORD masterCommand, MasterPropertiesRecord* record);
// Commands 1103 and 1104.
WORD MasterPropertiesDialogCommand(ActionContext* context, void* parameter);
