// The mouse in the edit window: hover shows whether a press would place the
// caret or zoom; a press places the caret or selects by word or paragraph
// (Shift extends), or opens the text menu on the right button; a press on
// the selected text waits for the release or the drag to place the caret; a
// drag goes on selecting in the edit window while the pointer moves over the
// drawing view.
#pragma once

#include "platform/types.h"
#include "shell/actions/handler_chain.h"

constexpr WORD kTextMenuSet = 13;
constexpr WORD kDragTextSelect = 107;
constexpr DWORD kMsgTextSelectDragEnd = 2057;

WORD TextHover(HandlerNode* node, MessageRecord* record, void* parameter);      // 2071
WORD TextPress(HandlerNode* node, MessageRecord* record, void* parameter);      // 2072-2076
WORD TextRelease(HandlerNode* node, MessageRecord* record, void* parameter);    // 2077-2078
WORD TextDragStart(HandlerNode* node, MessageRecord* record, void* parameter);  // 2085-2087

// The selection unit of a press: extend (5) with Shift, else characters for
// a first press, words for a second and paragraphs for later ones.
DWORD PressSelectionUnit(DWORD message, bool shift);

// The tracker of the text selection drag on the drawing view (kind 107).
const MessageMapEntry* TextSelectDragMap();
