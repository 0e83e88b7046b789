// The search settings that the Find, Replace and Spelling dialogs share:
// nine words (scope, match case, whole words, match width) in a block of
// the application store, with the two lists of texts searched for and put
// in. Made once, kept until shut-down.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct SearchSettings {
    DWORD selectionOnly;  // 0
    DWORD allPages;       // 1
    DWORD singleScope;    // 2: 0 while all pages are searched; masters' texts are then passed over
    DWORD kept3, kept4;   // 3, 4: kept, not used by the search
    DWORD matchCase;      // 5
    DWORD wholeWords;     // 6
    DWORD kept7;          // 7
    DWORD matchWidth;     // 8: full-width and half-width forms differ
};
static_assert(sizeof(SearchSettings) == 36);

constexpr SearchSettings kDefaultSearchSettings = {0, 0, 1, 0, 0, 0, 0, 0, 0};

// The text element of the store (bytes and a NUL) that the lists hold.
constexpr WORD kTextElementType = 10;
constexpr WORD kFindHistory = 0;     // texts searched for
constexpr WORD kReplaceHistory = 1;  // texts put in

// The store's text elements, shared with the spelling options' list.
ErrorCode EnsureTextElementType();
// The element's characters (without the NUL) and their number.
const char* TextElementChars(BlockRef* element, DWORD* length);
// A new text element under the parent holding the text and a NUL.
ErrorCode NewTextElement(BlockRef* parent, WORD id, WORD index, const char* text);

// Makes the block with the defaults and its two lists, unless it is there
// (then 0). Store errors are returned.
ErrorCode OpenSearchSettings();
// Deletes both lists and the block.
void CloseSearchSettings();
// The block's words while it is open, else null. The address is good until
// the store next moves the block: read it again after a list changes.
SearchSettings* CurrentSearchSettings();
BlockRef* SearchSettingsBlock();

// The number of texts in a list, oldest first.
DWORD SearchHistoryCount(WORD list);
// Text `index` of a list (cut to the buffer); 1 when there is none.
ErrorCode ReadSearchHistory(WORD list, DWORD index, char* buffer, DWORD size);
// Appends the text unless it equals the list's last one: 0 appended, 1 the
// same as the last.
ErrorCode AddSearchHistory(WORD list, const char* text);
