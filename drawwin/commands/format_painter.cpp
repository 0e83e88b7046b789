/*
 * Copies the format of the selection and paints it onto whatever later clicks select. StartPainter
 * captures the format in a Paste Format operand and puts a handler node in front of the drawing
 * window and any open text edit window. The mouse handlers let the tool below act first, so a
 * release finds the new selection ready for ApplyFormat. The painter ends by posting its own
 * command, which finds the running painter through a message and stops it; foreign changes and a
 * change of tool end it as well.
 */
#include "drawwin/commands/format_painter.h"

#include <cstring>

#include "core/component/class_catalogue.h"
#include "drawwin/commands/action_page.h"
#include "drawwin/tools/tool_hit.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"
#include "shell/commands/style_setting_record.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "ui/program_cursors.h"

namespace {

constexpr CLSID CLSID_CFmtTool = FrameworkGuid(0x000D0301);
constexpr IID IID_IFmtTool = FrameworkGuid(0x000D0302);
constexpr WORD kErrNoView = 0x2070;
constexpr WORD kErrNoPainterNode = 2;
constexpr DWORD kMsgPress = 2072, kMsgRelease = 2070, kMsgReleaseLast = 2078, kMsgReleaseFirstOther = 2077;
constexpr DWORD kMsgHover = 2071, kMsgDragStartFirst = 2085, kMsgDragStartLast = 2087;
constexpr DWORD kMsgNoticeFirst = 2095, kMsgNoticeLast = 2130;
// Offset 14 is not a multiple of 4, so the DWORD there is read with memcpy.
constexpr DWORD kOffsetKeepOn = 14;
// Hit kinds after which a release paints nothing: zoom and pan gestures,
// the selection's handles, rotation and crop.
constexpr WORD kNoPaintHits[] = {121, 122, 101, 102, 103, 104, 105};
// The painter's cursors: over an empty place, over text being edited, over a shape.
constexpr WORD kCursorPainter = 10044, kCursorOverText = 10045, kCursorOverShape = 10046;

// Each map entry calls the slot of the node's painter.
template <WORD (IFmtTool::*Slot)(HandlerNode*, MessageRecord*, void*)>
WORD CallSlot(IUnknown* object, HandlerNode* node, MessageRecord* record, void* parameter) {
    // The cast holds only because AttachPainter gives the node its object as an IFmtTool pointer;
    // a pointer to another base would call the wrong slots.
    return (static_cast<IFmtTool*>(object)->*Slot)(node, record, parameter);
}

const MessageMapEntry kPainterMap[] = {
    MapObject(kMsgFindFormatPainter, kMsgFindFormatPainter, &CallSlot<&IFmtTool::PainterFind>),
    MapObject(kMsgPress, kMsgPress, &CallSlot<&IFmtTool::PainterPress>),
    MapObject(kMsgDragStartFirst, kMsgDragStartLast, &CallSlot<&IFmtTool::PainterDragStart>),
    MapObject(kMsgRelease, kMsgRelease, &CallSlot<&IFmtTool::PainterRelease>),
    MapObject(kMsgReleaseFirstOther, kMsgReleaseLast, &CallSlot<&IFmtTool::PainterRelease>),
    MapObject(kMsgHover, kMsgHover, &CallSlot<&IFmtTool::PainterHover>),
    MapObject(kMsgToolLeaving, kMsgToolLeaving, &CallSlot<&IFmtTool::PainterToolChange>),
    MapObject(kMsgTextWindowOpened, kMsgTextWindowOpened, &CallSlot<&IFmtTool::PainterTextWindow>),
    MapObject(kMsgNoticeFirst, kMsgNoticeLast, &CallSlot<&IFmtTool::PainterChangeNotice>),
    MapEnd(),
};

// The operand is a plain byte buffer, so its head is copied in and out instead of being accessed
// through a cast pointer.
PasteFormatHead Head(const BYTE* record) {
    PasteFormatHead h;
    std::memcpy(&h, record, sizeof h);
    return h;
}
void PutHead(BYTE* record, const PasteFormatHead& h) { std::memcpy(record, &h, sizeof h); }

// The Set Style part follows the head; its last byte says whether the
// style's own fill and line go with it.
BYTE* StyleLastByte(BYTE* record) { return record + sizeof(PasteFormatHead) + kStyleApplySize - 1; }

const SelectionHeader* SelectionOf(DrawingViewRecord* view) {
    return view ? SelectionHeaderOf(view->selectionRef) : nullptr;
}
bool HasTextItem(const SelectionHeader* h) { return h && h->kind14 != 0; }
// Groups count only if at least one is not opened: two groups, both opened, and nothing else
// selected give false.
bool SomethingToFormat(const SelectionHeader* h) {
    return h && (h->shapes || h->foreign || h->groups != h->openedGroups);
}

// The bit also keeps the command enabled while nothing is selected, so that a running painter can
// be switched off.
void SetPainterBit(DrawingViewRecord* view, bool on) {
    if (!view) return;
    view->toolMode = static_cast<WORD>(on ? view->toolMode | kToolFormatPainterBit : view->toolMode & ~kToolFormatPainterBit);
}

}  // namespace

PLX_DEFINE_CLASS(CFmtTool, CVCOMObject, CLSID_CFmtTool, IID_IFmtTool, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(CFmtTool)
PLX_INTERFACE(0x104, IID_IFmtTool, CVInterface<IFmtTool>)
PLX_INTERFACE_MAP_END()

CFmtTool::CFmtTool() {
    // StartPainter rewrites only the head before it runs phase 7, so the style part set here is
    // what that phase receives.
    std::memset(captured_, 0, sizeof captured_);
    // An empty Set Style part: its three entries apply nothing (style 0xFFFF).
    StyleSettingRecord style{};
    style.size = sizeof style;
    style.lineStyle = style.fillStyle = style.textStyle = 0xFFFF;
    style.applyOption = 1;
    std::memcpy(captured_ + sizeof(PasteFormatHead), &style, sizeof style);
}

// The capture comes before the nodes are attached, and the painter bit is set only once everything
// has worked. A failure at any step goes through StopPainter, which copes with windows that have
// no painter node yet. A nonzero oneShot ends the painter after its first application.
STDMETHODIMP_(WORD) CFmtTool::StartPainter(DrawingViewRecord* view, DWORD oneShot) {
    if (!view) return kErrNoView;
    viewWindow_ = view->viewWindow;
    oneShot_ = oneShot;
    CommandProperties props{};
    ActionContext context{};
    WORD e = BeginAction(kCmdPasteFormat, kSourceProgram, 0, nullptr, nullptr, 0, viewWindow_, nullptr, &props, &context);
    if (!e) {
        // A text item in the selection leaves fill and line out of the capture (0, 0); otherwise
        // both are asked for (1, 1).
        const bool text = HasTextItem(SelectionOf(view));
        PasteFormatHead h{kPasteFormatSize, 1, 1, text ? 0u : 1u, text ? 0u : 1u};
        PutHead(captured_, h);
        e = RunActionPhase7(&props, &context, captured_, nullptr);
    }
    if (!e) e = AttachPainter(viewWindow_);
    if (!e && view->textEditWindow) e = AttachPainter(view->textEditWindow);
    if (e) {
        StopPainter(view);
        return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    }
    SetPainterBit(view, true);
    const SelectionHeader* s = SelectionOf(view);
    // With several items selected the format is applied at once, without waiting for a click, and
    // a one-shot painter is then already finished. A single selected shape only serves as the
    // source.
    if (s && (s->shapes > 1 || s->topItems >= 2)) ApplyFormat();
    return 0;
}

STDMETHODIMP_(WORD) CFmtTool::StopPainter(DrawingViewRecord* view) {
    if (!view) return 0;
    DetachPainter(view->viewWindow);
    if (view->textEditWindow) DetachPainter(view->textEditWindow);
    SetPainterBit(view, false);
    RefreshBarsAtIdle();
    return 0;
}

// A pushed node stays in the window's chain until DetachPainter removes and frees it; one that
// could not be pushed is freed here.
STDMETHODIMP_(WORD) CFmtTool::AttachPainter(HWND window) {
    HandlerNode* node = CreateObjectHandlerNode(sizeof(HandlerNode), static_cast<IFmtTool*>(this), kPainterMap);
    if (node && PushHandlerNode(window, node)) return 0;
    if (node) FreeHandlerNode(node);
    return kErrNoPainterNode;
}

// The window itself is asked for the painter, and PainterFind answers with the node that belongs
// to that window. Its answer carries a reference, which holds the painter while the node is freed
// and is given back last. A window without a painter is no error.
STDMETHODIMP_(WORD) CFmtTool::DetachPainter(HWND window) {
    PainterAnswer answer{};
    const WORD e = SendObjectMessage(window, kMsgFindFormatPainter, &answer);
    if (e) return ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    if (!answer.painter) return 0;
    RemoveHandlerNode(window, answer.node);
    FreeHandlerNode(answer.node);
    answer.painter->Release();
    return 0;
}

STDMETHODIMP_(WORD) CFmtTool::KeepPainterOn() {
    oneShot_ = 0;
    return 0;
}

// An empty selection returns 0 and leaves even a one-shot painter on, so a click on an empty place
// costs nothing. Any error from the command ends the painter, also one that was to stay on.
STDMETHODIMP_(WORD) CFmtTool::ApplyFormat() {
    DrawingViewRecord* view = IsDrawingViewWindow(viewWindow_) ? GetDrawingView(viewWindow_) : nullptr;
    const SelectionHeader* s = SelectionOf(view);
    if (!SomethingToFormat(s)) return 0;  // the painter stays on
    const PasteFormatHead kept = Head(captured_);
    PasteFormatHead h = kept;
    const bool text = HasTextItem(s);
    // Text takes no fill or line, but only for this run: a captured 1, 1 becomes 0, 0 and is put
    // back afterwards, so the next shape still gets both. The style byte needs no restoring
    // because each run sets it anew.
    if (text) h.hasFill = h.hasLine = 0;
    *StyleLastByte(captured_) = text ? 0 : 1;
    PutHead(captured_, h);
    // Raised around the command so that PainterChangeNotice does not take the painter's own
    // changes for foreign ones.
    applying_ = 1;
    const WORD e = RunCommandUnreported(viewWindow_, kCmdPasteFormat, captured_);
    applying_ = 0;
    if (e) ReportError(e, nullptr, static_cast<SHORT>(__LINE__));
    PutHead(captured_, kept);
    if (e || oneShot_) EndPainter();
    return e;
}

// Posted, not called, because the callers may still be inside a handler whose node StopPainter
// would free. It must be posted only once: the command is a toggle, and a second one would find no
// painter and start a new one.
void CFmtTool::EndPainter() {
    if (endPosted_) return;
    endPosted_ = 1;
    PostMessageA(viewWindow_, WM_COMMAND, kCmdFormatPainter, 0);
}

// The reference added here belongs to the asker, who must release it. The message is not passed
// on, so the first painter in the chain answers.
STDMETHODIMP_(WORD) CFmtTool::PainterFind(HandlerNode* node, MessageRecord*, void* parameter) {
    if (auto* answer = static_cast<PainterAnswer*>(parameter)) {
        static_cast<IFmtTool*>(this)->AddRef();
        answer->painter = this;
        answer->node = node;
    }
    return 0;
}

STDMETHODIMP_(WORD) CFmtTool::PainterPress(HandlerNode* node, MessageRecord* record, void* parameter) {
    const WORD e = PassToNextHandler(node, record, parameter);
    // A release paints only after a press seen here, so letting go of a button that was already
    // down when the painter started does nothing.
    pressed_ = 1;
    return e;
}

// Messages travel from the front of the chain backwards, and PainterRelease has to wrap the drag's
// own release to paint after it.
STDMETHODIMP_(WORD) CFmtTool::PainterDragStart(HandlerNode* node, MessageRecord* record, void* parameter) {
    const WORD e = PassToNextHandler(node, record, parameter);
    // The drag put its tracking node in front: the painter goes ahead of it again.
    if (GetHandlerChain(record->target) != node && RemoveHandlerNode(record->target, node))
        PushHandlerNode(record->target, node);
    return e;
}

STDMETHODIMP_(WORD) CFmtTool::PainterRelease(HandlerNode* node, MessageRecord* record, void* parameter) {
    DrawingViewRecord* view = IsDrawingViewWindow(viewWindow_) ? GetDrawingView(viewWindow_) : nullptr;
    // Read before the release is passed on, since the tool may change the hit while handling it. A
    // hit of 103, for example, lets the tool finish but paints nothing, and the painter stays on.
    const WORD hit = view ? view->hitKind : 0;
    WORD e = PassToNextHandler(node, record, parameter);
    bool paints = e == 0 && pressed_;
    for (WORD k : kNoPaintHits) paints = paints && hit != k;
    pressed_ = 0;
    if (paints) e = ApplyFormat();
    return e;
}

STDMETHODIMP_(WORD) CFmtTool::PainterHover(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!record->windowObject) return PassToNextHandler(node, record, parameter);
    // Over the text edit the cursor is set here and the message goes no further.
    if (GetWindowKind(record->target) == kWindowKindTextEdit) {
        SetProgramCursor(kCursorOverText);
        return 0;
    }
    // The tool below decides its hit (and shows its own cursor) first.
    const WORD e = PassToNextHandler(node, record, parameter);
    if (e) return e;
    DrawingViewRecord* view = GetDrawingView(record->target);
    const auto* track = static_cast<const MouseTrackState*>(parameter);
    if (!view || !track) return 0;
    // The hit again without setting the cursor: over a shape, an empty place
    // or text the painter's own cursor, over a handle the tool's.
    const WORD kept = view->hitKind;
    WORD cursor = UpdateToolHit(view, POINT{track->x, track->y}, false, kept, kCursorPainter, false, track->keys);
    // Put back so that PainterRelease judges the tool's own hit, not the result of this second
    // test.
    view->hitKind = kept;
    // An arrow becomes the over-shape cursor. Any cursor outside the painter's three is left as
    // the tool below set it.
    if (cursor == kCursorArrow) cursor = kCursorOverShape;
    if (cursor == kCursorPainter || cursor == kCursorOverText || cursor == kCursorOverShape) SetProgramCursor(cursor);
    return 0;
}

STDMETHODIMP_(WORD) CFmtTool::PainterToolChange(HandlerNode*, MessageRecord* record, void*) {
    // The window object is the view's document window part.
    DrawingViewRecord* view = record->windowObject ? GetDrawingView(record->target) : nullptr;
    if (!view) return ReportError(kErrNoView, nullptr, static_cast<SHORT>(__LINE__));
    // StopPainter frees the node this handler was called through, so nothing may be passed on with
    // it afterwards.
    return StopPainter(view);
}

// The parameter is the new text window's handle. It needs a node of its own, as the one on the
// drawing window does not cover it.
STDMETHODIMP_(WORD) CFmtTool::PainterTextWindow(HandlerNode*, MessageRecord*, void* parameter) {
    if (IsDrawingViewWindow(viewWindow_) && GetDrawingView(viewWindow_))
        AttachPainter(static_cast<HWND>(reinterpret_cast<uintptr_t>(parameter)));
    return 0;
}

STDMETHODIMP_(WORD) CFmtTool::PainterChangeNotice(HandlerNode* node, MessageRecord* record, void* parameter) {
    // A change the painter did not make itself ends it, once.
    if (!applying_) {
        // EndPainter only posts, so the node is still valid for passing the notice on below.
        // Raising applying_ lets further notices straight through.
        EndPainter();
        applying_ = 1;
    }
    return PassToNextHandler(node, record, parameter);
}

// The caller owns the returned reference; null means the object could not be created.
IFmtTool* CreateFormatPainter() {
    CVCOMObject* object = CFmtTool::Create(nullptr);
    return object ? static_cast<IFmtTool*>(static_cast<CFmtTool*>(object)) : nullptr;
}

// A painter returned here carries a reference that the caller must release. Null means that none
// is running in the window or that the message failed.
IFmtTool* FindFormatPainter(HWND window, HandlerNode** node) {
    PainterAnswer answer{};
    if (SendObjectMessage(window, kMsgFindFormatPainter, &answer) != 0) return nullptr;
    if (node) *node = answer.node;
    return answer.painter;
}

bool IsPainterOperandSound(const void* bytes, size_t size) {
    if (!bytes || size != kPainterOperandSize) return false;
    WORD length;
    std::memcpy(&length, bytes, sizeof length);
    return length == kPainterOperandSize;
}

// Without a running painter the command starts a one-shot one, whatever the operand says. With one
// running, a nonzero keep-on value makes it stay after painting; zero or no operand, as EndPainter
// posts it, stops it.
WORD FormatPainterCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, static_cast<SHORT>(__LINE__));
    DrawingViewRecord* view = ActionDrawingView(context);
    switch (context->phase) {
    case kPhaseEnable: {
        const SelectionHeader* s = SelectionOf(view);
        SetCommandEnabled(parameter, view && (SomethingToFormat(s) || (view->toolMode & kToolFormatPainterBit)));
        return 0;
    }
    case kPhaseDescribe: DescribeCommand(parameter, kPainterOperandSize, 2, 1 | 8); return 0;
    case kPhaseDo: break;
    default: return 0;
    }
    if (!view) return ReportError(kErrNoView, nullptr, static_cast<SHORT>(__LINE__));
    if (parameter && !IsPainterOperandSound(parameter, kPainterOperandSize))
        return ReportError(kErrDamagedOperand, nullptr, static_cast<SHORT>(__LINE__));
    IFmtTool* painter = FindFormatPainter(view->viewWindow);
    if (!painter) {
        IFmtTool* made = CreateFormatPainter();
        if (!made) return ReportError(kErrNoPainterNode, nullptr, static_cast<SHORT>(__LINE__));
        const WORD e = made->StartPainter(view, 1);
        // The creating reference is dropped once the start is done; later commands reach the
        // painter through FindFormatPainter.
        made->Release();
        return e;
    }
    DWORD keepOn = 0;
    if (parameter) std::memcpy(&keepOn, static_cast<const BYTE*>(parameter) + kOffsetKeepOn, sizeof keepOn);
    const WORD e = keepOn ? painter->KeepPainterOn() : painter->StopPainter(view);
    painter->Release();
    return e;
}

void JoinFormatPainter() { JoinDrawingCommand(kCmdFormatPainter, &FormatPainterCommand); }
