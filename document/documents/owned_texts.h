// Texts that an owner block keeps in a child block of a given type (names,
// descriptions, paths, the password), and the resize of a page through its
// size cells. Both writers undo what they did before returning an error.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

constexpr WORD kUndoOwnedText = 364;
constexpr WORD kNoticePageResized = 2118;

#pragma pack(push, 1)
// Lengths in inches.
struct PageSizeRecord {
    WORD unused;
    double width;
    double height;
    double shiftX;
    double shiftY;
};
#pragma pack(pop)
static_assert(sizeof(PageSizeRecord) == 34);
static_assert(offsetof(PageSizeRecord, shiftY) == 26);

// The buffer is cleared (size bytes), then gets the owner's first child text
// of the type, cut to fit below size at a character boundary; no such child
// leaves it empty and succeeds.
ErrorCode ReadListString(BlockRef* owner, WORD type, char* buffer, DWORD size);
// Replaces the owner's text of the type; a null or empty text removes it.
// undoLog is the shell's undo log or null.
ErrorCode WriteListString(BlockRef* owner, WORD type, const char* text, void* undoLog);
// Removes the five property texts (title, subject, author, keywords,
// comments) kept in the root's first document info block; a root without
// one has nothing to remove.
ErrorCode ClearStoredPropertyTexts(BlockRef* root);
// Sets the page's size from the record (DrawingSizeType 3), shifting its
// shapes by the record's shifts; a negative width or height does nothing.
ErrorCode ResizePage(BlockRef* page, void* undoLog, const PageSizeRecord* size);
