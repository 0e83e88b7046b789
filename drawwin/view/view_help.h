// Context help over a drawing view (2195): print preview's own context, a
// shape's help reference, and the window's parts outside the page.
#pragma once

#include "platform/types.h"

struct HandlerNode;
struct MessageRecord;
struct HelpHitTestRecord;

WORD OnHelpHitTest(HandlerNode* node, MessageRecord* record, void* parameter);

// A shape's help reference "file!topic" (or a topic alone) into the request
// as a keyword answer. The file is taken only as a plain name found in a
// folder of the HelpPath setting, where it is named by its full path: a
// reference with a path of its own (absolute, or climbing with "..") names
// no file. False when the reference is empty.
bool AnswerHelpReference(const char* reference, HelpHitTestRecord* request);
