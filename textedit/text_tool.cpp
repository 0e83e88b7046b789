#include "textedit/text_tool.h"

#include <cstdlib>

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
