/*
 * Lays out, empties and frees the item chains of bar rows for the user-interface objects, through
 * the one constant table handed out here. A chain lives in a global memory block, which
 * ForEachItem locks for the length of a walk; an item of kind 0 ends it.
 */
#include "controlbars/bar_layouts.h"

#include "controlbars/bar_row.h"
#include "platform/kernel/memory.h"
#include "platform/user/windows/window.h"
#include "shell/shell_services.h"

namespace {

void DestroyControl(HWND control) { DestroyWindow(control); }

void FreeLayout(HGLOBAL layout) {
    const CustomCommandServices* c = CustomCommands();
    FreeBarChain(layout, &DestroyControl, c ? c->Release : nullptr);
}

// Calls what on every item of the chain; the count of items it answered 1 for.
template <typename What>
int ForEachItem(HGLOBAL layout, What what) {
    if (!layout) return 0;
    int n = 0;
    if (auto* base = static_cast<BarItem*>(GlobalLock(layout))) {
        for (BarItem* i = FirstChainItem(base); i && i->kind; i = NextInChain(i)) n += what(i) ? 1 : 0;
        GlobalUnlock(layout);
    }
    return n;
}

// The handles are cleared as well, so a later DetachControl finds no match and the chain can still
// be freed.
void DestroyControls(HGLOBAL layout) {
    ForEachItem(layout, [](BarItem* i) {
        if (i->control) DestroyWindow(i->control);
        i->control = 0;
        return false;
    });
}

// For a control that is not to be destroyed with the chain: its handle is forgotten, the window
// left alone.
int DetachControl(HGLOBAL layout, HWND window) {
    return ForEachItem(layout, [window](BarItem* i) {
               if (!window || i->control != window) return false;
               i->control = 0;
               return true;
           }) > 0
               ? 1
               : 0;
}

const BarLayoutServices kLayouts = {&BuildBarRow, &FreeLayout, &DestroyControls, &DetachControl};

}  // namespace

const BarLayoutServices* ControlBarLayoutServices() { return &kLayouts; }
