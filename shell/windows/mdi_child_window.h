// The framework object of every MDI child frame: it takes the frame's size,
// activation and destruction, answers the in-place UI window interface for
// objects activated in place inside the view, and owns the frame's border
// manager.
#pragma once

#include "core/component/class_catalogue.h"
#include "core/component/com_pair.h"
#include "platform/com/inplace_ui_window.h"
#include "shell/tracking/border_manager.h"
#include "shell/actions/handler_chain.h"

constexpr CLSID CLSID_CVMDIChildWindow = FrameworkGuid(0x000D0500);
constexpr IID IID_VMDIChildWindow = FrameworkGuid(0x000D0541);
constexpr IID IID_VMDIChildWindowEvents = FrameworkGuid(0x000D0542);

struct VMDIChildWindow : IUnknown {
    STDMETHOD(GetWindow)(HWND* frame) PURE;  // the MDI child frame
    STDMETHOD(ReservedFail1)() PURE;
    STDMETHOD(ReservedFail2)() PURE;
    STDMETHOD(Create)(HWND view, WORD menuSet, DWORD extraStyle) PURE;
    STDMETHOD(ReservedOk1)() PURE;
    STDMETHOD(ReservedOk2)() PURE;
};

// The frame's messages, as its handler node hands them on.
struct VMDIChildWindowEvents : IUnknown {
    STDMETHOD_(WORD, OnSize)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, OnDestroy)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, OnMdiActivate)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, OnWindowPosChanging)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, OnGetBorderManager)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
};

class CVMDIChildWindow : public CVCOMPair,
                         public CVInterface<VMDIChildWindow>,
                         public CVInterface<VMDIChildWindowEvents>,
                         public CVInterface<IOleInPlaceUIWindow> {
    PLX_FRAMEWORK_CLASS(CVMDIChildWindow)

public:
    CVMDIChildWindow();
    ~CVMDIChildWindow();

    // VMDIChildWindow, and IOleWindow's GetWindow.
    STDMETHODIMP GetWindow(HWND* frame) override;
    STDMETHODIMP ReservedFail1() override { return E_FAIL; }
    STDMETHODIMP ReservedFail2() override { return E_FAIL; }
    STDMETHODIMP Create(HWND view, WORD menuSet, DWORD extraStyle) override;
    STDMETHODIMP ReservedOk1() override { return S_OK; }
    STDMETHODIMP ReservedOk2() override { return S_OK; }

    STDMETHODIMP_(WORD) OnSize(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) OnDestroy(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) OnMdiActivate(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) OnWindowPosChanging(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) OnGetBorderManager(HandlerNode* node, MessageRecord* record, void* parameter) override;

    STDMETHODIMP ContextSensitiveHelp(BOOL) override { return S_OK; }
    STDMETHODIMP GetBorder(RECT* border) override;
    STDMETHODIMP RequestBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetBorderSpace(LPCBORDERWIDTHS widths) override;
    STDMETHODIMP SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) override { return S_OK; }

    void OnLastExternalRelease() override;
    void OnFirstExternalRef() override {}

    BorderManager* Manager() { return manager_; }

private:
    // Windows 95 looks: the MDI client loses its sunken edge while this
    // frame is the active one and maximised. True when the style changed.
    bool AdjustMdiClientEdge();

    HWND frame_ = 0;
    HWND view_ = 0;
    WORD word_ = 5;
    BorderManager* manager_ = nullptr;
    MdiChildBorderSpace space_{};
    BorderUiWindow ui_{};
};

// Makes an MDI child frame for the view with its object (the frame's
// handler node keeps the object); 0 when it could not.
HWND CreateMdiChildWindowObject(HWND view, WORD menuSet, DWORD extraStyle);
// The border manager of a view's or an MDI child frame's window (2220); null without one.
BorderManager* GetBorderManagerOfWindow(HWND window);
void SetDockedShown(HWND window, bool shown);
void SetFloatingShown(HWND window, bool shown);
// Print preview shows the page alone: the stencils docked at and floating
// beside the view's frame hide while it is on (outside false) and show again.
void NotifyChildPreview(HWND view, bool outside);
void CloseBorderWindows(HWND window);
