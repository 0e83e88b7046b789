#include "drawwin/view/view_record.h"

#include <cstddef>

#include "shell/actions/action_context.h"
#include "shell/windows/program_windows.h"

DrawingViewRecord* GetDrawingView(HWND window) {
    if (!window || GetWindowKind(window) != kWindowKindDrawingView) return nullptr;
    auto* doc = static_cast<DocWindowRecord*>(ProgramWindowObject(window));
    if (!doc) return nullptr;
    // The window's object is the document window part of the view record.
    return reinterpret_cast<DrawingViewRecord*>(reinterpret_cast<BYTE*>(doc) - offsetof(DrawingViewRecord, doc));
}
