// The commands on the masters selected in a stencil window: master
// properties, New Master, Duplicate, Select All and Move, the walk over the
// selection with its rollback pass, the enabling rule they share and the
// rectangle of the masters' grid positions.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"
#include "stencil/masters/master_selection.h"
#include "stencil/masters/master_properties.h"

struct ActionContext;

constexpr WORD kCmdEditIcon = 1101;
constexpr WORD kCmdEditMaster = 1102;
constexpr WORD kCmdDeleteMasters = 1163;
constexpr WORD kCmdDeleteMastersKey = 1487;
constexpr WORD kCmdDuplicateMasters = 1167;
constexpr WORD kCmdSelectAllMasters = 1171;
constexpr WORD kCmdMoveMasters = 1240;
constexpr ErrorCode kErrTargetNotValid = 201;

#pragma pack(push, 1)
struct MoveMastersRecord {
    WORD size;  // 10
    LONG dx;
    LONG dy;
};
struct EditIconRecord {
    WORD size;     // 6
    DWORD window;  // the first icon editor found or opened
};
#pragma pack(pop)
static_assert(sizeof(MoveMastersRecord) == 10);
static_assert(sizeof(EditIconRecord) == 6);

// callback(context, master, item, pass): pass 0 does, pass 1 takes back.
using MasterWalkCallback = ErrorCode (*)(void* context, BlockRef* master, MasterSelectionItem* item, int pass);
// Walks the items of the selection forward or backward; when the walk stops
// at an error, a second walk in the same direction calls every master that
// opens with pass 1, notice 2121 is queued for the list and the first error
// returned.
ErrorCode ForEachMaster(BlockRef* masterList, std::vector<MasterSelectionItem>* items, bool forward,
                        MasterWalkCallback callback, void* context);

// Phase 9 of the master commands: disabled on a read-only document or one
// whose master shapes are protected, without a master list or selection;
// else enabled with at least one master selected, or exactly one when asked.
WORD MasterCommandState(ActionContext* context, void* stateRecord, bool exactlyOne);

// {left, top, right, bottom} of the grid positions of the selected masters
// (all masters without a selection or with an empty one); zero for none.
ErrorCode GridPositionBounds(BlockRef* masterList, const MasterSelection* selection, RECT* out);

// The icon editors, or the drawing windows on editing copies, of the
// selected masters brought to the front or opened; Edit Master does nothing
// while the master shapes are protected.
WORD EditIconCommand(ActionContext* context, void* parameter);
WORD EditMasterCommand(ActionContext* context, void* parameter);
WORD MasterPropertiesCommand(ActionContext* context, void* parameter);
WORD NewMasterCommand(ActionContext* context, void* parameter);
WORD DuplicateMastersCommand(ActionContext* context, void* parameter);
// Delete asks no question on redo or from Automation; 13 for Cancel.
WORD DeleteMastersCommand(ActionContext* context, void* parameter);
WORD SelectAllMastersCommand(ActionContext* context, void* parameter);
WORD MoveMastersCommand(ActionContext* context, void* parameter);

void RegisterMasterCommands();
