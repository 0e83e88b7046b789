// The OLE dialogs' objects: the active document's link container for Edit
// Links, and the selection's first object for Convert, described and, when
// it shows its master's data, given a local copy of that data first.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"

class ClientSite;

// Fills the OLE dialogs' table (start-up).
void InstallContainerDialogServices();
// The shape's own copy of the object data it shows from its master shape,
// and its own site loaded on it.
ErrorCode MakeLocalObjectCopy(BlockRef* sheet, WORD groupId, WORD shapeId, ClientSite** out);
