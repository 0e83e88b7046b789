// Convert to Group (1055): the selected metafile pictures become groups of
// ordinary shapes in their places. Ungroup dissolves such a group at once.
// Bitmaps stay pictures; embedded and linked objects wait on the OLE
// objects' conversion into static pictures.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct SheetCursor;

// The picture replaced by the group of its shapes; *group the group.
ErrorCode ConvertPictureToGroup(ActionContext* context, SheetCursor* cursor, WORD picture, WORD* group);
ErrorCode ConvertToGroupCommand(ActionContext* context);
// The picture converted, then the group dissolved into the parent.
ErrorCode UngroupPicture(ActionContext* context, SheetCursor* cursor, WORD picture, WORD parent, WORD kind);
