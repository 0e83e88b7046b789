// The shape a formula's window action names, as a selection: the store of
// the target (its page, master or style store in its document) and a
// selection holding the target's shape, handed out as 32-bit handles and
// taken back together.
#pragma once

#include "platform/types.h"
#include "shell/actions/formula_actions.h"

WORD SelectTargetShape(const ObjectTarget* target, ObjectHandle* object, ObjectHandle* selection);
void ReleaseTargetShape(ObjectHandle object, ObjectHandle selection);
