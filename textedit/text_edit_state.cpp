/*
 * Keeps the range item that stands for an open edit's text selection in step with the shape it
 * belongs to. The item is a child of the shape's own item in the view's selection, so reaching it
 * takes two steps: the shape's item, then its children. FindEditRange does that walk for the
 * functions that read, write, delete or test a range, and each of them releases the reference it
 * gets. Records are copied in and out whole.
 */
#include "textedit/text_edit_state.h"

#include <cstring>

#include "core/store/object_store.h"
#include "drawwin/view/view_record.h"
#include "textlayout/text_layout_blocks.h"

namespace {

constexpr SHORT kLine = 31600;

// The size test lets callers copy a whole TextRangeItemRecord from the block without reading past
// its end.
bool IsRangeItem(const BlockRef* b) {
    return IsBoundRef(b) && b->type == kTextRangeItemType && b->size >= sizeof(TextRangeItemRecord);
}

}  // namespace

ErrorCode FindEditRange(BlockRef* selection, WORD shape, BlockRef** range) {
    *range = nullptr;
    BlockRef* item = nullptr;
    if (!SelectionHeaderOf(selection) || GetSelectionItem(selection, &item, shape) != 0 || !item) return kErrNoElement;
    BlockRef* child = nullptr;
    // The loop leaves e at 0 only when it stops on a range item; running out of children makes e
    // nonzero.
    WORD e = OpenBlockStep(item, &child, 0, kStepFirst);
    for (; e == 0 && !IsRangeItem(child); e = StepBlockRef(child, kStepNext)) {
    }
    if (e == 0) {
        *range = child;  // released with its item's chain
        return 0;
    }
    // A failed walk can still hold a child, which is released before the item above it.
    if (child) ReleaseBlock(&child, nullptr, 0);
    ReleaseSelectionItem(&item);
    return kErrNoElement;
}

ErrorCode CreateTextRangeItem(BlockRef* selection, WORD shape) {
    BlockRef* item = nullptr;
    if (!SelectionHeaderOf(selection) || GetSelectionItem(selection, &item, shape) != 0 || !item)
        return ReportError(kErrNoEditRange, nullptr, kLine + __LINE__);
    TextRangeItemRecord r{};
    r.kind = kTextRangeKind;
    r.shape = shape;
    r.start.source = 0;
    r.start.fieldOffset = kNoTextPosition;
    r.end = r.start;
    r.end.source = kTextEndPosition;
    r.drawnStart = r.start;
    r.drawnEnd = r.end;
    r.baseEnd = kTextEndPosition;
    r.lineEndChoice = 1;
    r.moveFlags = kRangeKeepsBlanks;
    r.rememberedX = static_cast<INT>(0x80000000u);
    const ErrorCode e = AddSelectionItem(item, kTextRangeItemType, &r, sizeof r, nullptr);
    ReleaseSelectionItem(&item);
    return e ? ReportError(kErrNoEditRange, nullptr, kLine + __LINE__) : 0;
}

void RemoveTextRangeItem(BlockRef* selection, WORD shape) {
    BlockRef* range = nullptr;
    if (FindEditRange(selection, shape, &range) != 0) return;
    // Deleting the block does not end the reference to it, so the release still follows.
    DeleteBlock(range);
    ReleaseSelectionItem(&range);
}

bool ReadEditRange(const TextEditState* state, TextRangeItemRecord* out) {
    BlockRef* range = nullptr;
    if (!state || FindEditRange(state->selection, state->shape, &range) != 0) return false;
    std::memcpy(out, range->address, sizeof *out);
    ReleaseSelectionItem(&range);
    return true;
}

bool WriteEditRange(TextEditState* state, const TextRangeItemRecord& record) {
    BlockRef* range = nullptr;
    if (!state || FindEditRange(state->selection, state->shape, &range) != 0) return false;
    std::memcpy(range->address, &record, sizeof record);
    ReleaseSelectionItem(&range);
    return true;
}

bool SelectionHasCaret(BlockRef* selection) {
    const SelectionHeader* h = SelectionHeaderOf(selection);
    if (!h) return false;
    bool caret = false;
    BlockRef* item = nullptr;
    for (WORD e = OpenBlockStep(selection, &item, 0, kStepFirst); e == 0 && !caret; e = StepBlockRef(item, kStepNext)) {
        const SelectionItem* i = SelectionItemOf(item);
        if (!i || i->sheetType == 0xFFFF) continue;
        BlockRef* range = nullptr;
        if (FindEditRange(selection, i->sheet, &range) == 0) {
            TextRangeItemRecord r;
            std::memcpy(&r, range->address, sizeof r);
            // Only the source positions count: 5 to 5 is a caret, 5 to 6 a selection, whatever
            // their field offsets.
            caret = r.start.source == r.end.source;
            ReleaseSelectionItem(&range);
        }
    }
    if (item) ReleaseBlock(&item, nullptr, 0);
    return caret;
}

bool ViewHasEmptyTextSelection(HWND view) {
    const DrawingViewRecord* v = GetDrawingView(view);
    return v && v->textEditWindow && SelectionHasCaret(v->selectionRef);
}
