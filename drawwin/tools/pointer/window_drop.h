// A drop into a drawing window (2058): text goes to the in-place editor,
// shapes dropped back into their own window are moved or copied by commands,
// anything else is handed to Drop On Page.
#pragma once

#include "core/base/errors.h"
#include "shell/actions/handler_chain.h"

WORD DrawingWindowDrop(HandlerNode* node, MessageRecord* record, void* parameter);
