// The pointer in the edit window: a click puts the caret (or the moving end)
// at the nearest text position, widened to words, paragraphs or the whole
// text by the unit asked; whether a press lies on the highlight (to drag the
// selected text); and the caret shown where dragged text would drop.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "textedit/text_edit_state.h"

// Selection units of a request: characters, words, paragraphs, the whole
// text, or the selection's own unit; kKeepAnchor leaves the anchor in place.
constexpr DWORD kUnitCharacters = 0, kUnitWords = 1, kUnitParagraphs = 3, kUnitAll = 4, kUnitKeep = 5;
constexpr DWORD kKeepAnchor = 16;

ErrorCode SetCaretFromPoint(TextEditState* state, INT x, INT y, bool extend, DWORD mode);
bool IsPointInSelection(TextEditState* state, POINT point);
ErrorCode DropCaretAtPoint(TextEditState* state, INT x, INT y, bool extend, DWORD mode);

// Text dragged inside the edited text and dropped at the point (view
// pixels): when the copy goes in before the dragged text, the dropped
// selection's range item moves on by the copy's length. 2807 without an edit.
constexpr ErrorCode kErrNoDropEdit = 2807;
ErrorCode AdjustDroppedTextRange(HWND viewWindow, INT x, INT y, BlockRef* droppedSelection);

// The selection from s to e (extend: from the anchor to e) widened to the
// unit of the mode, within the text (closed by a NUL).
void SetEditSelection(const BYTE* text, WORD s, WORD e, DWORD mode, bool extend, TextRangeItemRecord* range);
// Widens the base range to the unit: the new start and end.
void ApplySelectionUnit(const BYTE* text, DWORD unit, WORD baseStart, WORD baseEnd, WORD last, WORD* start, WORD* end);
