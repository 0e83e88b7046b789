// The in-place UI window interfaces an object activated in place asks its
// container window for border space through: IOleWindow and
// IOleInPlaceUIWindow.
#pragma once

#include "platform/com/unknown.h"
#include "platform/types.h"

using BORDERWIDTHS = RECT;  // left, top, right, bottom widths
using LPBORDERWIDTHS = BORDERWIDTHS*;
using LPCBORDERWIDTHS = const BORDERWIDTHS*;

constexpr HRESULT INPLACE_E_NOTOOLSPACE = PLEXA_HR(0x800401A1u);
constexpr HRESULT OLE_E_INVALIDRECT = PLEXA_HR(0x8004000Du);

constexpr IID IID_IOleWindow = {0x00000114, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IOleInPlaceUIWindow = {0x00000115, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct IOleInPlaceActiveObject;

struct IOleWindow : IUnknown {
    STDMETHOD(GetWindow)(HWND* window) PURE;
    STDMETHOD(ContextSensitiveHelp)(BOOL enterMode) PURE;
};

struct IOleInPlaceUIWindow : IOleWindow {
    STDMETHOD(GetBorder)(RECT* border) PURE;
    STDMETHOD(RequestBorderSpace)(LPCBORDERWIDTHS widths) PURE;
    STDMETHOD(SetBorderSpace)(LPCBORDERWIDTHS widths) PURE;
    STDMETHOD(SetActiveObject)(IOleInPlaceActiveObject* object, LPCOLESTR name) PURE;
};
