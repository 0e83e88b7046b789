// Scrolling: a scrolling window knows a view's window, the rectangle of its
// content and how to move it; a scroll controller owns the view's two scroll
// bars, turns scroll-bar messages into moves of the content and keeps the
// bars' ranges in step with it. Both are abstract framework classes; the
// views derive their own.
#pragma once

#include "core/component/com_object.h"

constexpr IID IID_IScrollingWindow = FrameworkGuid(0x000D0400);
constexpr IID IID_IScrollController = FrameworkGuid(0x000D0401);

constexpr LONG kScrollLineSize = 24;

struct IScrollingWindow : IUnknown {
    STDMETHOD(SetScrollWindow)(HWND window) PURE;                                 // 3
    STDMETHOD(Reserved4)() PURE;                                                  // 4
    // The content's extent in client coordinates.
    STDMETHOD(GetContentRect)(RECT* out, const RECT* client) PURE;               // 5
    STDMETHOD(GetScrollWindow)(HWND* out) PURE;                                   // 6
    STDMETHOD(GetLineSize)(int bar, LONG* out, const RECT* client) PURE;          // 7
    STDMETHOD(GetPageSize)(int bar, LONG* out, const RECT* client) PURE;          // 8
    STDMETHOD(ScrollBy)(LONG dx, LONG dy, BOOL redraw) PURE;                      // 9
    virtual CVCOMObject* OwnerObject() PURE;                                      // 10
};

struct IScrollController : IUnknown {
    STDMETHOD(SetScrollTarget)(IScrollingWindow* target) PURE;                          // 3
    STDMETHOD(UpdateScrollBars)() PURE;                                                 // 4
    STDMETHOD(ScrollFromBarPosition)(int bar, int oldPosition, int newPosition, BOOL redraw) PURE;  // 5
    STDMETHOD(LineScroll)(int bar, BOOL backward) PURE;                                 // 6
    STDMETHOD(PageScroll)(int bar, BOOL backward) PURE;                                 // 7
    // WM_VSCROLL works the vertical bar, anything else the horizontal one.
    STDMETHOD(HandleScrollMessage)(UINT message, DWORD code) PURE;                      // 8
    virtual CVCOMObject* OwnerObject() PURE;                                            // 9
};

class ScrollingWindow : public CVCOMObject, public CVInterface<IScrollingWindow> {
    PLX_ABSTRACT_CLASS(ScrollingWindow)

public:
    STDMETHODIMP SetScrollWindow(HWND window) override;
    STDMETHODIMP Reserved4() override { return E_FAIL; }
    STDMETHODIMP GetContentRect(RECT* out, const RECT* client) override { return E_FAIL; }
    STDMETHODIMP GetScrollWindow(HWND* out) override { return E_FAIL; }
    // 24 pixels on either bar.
    STDMETHODIMP GetLineSize(int bar, LONG* out, const RECT* client) override;
    // Three quarters of the client width (bar 0) or height (bar 1).
    STDMETHODIMP GetPageSize(int bar, LONG* out, const RECT* client) override;
    STDMETHODIMP ScrollBy(LONG dx, LONG dy, BOOL redraw) override { return E_FAIL; }

protected:
    ScrollingWindow() = default;
    ~ScrollingWindow() = default;

    HWND window_ = 0;
};

class AbstractScrollController : public CVCOMObject, public CVInterface<IScrollController> {
    PLX_ABSTRACT_CLASS(AbstractScrollController)

public:
    // Main-table slot 16: moves the bar by the amount and the view by what
    // the bar accepted.
    virtual HRESULT ScrollBarBy(int bar, int amount);

    STDMETHODIMP SetScrollTarget(IScrollingWindow* target) override;
    STDMETHODIMP UpdateScrollBars() override;
    STDMETHODIMP ScrollFromBarPosition(int bar, int oldPosition, int newPosition, BOOL redraw) override;
    STDMETHODIMP LineScroll(int bar, BOOL backward) override;
    STDMETHODIMP PageScroll(int bar, BOOL backward) override;
    STDMETHODIMP HandleScrollMessage(UINT message, DWORD code) override;

protected:
    AbstractScrollController() = default;
    ~AbstractScrollController();
    HRESULT StepScroll(int bar, BOOL backward, bool page);

    IScrollingWindow* target_ = nullptr;  // held
    DWORD state_ = 0;                      // cleared when the target is set
};

// Scroll-bar operations (bar 0 horizontal, 1 vertical).
// The bar's page; 1 when the bar cannot tell.
UINT GetScrollPage(HWND window, int bar);
int SetScrollPage(HWND window, int bar, UINT page, BOOL redraw);
// Minimum, maximum (nMax - nPage) and page: 1. Without scroll information
// the range functions answer, page 0: 0.
int GetScrollRangeInfo(HWND window, int bar, int* minimum, int* maximum, UINT* page);
// With scroll information the bar takes nMin = minimum, nMax = maximum +
// page - 1 and the page: 1. Otherwise the plain range: 0.
int SetScrollRangeInfo(HWND window, int bar, int minimum, int maximum, UINT page, BOOL redraw);
