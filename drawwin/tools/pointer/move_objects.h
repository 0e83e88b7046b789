// Move Objects (1185): the selection's shapes and guides moved by a distance,
// two-dimensional ones first so that the one-dimensional shapes glued to them
// see their final places; locked shapes stay and are warned about once.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

constexpr WORD kCmdMoveObjects = 1185;

#pragma pack(push, 1)
struct MoveObjectsRecord {
    WORD length;  // 18
    double dx, dy;
};
#pragma pack(pop)
static_assert(sizeof(MoveObjectsRecord) == 18);

// An operand from outside: exactly its 18 bytes and finite distances.
bool IsMoveObjectsRecordSound(const void* bytes, size_t size);

WORD MoveObjectsCommand(ActionContext* context, void* parameter);

struct SelectionTopItem;
struct SheetCursor;
struct UndoLog;
// One top-level item moved by (dx, dy) as Move Objects moves it; *lockedNoted
// is set when a lock or its layer holds it back.
ErrorCode MoveTopItem(SheetCursor* cursor, const SelectionTopItem& item, double dx, double dy, UndoLog* undoLog,
                      bool* lockedNoted);

// Joins the tools' commands to the drawing window module's table.
void JoinToolCommands();
