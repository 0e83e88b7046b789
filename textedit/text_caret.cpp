/*
 * Shows a system caret in a drawing view where new text will go, and makes the text shape at that
 * spot. The view record holds all the state: the page point, the device point, the height, and
 * separate flags for a caret that is wanted and one that exists. Placing stores the points and the
 * height before the caret is created, and the new shape later takes its position from the page
 * point.
 */
#include "textedit/text_caret.h"

#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/services/model_services.h"
#include "platform/user/input/caret.h"
#include "shell/commands/command_table.h"
#include "shell/windows/program_windows.h"
#include "textedit/text_edit_window.h"
#include "textlayout/text_source.h"

namespace {

constexpr SHORT kLine = 32200;
constexpr BYTE kOptionOpenNewText = 8;

BlockRef* StyleStore(const DrawingViewRecord* view) {
    const SheetModelServices* s = SheetModel();
    return view && s && s->StyleStoreOfStore ? s->StyleStoreOfStore(view->shownSheetRef) : nullptr;
}

// The default text's height in the page's units (0 when unknown).
double PageTextHeight(const DrawingViewRecord* view, double size) {
    // Written as negated comparisons so that NaN is refused along with zero and negative values.
    if (!(size > 0) || !(view->drawingScale > 0) || !(view->pageScale > 0)) return 0;
    return size * view->drawingScale / view->pageScale;
}

}  // namespace

bool ReadDefaultTextMetrics(const DrawingViewRecord* view, DefaultTextMetrics* out) {
    BlockRef* styles = StyleStore(view);
    if (!styles) return false;
    TextSource source;
    if (ReadShapeTextRows(styles, view->defaultTextStyle, &source) != 0 || source.chars.empty()) return false;
    out->size = source.chars[0].size.value;
    out->alignment = source.paras.empty() ? 0 : source.paras[0].align;
    const TextBlockFormatRow& f = source.format;
    out->margins = {f.leftMargin.value, f.rightMargin.value, f.topMargin.value, f.bottomMargin.value};
    // A false return can leave the fields already filled, so callers must go by the result.
    return out->size > 0;
}

void PlaceTextCaret(DrawingViewRecord* view, POINT device) {
    if (!view) return;
    view->caretShown = 1;
    PagePoint page{};
    DeviceToPagePoint(view, &device, &page);
    view->caretX = page.x, view->caretY = page.y;
    DefaultTextMetrics m;
    const double size = ReadDefaultTextMetrics(view, &m) ? m.size : 0;
    // A style that can't be read passes size 0 on; the caret is still placed.
    view->caretHeight = TextCaretHeight(&view->render, size, view->drawingScale, view->pageScale);
    view->caretDevice = {device.x, TextCaretTop(device.y, view->caretHeight)};
    ShowTextCaret(view);
}

// An existing caret is only moved. A new one is positioned before ShowCaret, as Windows creates it
// hidden, so it doesn't flash at an old place.
void ShowTextCaret(DrawingViewRecord* view) {
    const bool first = !view->caretCreated;
    if (first) CreateCaret(view->viewWindow, 0, view->caretWidth, view->caretHeight);
    UpdateCaretPos(view);
    if (first) ShowCaret(view->viewWindow);
    view->caretCreated = 1;
}

void DestroyTextCaret(DrawingViewRecord* view) {
    // Destroys only a caret this view has created, and leaves caretShown alone.
    if (view->caretCreated) DestroyCaret();
    view->caretCreated = 0;
}

void UpdateCaretPos(DrawingViewRecord* view) {
    POINT w{};
    DeviceToWindow(view, &view->caretDevice, &w);
    SetCaretPos(w.x, w.y);
}

void RemoveTextCaret(DrawingViewRecord* view) {
    if (!view) return;
    DestroyTextCaret(view);
    view->caretShown = 0;
}

void ReplaceTextCaret(DrawingViewRecord* view) {
    if (!view || !view->caretShown) return;
    const PagePoint at{view->caretX, view->caretY};
    // The old caret must go first: ShowTextCaret doesn't resize an existing one, so a changed
    // height would not show.
    RemoveTextCaret(view);
    POINT device{};
    PageToDevicePoint(view, &at, &device);
    PlaceTextCaret(view, device);
}

ErrorCode MakeNewTextShape(DrawingViewRecord* view, const PageRect& rect) {
    NewTextRecord r = MakeNewTextRecord(rect, view->defaultTextStyle);
    // Has to run first, since the text opened next is that of the selected shape.
    if (ErrorCode e = RunCommand(ActiveView(), kCmdNewShapeFromRect, &r)) return e;
    if (view->toolOptions & kOptionOpenNewText) return EditSelectedShapeText(view, nullptr);
    return 0;
}

ErrorCode NewTextAtCaret(DrawingViewRecord* view) {
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    DefaultTextMetrics m;
    if (!ReadDefaultTextMetrics(view, &m)) return ReportError(kErrNoElement, nullptr, kLine + __LINE__);
    const double h = PageTextHeight(view, m.size);
    // Stricter than PlaceTextCaret: without a usable height there is no rectangle to make.
    if (!(h > 0)) return ReportError(kErrNoElement, nullptr, kLine + __LINE__);
    return MakeNewTextShape(view, TextRectAtCaret(view->caretX, view->caretY, h, m.alignment, m.margins));
}
