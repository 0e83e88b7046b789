// A drawing view's selection: the shapes and parts of shapes the next
// command acts on, with one primary item (the earliest-selected direct item
// that is not an opened group). Every operation keeps an outline cache entry
// for each selected shape and draws or erases handles when asked to redraw.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;
struct ActionContext;

constexpr ErrorCode kErrNoSuchItem = 0x206D;
constexpr ErrorCode kErrNoMessageView = 0x2070;
constexpr ErrorCode kErrNoSelection = 0x2073;

// The in-place text editor of a view, filled by the text editor at start-up.
// With nothing registered no edit is ever open.
struct SelectionTextServices {
    // Non-zero while the view edits a shape's text; the shape's id.
    DWORD (*IsTextEditOpen)(DrawingViewRecord* view, WORD* shape);
    ErrorCode (*EndTextEdit)(DrawingViewRecord* view, int argument, int second);
    void (*RemoveTextCaret)(DrawingViewRecord* view);
};
void RegisterSelectionTextServices(const SelectionTextServices* services);
const SelectionTextServices* SelectionTextHooks();
bool IsTextEditOpenIn(DrawingViewRecord* view, WORD* shape = nullptr);

ErrorCode ClearSelection(DrawingViewRecord* view, int endEditArgument);
ErrorCode ClearViewSelection(ActionContext* context);
ErrorCode SelectShapeInView(DrawingViewRecord* view, WORD shape, bool redraw);
ErrorCode DeselectShapeInView(DrawingViewRecord* view, WORD shape, bool redraw);
// The item's reference, with those of its enclosing items, is used up.
ErrorCode DeselectItem(DrawingViewRecord* view, BlockRef** item, bool redraw);
// Removes every item of the level the reference lies in (the selection
// itself: the direct level).
ErrorCode ClearSelectionLevel(DrawingViewRecord* view, BlockRef* level);
ErrorCode ChoosePrimaryItem(DrawingViewRecord* view, BlockRef* item, bool redraw);
// On failure the item leaves the selection and *item is released (null).
ErrorCode CompleteItemSelection(DrawingViewRecord* view, BlockRef** item, bool redraw);
// After a change notice about the shape (notice 2108 drops its members).
ErrorCode RefreshSelectedShape(DrawingViewRecord* view, UINT notice, WORD shape);
// The connection point of the view's HitShape and HitConnection; click 1
// for a click released without a drag.
ErrorCode SelectConnectionPoint(DrawingViewRecord* view, int click);
ErrorCode ResetSelection(DrawingViewRecord* view);
// A recorded selection (a selection block) becomes the view's: its items
// copied into the view's selection, their handles and outlines built. An
// open text edit ends first, and an edit's range item goes with it. A
// failure leaves the view's selection empty.
ErrorCode SetViewSelection(DrawingViewRecord* view, BlockRef* given);
