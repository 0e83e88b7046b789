// The documents' undo entries in the shell's logs: the undo slots of the
// documents' shell table. A block deleted with a log (a page of Delete
// Pages) moves into the log's storage and comes back to its parent, with
// its id and place, when the log is rolled back; it is destroyed with the
// log when the undo unit is discarded.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// The entry kind of a block the documents deleted into a log.
constexpr WORD kUndoDocumentBlockDeleted = 359;

// The log's mark (-1 without a log).
int DocumentUndoMark(void* undoLog);
// Appends an entry of the kind for the object (a page, master or style
// store), followed by the words.
ErrorCode AppendDocumentUndoRef(void* undoLog, WORD kind, BlockRef* object, const WORD* words, int count);
// Replays the log's entries after the mark, last first, and drops them.
ErrorCode UndoDocumentLogToMark(void* undoLog, int mark);
// Deletes the block (a child of the document's root or of one of its
// lists); with a log it is kept in the log instead. The reference is taken
// over either way.
ErrorCode DeleteDocumentBlockWithUndo(BlockRef** block, void* undoLog);
// Sets the handler of the entry kind (documents module start-up).
void RegisterDocumentUndoEntries();
