// The help reference of a shape ("file!keyword" in its HelpTopic cell) and
// the help of the selection: the first selected shape with a reference
// shows it from the help folders.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;

constexpr int kShapeHelpReferenceChars = 530;

// The text of the shape's HelpTopic cell (section 1, row 16, cell 0); an
// absent cell gives an empty text.
ErrorCode GetShapeHelpReference(BlockRef* store, WORD shape, char* buffer, int size);
// The keyword of the shape's reference in its file, when the file is found
// in the help folders; no reference or no file shows nothing.
ErrorCode ShowShapeHelpReference(BlockRef* store, WORD shape);
// The first top-level shape of the context's selection that has a reference.
ErrorCode ShowSelectionHelp(ActionContext* context);
// Shape Help is on for a selection whose primary item has a reference.
bool SelectionHasShapeHelp(ActionContext* context);
