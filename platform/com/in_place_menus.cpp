#include "platform/com/in_place_menus.h"

#include <vector>

#include "platform/kernel/memory.h"
#include "platform/user/input/keyboard.h"
#include "platform/user/menus/accelerators.h"

namespace {

struct Descriptor {
    HMENU shared;
    OLEMENUGROUPWIDTHS widths;
};

bool Down(int key) { return (GetKeyState(key) & 0x8000) != 0; }

// The command of the table's entry that the key message matches, 0 when none.
WORD MatchAccelerator(HACCEL table, const MSG* m) {
    const int count = CopyAcceleratorTableA(table, nullptr, 0);
    if (count <= 0) return 0;
    std::vector<ACCEL> entries(static_cast<size_t>(count));
    CopyAcceleratorTableA(table, entries.data(), count);
    const bool keyDown = m->message == WM_KEYDOWN || m->message == WM_SYSKEYDOWN;
    const bool character = m->message == WM_CHAR || m->message == WM_SYSCHAR;
    if (!keyDown && !character) return 0;
    for (const ACCEL& a : entries) {
        if (a.key != static_cast<WORD>(m->wParam)) continue;
        if (keyDown) {
            if (!(a.fVirt & FVIRTKEY)) continue;
            if (((a.fVirt & FSHIFT) != 0) != Down(VK_SHIFT) || ((a.fVirt & FCONTROL) != 0) != Down(VK_CONTROL) ||
                ((a.fVirt & FALT) != 0) != Down(VK_MENU))
                continue;
        } else {
            if (a.fVirt & FVIRTKEY) continue;
            if (((a.fVirt & FALT) != 0) != (m->message == WM_SYSCHAR)) continue;
        }
        return a.cmd;
    }
    return 0;
}

}  // namespace

HOLEMENU OleCreateMenuDescriptor(HMENU shared, const OLEMENUGROUPWIDTHS* widths) {
    if (!shared || !widths) return 0;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(Descriptor));
    auto* d = block ? static_cast<Descriptor*>(GlobalLock(block)) : nullptr;
    if (!d) {
        if (block) GlobalFree(block);
        return 0;
    }
    d->shared = shared;
    d->widths = *widths;
    GlobalUnlock(block);
    return block;
}

HRESULT OleDestroyMenuDescriptor(HOLEMENU descriptor) {
    if (descriptor) GlobalFree(descriptor);
    return S_OK;
}

bool ReadMenuDescriptor(HOLEMENU descriptor, HMENU* shared, OLEMENUGROUPWIDTHS* widths) {
    if (!descriptor || GlobalSize(descriptor) < sizeof(Descriptor)) return false;
    const auto* d = static_cast<const Descriptor*>(GlobalLock(descriptor));
    if (!d) return false;
    if (shared) *shared = d->shared;
    if (widths) *widths = d->widths;
    GlobalUnlock(descriptor);
    return true;
}

HRESULT OleTranslateAccelerator(IOleInPlaceFrame* frame, const OLEINPLACEFRAMEINFO* info, MSG* message) {
    if (!frame || !info || !message || !info->haccel) return S_FALSE;
    const WORD command = MatchAccelerator(info->haccel, message);
    if (!command) return S_FALSE;
    return frame->TranslateAccelerator(message, command) == S_OK ? S_OK : S_FALSE;
}
