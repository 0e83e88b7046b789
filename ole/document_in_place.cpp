/*
 * Carries a server object through in-place activation in a container's window and back out again.
 * ActivateInPlace negotiates with the site, makes a view inside a border window, merges the menus
 * and, unless the verb asks for in-place activation alone, takes over the container's user
 * interface. Leaving is nested: DeactivateInPlace calls LeaveInPlaceWindows, which calls
 * UIDeactivateInPlace, and each undoes one more level. All of them work on one InPlaceSession,
 * whose state and address are published to the rest of the program while it is in place. The
 * callbacks in that state pass keys, help mode and status texts on to the container.
 */
#include "ole/document_in_place.h"

#include <algorithm>
#include <string>

#include "core/base/app_control_block.h"
#include "core/component/hresult_map.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "core/store/object_store.h"
#include "model/structure/change_notices.h"
#include "ole/document_persist.h"
#include "ole/document_server.h"
#include "ole/objects/document_object.h"
#include "platform/com/in_place_menus.h"
#include "platform/kernel/codepage.h"
#include "platform/user/menus/accelerators.h"
#include "platform/user/menus/menus.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/rectangles.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_pos.h"
#include "shell/application_state.h"
#include "shell/tracking/inplace_border.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"
#include "uiobjects/ui_builds.h"

namespace {

// Set from outside through SetDocumentObjectContainer and separate from the session's
// documentObjectView, which ActivateInPlace derives from the site it is given.
bool g_documentObjectContainer = false;

// ActivateInPlace publishes the address of the session's state member, and the callbacks get that
// address back. The cast is right only while state lies at the very start of InPlaceSession.
InPlaceSession* SessionOf(InPlaceState* s) { return reinterpret_cast<InPlaceSession*>(s); }

std::u16string Wide(const char* text) {
    // The length -1 makes the count include the closing zero, which the resize below takes off
    // again: "abc" gives 4 and ends as 3 characters. A failed conversion gives 0 and ends as an
    // empty string.
    const int n = MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, nullptr, 0);
    std::u16string out(static_cast<size_t>(n > 0 ? n : 1), u'\0');
    if (n > 0) MultiByteToWideChar(CP_ACP, 0, text ? text : "", -1, reinterpret_cast<LPWSTR>(out.data()), n);
    out.resize(out.size() - 1);
    return out;
}

// The container's answers the program's services use while in place.
bool ContainerKey(InPlaceState* s, MSG* m) {
    InPlaceSession* session = SessionOf(s);
    // S_OK means the container took the keystroke, so true tells the caller that the key is used
    // up.
    return OleTranslateAccelerator(session->frame, &session->info, m) == S_OK;
}
void ContainerHelp(InPlaceState* s, bool entering) {
    if (SessionOf(s)->site) SessionOf(s)->site->ContextSensitiveHelp(entering ? TRUE : FALSE);
}
void ContainerStatus(InPlaceState* s, const char* text) {
    if (!SessionOf(s)->frame) return;
    const std::u16string wide = Wide(text);
    SessionOf(s)->frame->SetStatusText(reinterpret_cast<LPCOLESTR>(wide.c_str()));
}

template <class T>
void Drop(T** p) {
    if (*p) (*p)->Release();
    *p = nullptr;
}

// The caller owns the reference returned and must release it; null when the owner does not answer
// the interface.
IOleInPlaceActiveObject* ActiveObjectOf(InPlaceSession* s) {
    IOleInPlaceActiveObject* a = nullptr;
    if (FAILED(s->owner->QueryOwnInterface(IID_IOleInPlaceActiveObject, reinterpret_cast<void**>(&a)))) return nullptr;
    return a;
}

// Tells the frame first and then the document window, and withdraws in the reverse order. The
// document window is optional, as a container may have none apart from its frame. The reference
// taken here is released at the end, since a container adds its own to what it keeps.
void SetActiveObjects(InPlaceSession* s, bool active) {
    IOleInPlaceActiveObject* a = active ? ActiveObjectOf(s) : nullptr;
    const std::u16string name = Wide(kInPlaceObjectName);
    LPCOLESTR n = active ? reinterpret_cast<LPCOLESTR>(name.c_str()) : nullptr;
    if (active) {
        s->frame->SetActiveObject(a, n);
        if (s->document) s->document->SetActiveObject(a, n);
    } else {
        if (s->document) s->document->SetActiveObject(nullptr, nullptr);
        s->frame->SetActiveObject(nullptr, nullptr);
    }
    if (a) a->Release();
}

// The popup's handle now hangs in both menus. It must be removed from the shared one before that
// is destroyed, or DestroyMenu would take the popup with it while the program's menu still refers
// to it.
void InsertPopup(HMENU shared, UINT position, HMENU own, int index) {
    char text[128] = "";
    GetMenuStringA(own, static_cast<UINT>(index), text, sizeof text, MF_BYPOSITION);
    InsertMenuA(shared, position, MF_BYPOSITION | MF_POPUP, static_cast<UINT_PTR>(GetSubMenu(own, index)), text);
}

// The container's groups first, then the program's popups into groups 1,
// 3 and 5; a container that will not insert its groups leaves the session
// without a shared menu.
HRESULT BuildSharedMenu(InPlaceSession* s) {
    const WORD set = s->documentObjectView ? kMenuSetDocumentObject : kMenuSetInPlace;
    int windowMenu = -1;
    LONG stamp = 0;
    HMENU own = BuildMenuFromUIObject(set, s->view, &windowMenu, &stamp);
    const int count = own ? GetMenuItemCount(own) : 0;
    // The first popup goes to group 1, the last to group 5 and the rest to group 3, so fewer than
    // three cannot fill the groups. The -1 of a failed count is caught here too.
    if (count < 3) {
        if (own) DestroyMenu(own);
        return E_OUTOFMEMORY;
    }
    // The set's accelerators stand for the program's while in place.
    if (!s->keys) {
        s->keys = BuildAccelTableFromUIObject(set, s->view, &stamp);
        if (s->keys) {
            // Kept for LeaveInPlaceWindows to put back. The test on keys stops a second build from
            // saving the in-place table as the program's own.
            s->programKeys = App().accelerators;
            App().accelerators = s->keys;
        }
    }
    HMENU shared = CreateMenu();
    if (!shared) {
        DestroyMenu(own);
        return E_OUTOFMEMORY;
    }
    OLEMENUGROUPWIDTHS widths{};
    if (FAILED(s->frame->InsertMenus(shared, &widths))) {
        DestroyMenu(shared);
        DestroyMenu(own);
        // Counts as success, so activation goes on; ShowInPlaceTools and DestroySharedMenu both do
        // nothing while shared is null.
        return S_OK;
    }
    widths.width[1] = 1;
    widths.width[3] = count - 2;
    widths.width[5] = 1;
    // With container widths of 1, 1 and 1 and six popups of the program, popup 0 goes to position
    // 1, popups 1 to 4 to positions 3 to 6, and popup 5 to position 8.
    UINT at = static_cast<UINT>(widths.width[0]);
    InsertPopup(shared, at++, own, 0);
    at += static_cast<UINT>(widths.width[2]);
    for (int i = 1; i <= count - 2; ++i) InsertPopup(shared, at++, own, i);
    at += static_cast<UINT>(widths.width[4]);
    InsertPopup(shared, at, own, count - 1);
    s->descriptor = OleCreateMenuDescriptor(shared, &widths);
    s->shared = shared;
    s->own = own;
    s->widths = widths;
    if (!s->descriptor) return E_OUTOFMEMORY;
    return S_OK;
}

void DestroySharedMenu(InPlaceSession* s) {
    if (s->descriptor) OleDestroyMenuDescriptor(s->descriptor);
    s->descriptor = 0;
    if (!s->shared) return;
    // The program's popups come out group by group, from the last.
    const LONG* w = s->widths.width;
    // With widths 1, 1, 1, 4, 1, 1 this is position 8; group 3 starts at 3 and group 1 at 1.
    // Working from the end keeps the lower positions valid.
    UINT group5 = static_cast<UINT>(w[0] + w[1] + w[2] + w[3] + w[4]);
    RemoveMenu(s->shared, group5, MF_BYPOSITION);
    UINT group3 = static_cast<UINT>(w[0] + w[1] + w[2]);
    // The same position is removed each time, because the next popup slides into the gap.
    for (LONG i = 0; i < w[3]; ++i) RemoveMenu(s->shared, group3, MF_BYPOSITION);
    RemoveMenu(s->shared, static_cast<UINT>(w[0]), MF_BYPOSITION);
    // The container takes its own groups out before the menu is destroyed, since DestroyMenu also
    // destroys the popups still attached. The program's popups then go with own, just once.
    s->frame->RemoveMenus(s->shared);
    DestroyMenu(s->shared);
    DestroyMenu(s->own);
    s->shared = s->own = 0;
}

void ShowInPlaceTools(InPlaceSession* s) {
    // The descriptor lets OLE send the messages of the program's groups to the view while the
    // container keeps those of its own.
    if (s->shared) s->frame->SetMenu(s->shared, s->descriptor, s->view);
}

void HideInPlaceTools(InPlaceSession* s) {
    if (s->frame) s->frame->SetMenu(0, 0, s->view);
}

// Makes the view first, then a border window under the container's window, and moves the view into
// it. The sizes are provisional until PositionInPlaceWindows runs. The session gets both handles
// only on full success, so a failure on the way must destroy the view here.
ErrorCode MakeView(InPlaceSession* s) {
    DocumentRecord* record = RecordOfDocumentObject(s->owner->ServedDocument());
    BlockRef* page = OpenEmbeddedPage(record);
    if (!page) return ReportError(kErrOleInPlace, nullptr, __LINE__);
    HWND view = 0;
    ErrorCode e = CreateViewWindow(record, kViewTypeDrawing, true, kPageType, page->id, kDrawingViewKind, &view);
    // The page is needed only for its id, so it is released before the result is looked at, on
    // success and failure alike.
    ReleaseBlock(&page, nullptr, 0);
    if (e) return e;
    if (!view) return ReportError(kErrOleInPlace, nullptr, __LINE__);
    const HWND border = CreateInPlaceBorderWindow(s->parent, 0, 0, 1, 1);
    if (!border) {
        DestroyProgramWindow(view, false);
        return ReportError(kErrOleInPlace, nullptr, __LINE__);
    }
    SetParent(view, border);
    s->view = view;
    s->border = border;
    return 0;
}

}  // namespace

void SetDocumentObjectContainer(bool on) { g_documentObjectContainer = on; }
bool IsDocumentObjectContainer() { return g_documentObjectContainer; }
bool IsServingInPlace() { return CurrentInPlaceState() != nullptr; }

void PositionInPlaceWindows(InPlaceSession* s) {
    if (!s->border) return;
    RECT r = s->state.position;
    LONG w = r.right - r.left, h = r.bottom - r.top;
    // A plain embedding keeps the proportions of its extent.
    SIZEL extent{};
    IOleObject* object = nullptr;
    if (!s->documentObjectView &&
        SUCCEEDED(s->owner->QueryOwnInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) {
        object->GetExtent(DVASPECT_CONTENT, &extent);
        object->Release();
    }
    if (extent.cx > 0 && extent.cy > 0 && w > 0 && h > 0) {
        // The smaller scale wins and the object is centred in the room left. An extent of 2000 by
        // 1000 in a position of 400 by 300 gives scales 0.2 and 0.3, so the height becomes 200 and
        // the top moves down by 50.
        const double sx = static_cast<double>(w) / extent.cx, sy = static_cast<double>(h) / extent.cy;
        if (sx > sy) w = static_cast<LONG>(extent.cx * sy);
        else h = static_cast<LONG>(extent.cy * sx);
        r.left += ((r.right - r.left) - w) / 2;
        r.top += ((r.bottom - r.top) - h) / 2;
        r.right = r.left + w;
        r.bottom = r.top + h;
    }
    const bool rulers = rsvd_appcb.RulerDisplay != 0;
    const int grow = rulers ? kInPlaceBorderWithRulers : kInPlaceBorder;
    RECT outer = r;
    InflateRect(&outer, grow, grow);
    RECT placed = outer;
    const RECT& c = s->state.clip;
    // An empty clip rectangle counts as no clipping.
    if (c.right > c.left && c.bottom > c.top) {
        placed.left = std::max(placed.left, c.left);
        placed.top = std::max(placed.top, c.top);
        placed.right = std::min(placed.right, c.right);
        placed.bottom = std::min(placed.bottom, c.bottom);
    }
    MoveWindow(s->border, placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top, TRUE);
    const int inset = rulers ? kInPlaceRulerInset : kInPlaceBorder;
    // Offsets are taken from the unclipped rectangle, so the drawing stays put when the border
    // window is cut. If outer starts at 90 and the clip at 100, the view starts 10 further left
    // inside the border window, which hides the part beyond its edge.
    const int vx = static_cast<int>(outer.left - placed.left) + inset, vy = static_cast<int>(outer.top - placed.top) + inset;
    const int vw = static_cast<int>(outer.right - outer.left) - inset - kInPlaceBorder;
    const int vh = static_cast<int>(outer.bottom - outer.top) - inset - kInPlaceBorder;
    if (s->view) MoveWindow(s->view, vx, vy, vw, vh, TRUE);
}

HRESULT ActivateInPlace(InPlaceSession* s, LONG verb, IOleInPlaceSite* viewSite) {
    IOleObject* object = nullptr;
    if (FAILED(s->owner->QueryOwnInterface(IID_IOleObject, reinterpret_cast<void**>(&object)))) return E_FAIL;
    IOleClientSite* client = nullptr;
    object->GetClientSite(&client);
    object->Release();
    // Shown in a window of the program's own: the container opens it there.
    const HWND own = s->owner->GetShownWindow();
    // Past this test client is non-null whenever viewSite is null, which the query for the site
    // below relies on.
    if ((!client && !viewSite) || (!s->inPlace && own && IsWindowVisible(own))) return E_FAIL;
    s->documentObjectView = viewSite != nullptr;
    HRESULT hr = S_OK;
    if (!s->site) {
        IOleInPlaceSite* site = viewSite;
        // The session owns one reference to its site, which Drop releases. A site passed in needs
        // its own AddRef, while one from QueryInterface already carries it.
        if (site) site->AddRef();
        else if (FAILED(client->QueryInterface(IID_IOleInPlaceSite, reinterpret_cast<void**>(&site)))) return E_FAIL;
        s->site = site;
    }
    // S_FALSE is a refusal too, so only S_OK passes, and a refusal is returned as E_FAIL. A
    // session already in place keeps its site, which it still needs for leaving.
    if ((hr = s->site->CanInPlaceActivate()) != S_OK) {
        if (!s->inPlace) Drop(&s->site);
        return FAILED(hr) ? hr : E_FAIL;
    }
    if (!s->inPlace) {
        // Set before the first step that can fail, because LeaveInPlaceWindows returns early
        // without it and would leave the frame and the published state behind.
        s->inPlace = true;
        hr = s->site->OnInPlaceActivate();
        // Remembered so that DeactivateInPlace sends OnInPlaceDeactivate only to a site that
        // accepted the activation.
        s->siteActivated = SUCCEEDED(hr);
        if (SUCCEEDED(hr)) hr = s->site->GetWindow(&s->parent);
        if (SUCCEEDED(hr) && !s->parent) hr = E_FAIL;
        s->info = OLEINPLACEFRAMEINFO{};
        s->info.cb = sizeof(OLEINPLACEFRAMEINFO);
        if (SUCCEEDED(hr))
            hr = s->site->GetWindowContext(&s->frame, &s->document, &s->state.position, &s->state.clip, &s->info);
        if (SUCCEEDED(hr) && !s->frame) hr = E_FAIL;
        if (SUCCEEDED(hr)) {
            s->state.active = true;
            s->state.containerFrame = s->info.hwndFrame;
            s->state.holderWindow = s->parent;
            s->state.TranslateAccelerator = &ContainerKey;
            s->state.ContextSensitiveHelp = &ContainerHelp;
            s->state.SetStatusText = &ContainerStatus;
            // Published before MakeView, so IsServingInPlace already answers true while the view
            // is being created.
            SetInPlaceState(&s->state);
            App().inPlaceSession = s;
            if (ErrorCode e = MakeView(s)) hr = HresultFromError(e);
        }
        if (SUCCEEDED(hr)) {
            EnterInPlaceMode(s->view);
            hr = BuildSharedMenu(s);
            if (FAILED(hr) && hr != E_OUTOFMEMORY) hr = S_OK;
        }
        if (FAILED(hr)) {
            DeactivateInPlace(s);
            return hr;
        }
    }
    // A session activated with OLEIVERB_INPLACEACTIVATE can come back with another verb: the setup
    // above is skipped and only this part runs. If the site refuses here, the whole activation is
    // undone, not just this level.
    if (!s->uiActive && verb != OLEIVERB_INPLACEACTIVATE) {
        hr = s->site->OnUIActivate();
        if (FAILED(hr)) {
            DeactivateInPlace(s);
            return hr;
        }
        PositionInPlaceWindows(s);
        ShowWindow(s->border, SW_SHOW);
        ShowWindow(s->view, SW_SHOW);
        SetFocus(s->view);
        SetActiveObjects(s, true);
        s->uiActive = true;
        ShowInPlaceTools(s);
    } else {
        PositionInPlaceWindows(s);
        ShowWindow(s->border, SW_SHOW);
        ShowWindow(s->view, SW_SHOW);
    }
    InvalidateRect(s->view, nullptr, TRUE);
    FlushAllChanges();
    return hr;
}

void UIDeactivateInPlace(InPlaceSession* s) {
    if (!s->uiActive) return;
    // Cleared before the container is called, so a call back into this method returns at once.
    s->uiActive = false;
    SetActiveObjects(s, false);
    DestroySharedMenu(s);
    HideInPlaceTools(s);
    if (s->site) s->site->OnUIDeactivate(FALSE);
}

void LeaveInPlaceWindows(InPlaceSession* s) {
    UIDeactivateInPlace(s);
    if (!s->inPlace) return;
    s->inPlace = false;
    if (s->view) {
        LeaveInPlaceMode(s->view);
        DestroyProgramWindow(s->view, false);
    }
    // The view goes first, as destroying its parent would take it along. The border may itself
    // have gone with the container's window, hence the IsWindow test.
    if (s->border && IsWindow(s->border)) DestroyWindow(s->border);
    s->view = s->border = 0;
    if (s->keys) {
        // The program's table is put back before the in-place one is destroyed, and only if no
        // other table has been installed since.
        if (App().accelerators == s->keys) App().accelerators = s->programKeys;
        DestroyAcceleratorTable(s->keys);
        s->keys = s->programKeys = 0;
    }
    Drop(&s->frame);
    Drop(&s->document);
    // Both published pointers are cleared only if they still refer to this session, so another one
    // that has taken over is left alone.
    if (CurrentInPlaceState() == &s->state) SetInPlaceState(nullptr);
    if (App().inPlaceSession == s) App().inPlaceSession = nullptr;
    s->state = InPlaceState{};
}

// The site is released last because OnUIDeactivate and OnInPlaceDeactivate both go through it. The
// deactivating flag turns away a container that calls back in during those notices.
void DeactivateInPlace(InPlaceSession* s) {
    if (s->deactivating) return;
    s->deactivating = true;
    LeaveInPlaceWindows(s);
    if (s->siteActivated && s->site) s->site->OnInPlaceDeactivate();
    s->siteActivated = false;
    Drop(&s->site);
    s->deactivating = false;
}

// The session stays in place with its view, frame and site, so a later ActivateInPlace can show
// the windows again without a new negotiation.
void HideInPlace(InPlaceSession* s) {
    UIDeactivateInPlace(s);
    if (s->border) ShowWindow(s->border, SW_HIDE);
}

void ShowObjectWindow(InPlaceSession* s) {
    if (s->view) ShowWindow(s->view, SW_SHOW);
}

// Serves a container that switches between its document windows. uiActive and the shared menu stay
// as they are, so coming back only has to hand them over again.
void DocWindowActivated(InPlaceSession* s, bool activate) {
    if (!s->uiActive || !s->frame) return;
    if (activate) {
        SetActiveObjects(s, true);
        ShowInPlaceTools(s);
    } else {
        SetActiveObjects(s, false);
        HideInPlaceTools(s);
    }
}

void RenegotiateInPlaceBorderSpace() {
    auto* s = static_cast<InPlaceSession*>(App().inPlaceSession);
    if (!s || !s->frame) return;
    // Zero widths claim no edge of the frame for tools; a null pointer would mean something else
    // to the container.
    const BORDERWIDTHS none{0, 0, 0, 0};
    s->frame->SetBorderSpace(&none);
}

void SetInPlacePaletteBackground(bool) {}
