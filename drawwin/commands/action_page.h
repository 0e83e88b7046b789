// The drawing window and page an action on the selection works on.
#pragma once

#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct DrawingViewRecord;

// The action's window as a drawing view, or null.
DrawingViewRecord* ActionDrawingView(const ActionContext* context);
// The page store and page sheet: the shown page of the action's drawing
// window, else the page of its selection; false when there is neither.
bool ActionPage(ActionContext* context, BlockRef** store, WORD* page);
