// Command 1276: a shape drawn freehand. The record is the drawing's: the
// header of an AddShapeParams (size, shape id, the two snap results) and,
// from byte 118, the path record the stroke interpreter wrote. The path
// object is made through the class registry and builds the shape itself;
// what it is asked goes through a table the geometry code fills at start-up.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/commands/command_table.h"

struct IUnknown;

constexpr WORD kCmdCreateByRegisteredObject = 1276;
constexpr DWORD kRegisteredShapePathOffset = 118;
constexpr ErrorCode kErrClassNotRegistered = 0xFFFF;

struct RegisteredShapeServices {
    // Fills the object (made from the path class) with the path record of
    // length bytes and makes the shape of it in the command's parent, its
    // ends placed by the two snap results; *shape the new shape (0xFFFF on
    // failure).
    ErrorCode (*BuildShapeFromObject)(IUnknown* object, ActionContext* context, const BYTE* path, DWORD length,
                                      const void* begin, const void* end, WORD* shape);
};
void RegisterRegisteredShapeServices(const RegisteredShapeServices* services);

// Phase 10: a record of any size; 1 and 3 build the shape (106 for a record
// shorter than its header within the bytes the action holds, 0xFFFF when
// the path class is not registered or nothing can build with it); on
// failure the action's log is rolled back and the record's shape id is
// 0xFFFF. 2 rolls the log back.
WORD CreateByRegisteredObjectCommand(ActionContext* context, void* parameter);
