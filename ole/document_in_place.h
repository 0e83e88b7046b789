// In-place activation of an embedded drawing: the drawing's view placed in
// the container's window inside a border window, the program's menus
// merged into the container's menu bar, the container's keys and status
// line, and the steps back out.
#pragma once

#include "ole/modal_state.h"
#include "platform/com/ole_object.h"

struct EmbeddedServerObject;

// The in-place session of one server object; its InPlaceState is the one
// the program's services read while it is active.
struct InPlaceSession {
    InPlaceState state;  // first: the services hand it back
    EmbeddedServerObject* owner = nullptr;
    IOleInPlaceSite* site = nullptr;
    IOleInPlaceFrame* frame = nullptr;
    IOleInPlaceUIWindow* document = nullptr;  // none in a single-document container
    OLEINPLACEFRAMEINFO info{};
    HWND parent = 0, border = 0, view = 0;
    HMENU shared = 0, own = 0;
    HOLEMENU descriptor = 0;
    OLEMENUGROUPWIDTHS widths{};
    HACCEL keys = 0, programKeys = 0;  // the in-place set's accelerators, and the program's before
    bool inPlace = false, uiActive = false, deactivating = false;
    bool siteActivated = false;  // the site was told OnInPlaceActivate and not yet its end
    bool documentObjectView = false;
};

constexpr int kInPlaceBorder = 4, kInPlaceBorderWithRulers = 20, kInPlaceRulerInset = 16;
constexpr WORD kMenuSetInPlace = 6, kMenuSetDocumentObject = 18;

// Activation for the verb (OLEIVERB_INPLACEACTIVATE or _UIACTIVATE), with
// the site a document-object view was given, else the client site's.
HRESULT ActivateInPlace(InPlaceSession* session, LONG verb, IOleInPlaceSite* viewSite = nullptr);
void UIDeactivateInPlace(InPlaceSession* session);
void LeaveInPlaceWindows(InPlaceSession* session);
void DeactivateInPlace(InPlaceSession* session);
// OLEIVERB_HIDE while in place: the user interface goes and the windows hide.
void HideInPlace(InPlaceSession* session);
// The border and view windows placed for the session's rectangles.
void PositionInPlaceWindows(InPlaceSession* session);
void ShowObjectWindow(InPlaceSession* session);
void DocWindowActivated(InPlaceSession* session, bool activate);

// The program-wide flag that the most recent client site offered a
// document site.
void SetDocumentObjectContainer(bool on);
bool IsDocumentObjectContainer();

// Whether a drawing is active in place.
bool IsServingInPlace();
// The frame's bars changed while in place: the program's tools stay in its
// own frame, so it asks the container's frame for no border space.
void RenegotiateInPlaceBorderSpace();
// The display has no palette to realise in the background (24-bit colour).
void SetInPlacePaletteBackground(bool background);
