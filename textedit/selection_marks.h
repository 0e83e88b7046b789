// What the screen shows of the edit's selection: the highlight, inverted
// over the laid-out text span by span, or the system caret at the caret's
// place; and the scroll of the view that keeps the moving end in sight.
#pragma once

#include "core/base/errors.h"
#include "model/shapes/selection_blocks.h"
#include "platform/types.h"
#include "textedit/edit_layout.h"
#include "textedit/text_edit_state.h"

// The edit's layout opened on the edit window's device context, closed and
// the context given back when it goes.
class EditWindowLayout {
public:
    explicit EditWindowLayout(TextEditState* state);
    ~EditWindowLayout();
    EditWindowLayout(const EditWindowLayout&) = delete;
    EditWindowLayout& operator=(const EditWindowLayout&) = delete;
    ErrorCode error() const { return error_; }
    EditLayout* layout() const { return layout_; }
    HDC dc() const { return dc_; }

private:
    TextEditState* state_;
    EditLayout* layout_ = nullptr;
    HDC dc_ = 0, savedDC_ = 0;
    ErrorCode error_ = 0;
};

// The highlight brought from the drawn selection to the selection, or the
// caret shown; the drawn positions become the selection's. The control bars
// are refreshed (they show the format at the caret).
void ShowSelectionMarks(const EditLines& lines, HDC dc, TextEditState* state, TextRangeItemRecord* range);
// Takes the highlight or the caret off the screen before the text changes.
void HideSelectionMarks(HWND viewWindow);
void CreateEditCaret(TextEditState* state);
void DestroyEditCaret(TextEditState* state);

// The scroll (view pixels) that brings the moving end of the selection into
// the view; false when none is needed.
bool ComputeScrollIntoView(const EditLines& lines, const TextEditState* state, const TextRangeItemRecord& range,
                           INT* dx, INT* dy);
ErrorCode RequestViewScroll(HWND viewWindow, INT dx, INT dy);

// The moving end of the selection (the end when the anchor is at the start).
WORD MovingEnd(const TextRangeItemRecord& range);
