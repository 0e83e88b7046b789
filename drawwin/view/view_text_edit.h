// What a drawing view hands to the in-place text editor, which registers
// itself at start-up: a character typed on the view while no text is
// edited, and the text-change notice 2105 of its document. With nothing
// registered the view passes both on.
#pragma once

#include "platform/types.h"
#include "shell/actions/handler_chain.h"

struct ViewTextEditServices {
    NodeHandler OnViewChar;       // WM_CHAR
    NodeHandler OnTextChanged;    // 2105
};
void RegisterViewTextEditServices(const ViewTextEditServices* services);

WORD OnViewChar(HandlerNode* node, MessageRecord* record, void* parameter);
WORD OnViewTextChanged(HandlerNode* node, MessageRecord* record, void* parameter);
