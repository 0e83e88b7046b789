// The record of one open text edit in a drawing view, and the edit's
// selection: a range item (267) under the edited shape's item in the view's
// selection, whose start and end are text positions.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "model/shapes/selection_blocks.h"
#include "platform/types.h"

struct RenderContext;

constexpr WORD kNoTypingAnchor = 0xFFFF;
constexpr ErrorCode kErrNoEditRange = 2451;

struct TextEditState {
    HWND parent = 0;       // the drawing view's window
    HWND editWindow = 0;
    RenderContext* render = nullptr;
    INT clientWidth = 0, clientHeight = 0;
    RECT textArea = {};
    RECT textBox = {};
    DWORD noRefresh = 0;
    DWORD marksHidden = 0;
    DWORD pendingNotices = 0;  // text-change notices since the last paint
    DWORD layoutStale = 0;     // the text changed since its layout was last opened
    WORD typingAnchor = kNoTypingAnchor;
    // The bytes the typing being applied inserts, for placing the caret after
    // them (the notice tells only the change of length); none between typings.
    WORD typedInsert = kNoTypingAnchor;
    double blockWidth = 0, blockHeight = 0;
    // What the edit rectangle grew by at its top and bottom (page units,
    // upward) for text taller than its block.
    double growTop = 0, growBottom = 0;
    HDC memoryDC = 0;
    HBITMAP bitmap = 0, oldBitmap = 0;
    DWORD bitmapValid = 0;
    DWORD clickPending = 0;
    DWORD pressInSelection = 0;  // the pointer rests on the selected text
    WORD hitKind = 0;            // 107 over the text, 121 a Ctrl+Shift zoom, 0 another view's
    POINT clickPoint = {};
    BlockRef* selection = nullptr;  // the view's selection, which holds the edit's range item
    BlockRef* pageStore = nullptr;
    WORD pageSheet = 0;
    WORD shape = 0xFFFF;
    WORD sheetType = 0xFFFF;
};

// The range item of the shape under its item in the selection: a new
// reference (release with ReleaseSelectionItem), or 1 when there is none.
ErrorCode FindEditRange(BlockRef* selection, WORD shape, BlockRef** range);
// Adds the edit's range item with the whole text selected ({0, end}, move
// flags 1, line-end choice 1, no remembered x).
ErrorCode CreateTextRangeItem(BlockRef* selection, WORD shape);
// Removes the range item of the shape; nothing when there is none.
void RemoveTextRangeItem(BlockRef* selection, WORD shape);
// Reads or writes the record of the edit's range; false without one.
bool ReadEditRange(const TextEditState* state, TextRangeItemRecord* out);
bool WriteEditRange(TextEditState* state, const TextRangeItemRecord& range);

// Whether the selection shows an edit's caret (a range item with start = end).
bool SelectionHasCaret(BlockRef* selection);
// The same for the selection of a drawing view (the text format commands
// are disabled on a caret).
bool ViewHasEmptyTextSelection(HWND view);
