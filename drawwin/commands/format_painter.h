// The format painter: an object that puts a handler node carrying itself in
// front of a drawing view's handler chain (and of its text editing window's),
// lets the current tool act on each click or drag first, and then pastes the
// formatting it captured when it started onto the new selection. Format
// Painter (1271) switches it on and off.
#pragma once

#include "core/component/com_object.h"
#include "drawwin/select/select_commands.h"
#include "drawwin/view/paste_format.h"
#include "shell/actions/handler_chain.h"

struct DrawingViewRecord;

constexpr DWORD kMsgFindFormatPainter = 2185;  // parameter: a PainterAnswer to fill
constexpr DWORD kMsgTextWindowOpened = 2188;   // parameter: the new text editing window
constexpr WORD kPainterOperandSize = 18;

struct IFmtTool;
// What the painter attached to a window answers: its interface (one
// reference, the asker's to release) and its node.
struct PainterAnswer {
    IFmtTool* painter;
    HandlerNode* node;
};

struct IFmtTool : IUnknown {
    STDMETHOD_(WORD, StartPainter)(DrawingViewRecord* view, DWORD oneShot) PURE;  // 3
    STDMETHOD_(WORD, StopPainter)(DrawingViewRecord* view) PURE;
    STDMETHOD_(WORD, AttachPainter)(HWND window) PURE;
    STDMETHOD_(WORD, DetachPainter)(HWND window) PURE;
    STDMETHOD_(WORD, KeepPainterOn)() PURE;
    STDMETHOD_(WORD, ApplyFormat)() PURE;  // 8
    STDMETHOD_(WORD, PainterFind)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, PainterPress)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, PainterDragStart)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, PainterRelease)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, PainterHover)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, PainterToolChange)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, PainterTextWindow)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;
    STDMETHOD_(WORD, PainterChangeNotice)(HandlerNode* node, MessageRecord* record, void* parameter) PURE;  // 16
    virtual CVCOMObject* OwnerObject() PURE;  // 17
};

class CFmtTool : public CVCOMObject, public CVInterface<IFmtTool> {
    PLX_FRAMEWORK_CLASS(CFmtTool)

public:
    CFmtTool();
    STDMETHODIMP_(WORD) StartPainter(DrawingViewRecord* view, DWORD oneShot) override;
    STDMETHODIMP_(WORD) StopPainter(DrawingViewRecord* view) override;
    STDMETHODIMP_(WORD) AttachPainter(HWND window) override;
    STDMETHODIMP_(WORD) DetachPainter(HWND window) override;
    STDMETHODIMP_(WORD) KeepPainterOn() override;
    STDMETHODIMP_(WORD) ApplyFormat() override;
    STDMETHODIMP_(WORD) PainterFind(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) PainterPress(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) PainterDragStart(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) PainterRelease(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) PainterHover(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) PainterToolChange(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) PainterTextWindow(HandlerNode* node, MessageRecord* record, void* parameter) override;
    STDMETHODIMP_(WORD) PainterChangeNotice(HandlerNode* node, MessageRecord* record, void* parameter) override;

    // Posts Format Painter to the view once, so that the painter ends
    // outside its own handlers.
    void EndPainter();
    const BYTE* CapturedFormat() const { return captured_; }
    bool OneShot() const { return oneShot_ != 0; }

private:
    BYTE captured_[kPasteFormatSize];
    DWORD oneShot_ = 1;
    HWND viewWindow_ = 0;
    DWORD applying_ = 0;
    DWORD endPosted_ = 0;
    DWORD pressed_ = 0;
};

// A new painter without an outer object, or null.
IFmtTool* CreateFormatPainter();
// The painter attached to the window, referenced, or null.
IFmtTool* FindFormatPainter(HWND window, HandlerNode** node = nullptr);
// Whether an operand from outside is Format Painter's: exactly its 18 bytes.
bool IsPainterOperandSound(const void* bytes, size_t size);
WORD FormatPainterCommand(ActionContext* context, void* parameter);

// Gives the drawing module's table its handler for 1271.
void JoinFormatPainter();
