/*
 * Links a view record's textEditWindow to the text edit functions: without a view or an open edit
 * the answer is 0 and *shape stays untouched; ending stores back the window EndTextEdit returns.
 */
#include "textedit/view_text_edit_hooks.h"

#include "drawwin/view/view_record.h"
#include "textedit/text_edit_window.h"

DWORD IsViewEditingText(DrawingViewRecord* view, WORD* shape) {
    const TextEditState* s = view ? TextEditOfWindow(view->textEditWindow) : nullptr;
    if (!s) return 0;
    if (shape) *shape = s->shape;
    return 1;
}

ErrorCode EndViewTextEdit(DrawingViewRecord* view, int keepEmptyShape, int zoomMode) {
    if (view && view->textEditWindow) view->textEditWindow = EndTextEdit(view->textEditWindow, keepEmptyShape != 0, zoomMode);
    return 0;
}
