// The Object item of the Edit menu (1029): the verbs of a selected OLE
// object, "Open" and the name of a selected group, or a grayed "Object".
// Its run opens the object's verb or the group's window.
#pragma once

#include "platform/types.h"
#include "shell/commands/command_table.h"

constexpr WORD kCmdObjectItem = 1029;
constexpr WORD kObjectRecordSize = 90;
constexpr UINT kStrObjectItem = 5069;  // "&Object"
constexpr UINT kStrOpenItem = 5070;    // "&Open"
constexpr UINT kStrGroupItem = 5071;   // "Group"

// What the item needs of the OLE layer and the windows; filled at start-up.
struct ObjectCommandServices {
    // Builds the object's verb menu as the item's popup; false when none.
    bool (*BuildVerbMenu)(ActionContext* context, HMENU menu, WORD position);
    // Runs the record's verb on the object, or opens the group's window.
    WORD (*OpenObject)(ActionContext* context, void* record);
};
void RegisterObjectCommandServices(const ObjectCommandServices* services);

WORD ObjectItemCommand(ActionContext* context, void* parameter);
void RegisterObjectItemCommand();
