// What the standard controls share: their state behind the window, their
// font, their colours from the parent (WM_CTLCOLOR*), notifications, the
// period's 3-D edges and the painting entry of WM_PAINT and WM_PRINTCLIENT.
#pragma once

#include <string>

#include "platform/gdi/gdi_types.h"
#include "platform/types.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/windows/window.h"

// The state of a control lives behind its first extra bytes; each control's
// state derives from this.
struct ControlState {
    HFONT font = 0;  // WM_SETFONT's; 0 draws with the dialog font
    bool focused = false;
};
constexpr int kControlExtraBytes = static_cast<int>(sizeof(void*));

template <typename S>
S* StateOf(HWND hwnd) {
    return reinterpret_cast<S*>(GetWindowLongPtrA(hwnd, 0));
}
// Makes the state at WM_NCCREATE and drops it at WM_NCDESTROY; the state or
// null when the window has none (yet or any more).
template <typename S>
S* ManageState(HWND hwnd, UINT message) {
    if (message == WM_NCCREATE) SetWindowLongPtrA(hwnd, 0, reinterpret_cast<LONG_PTR>(new S()));
    S* s = StateOf<S>(hwnd);
    if (message == WM_NCDESTROY && s) {
        SetWindowLongPtrA(hwnd, 0, 0);
        delete s;
        return nullptr;
    }
    return s;
}

// WM_SETFONT (kept, repainting when lParam asks) and WM_GETFONT; TRUE with
// *result for either of them.
bool HandleFontMessage(HWND hwnd, ControlState* s, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// The 8-point dialog font that controls without one of their own draw with.
HFONT DefaultDialogFont();
HFONT FontOfControl(const ControlState* s);
// The font's average character width and height.
void FontUnits(HFONT font, int* width, int* height);

// Asks the parent for the colours (it sets them on the DC) and the brush of
// the background; the default colours when it gives none.
HBRUSH ControlColors(HWND hwnd, HDC dc, UINT message);
// WM_CTLCOLOR*'s default: button face, or window colours for edits and lists.
HBRUSH DefaultControlColors(HDC dc, UINT message);

// WM_COMMAND with the code to the parent.
void NotifyParent(HWND hwnd, UINT code);
DWORD StyleOf(HWND hwnd);
std::string TextOf(HWND hwnd);

void FillColor(HDC dc, const RECT& r, COLORREF color);
// A one-pixel edge: top and left in one colour, bottom and right in another.
void DrawEdgePair(HDC dc, const RECT& r, COLORREF topLeft, COLORREF bottomRight);
// Two-pixel edges of the period: raised (buttons), sunken (fields, boxes).
void DrawRaisedEdge(HDC dc, const RECT& r);
void DrawSunkenEdge(HDC dc, const RECT& r);
RECT Inflated(const RECT& r, int by);
void OffsetRectBy(RECT* r, int dx, int dy);
bool Contains(const RECT& r, POINT p);
// The point of a mouse message's lParam.
POINT MousePoint(LPARAM lParam);
// A triangle pointing down (combo box buttons, scroll arrows): dir 0 up, 1
// down, 2 left, 3 right, centred in r.
void DrawArrow(HDC dc, const RECT& r, int dir, COLORREF color);

// WM_PAINT (BeginPaint) and WM_PRINTCLIENT (the DC given) both paint with
// the control's painter, the font selected; TRUE when the message was one
// of them.
bool HandlePaint(HWND hwnd, UINT message, WPARAM wParam, void (*paint)(HWND hwnd, HDC dc));
// Whether the window and the windows it is in are all visible: what is
// drawn outside WM_PAINT is drawn only then.
bool IsShown(HWND hwnd);
// Draws with the painter at once, outside WM_PAINT.
void PaintNow(HWND hwnd, void (*paint)(HWND hwnd, HDC dc));

// The window's place on the screen (its parents' places added up).
POINT ScreenOrigin(HWND hwnd);

// The owner-draw record to the parent, with the control's kind and id.
void SendDrawItem(HWND hwnd, HDC dc, UINT type, UINT item, UINT action, UINT state, const RECT& r, ULONG_PTR data);
