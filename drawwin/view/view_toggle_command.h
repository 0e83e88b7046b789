// A view's on-off command (Grid, Rulers): do, undo and redo toggle and keep
// the new state in the settings; the state query answers 0 outside a
// drawing window, checked while the view shows the thing.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/actions/action_context.h"

struct DrawingViewRecord;

struct ViewToggle {
    ErrorCode (*toggle)(HWND window);
    bool (*isOn)(const DrawingViewRecord* view);
    void (*store)(const DrawingViewRecord* view);
};

WORD RunViewToggleCommand(ActionContext* context, void* parameter, const ViewToggle& toggle);
