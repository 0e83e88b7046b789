#include "textedit/text_tool.h"

#include <cstdlib>

#include "render/render_context.h"

NewTextRecord MakeNewTextRecord(const PageRect& rect, WORD style) {
    return {sizeof(NewTextRecord), rect.left, rect.top, rect.right, rect.bottom, style, 1, 1, 0};
}

PageRect TextRectAtCaret(double x, double y, double h, int alignment, const TextMargins& m) {
    const double w = kCaretTextWidths * h;
    PageRect r{};
    r.top = y + 0.75 * h + m.top;
    r.bottom = y - 0.25 * h - m.bottom;
    switch (alignment) {
    case 1:
        r.left = x - w / 2.0 - m.left;
        r.right = x + m.right + w / 2.0;
        break;
    case 2:
        r.left = x - m.left - w;
        r.right = x + m.right;
        break;
    default:
        r.left = x - m.left;
        r.right = x + m.right + w;
        break;
    }
    return r;
}

bool IsTextDragWideEnough(INT deviceLeft, INT deviceRight) {
    return std::abs(deviceRight - deviceLeft) >= kMinTextDragPixels;
}

INT TextCaretHeight(const RenderContext* ctx, double textSize, double drawingScale, double pageScale) {
    if (!ctx || !(textSize > 0) || !(drawingScale > 0) || !(pageScale > 0)) return kDefaultTextCaretHeight;
    // The view's y axis points down: the length goes in negated.
    INT pixels = 0;
    PageLengthToDeviceY(ctx, -(textSize * drawingScale / pageScale), &pixels);
    return pixels > 0 ? pixels : kDefaultTextCaretHeight;
}

INT TextCaretTop(INT baselineY, INT height) { return baselineY - 3 * height / 4; }
