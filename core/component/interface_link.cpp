#include "core/component/interface_link.h"

#include "core/component/child_blocks.h"

HRESULT LinkTo(InterfaceLink* holder, DWORD code, IUnknown* object, IVParentLink* cookie) {
    IVChildLink* link = nullptr;
    ChildLinkOf(object, &link);
    HRESULT hr = Hold(holder, code, link, cookie);
    // Hold took a reference of its own.
    if (link) link->Release();
    return hr;
}

HRESULT Hold(InterfaceLink* holder, DWORD code, IVChildLink* link, IVParentLink* cookie) {
    IVChildLink* previous = holder->held;
    holder->held = nullptr;
    // A child that is no longer held must not go on calling its holder.
    if (previous && previous != link) previous->SetParentLink(nullptr, 0);
    HRESULT hr = E_INVALIDARG;
    if (link) {
        hr = link->SetParentLink(cookie, code);
        if (SUCCEEDED(hr)) {
            link->AddRef();
            holder->held = link;
        }
    }
    // Released last, so that the interface held again is not lost between.
    if (previous) previous->Release();
    return hr;
}

void Unlink(InterfaceLink* holder) {
    IVChildLink* link = holder->held;
    if (!link) return;
    holder->held = nullptr;
    link->SetParentLink(nullptr, 0);
    link->Release();
}
