// The text tool's new text: the record of the command that makes a shape
// from a rectangle (1181) with the document's default text style, the
// rectangle a text caret gives a new shape (twelve text heights wide, its
// baseline at the caret, placed by the paragraph's alignment, with the text
// block's margins around it), and the width below which a drag makes no
// shape but places the caret.
#pragma once

#include <cstddef>

#include "drawwin/view/view_coordinates.h"
#include "platform/types.h"

constexpr WORD kCmdNewShapeFromRect = 1181;
constexpr INT kMinTextDragPixels = 12;
constexpr double kCaretTextWidths = 12.0;

#pragma pack(push, 1)
struct NewTextRecord {
    WORD size;  // 41
    double left, top, right, bottom;  // page coordinates, top above bottom
    WORD style;
    WORD one1, one2;
    BYTE zero;
};
#pragma pack(pop)
static_assert(sizeof(NewTextRecord) == 41 && offsetof(NewTextRecord, style) == 34);

NewTextRecord MakeNewTextRecord(const PageRect& rect, WORD style);

// Text block margins: left, right, top, bottom (page lengths).
struct TextMargins {
    double left, right, top, bottom;
};
// Alignment 0 left (and any other value), 1 centre, 2 right; height: the
// text's height in the page's units.
PageRect TextRectAtCaret(double x, double y, double height, int alignment, const TextMargins& margins);

// A drag narrower than 12 device pixels places the text caret instead.
bool IsTextDragWideEnough(INT deviceLeft, INT deviceRight);

// The text caret's height in view pixels: the default text style's size
// (page length) times drawing scale over page scale as the device shows it,
// 24 pixels when the size or the scales cannot be read (not positive).
struct RenderContext;
constexpr INT kDefaultTextCaretHeight = 24;
INT TextCaretHeight(const RenderContext* ctx, double textSize, double drawingScale, double pageScale);
// Its top: three quarters of the caret stand above the baseline point.
INT TextCaretTop(INT baselineY, INT height);

// The text tool's own handlers of its map: hover (2071), click (2077-2078),
// drag start (2085-2087) and the end of a new-text drag (2165, the rubber
// band's drag record), installed by `InstallTextTool` with the tracker of
// the text selection drag.
struct HandlerNode;
struct MessageRecord;
struct DrawingViewRecord;
constexpr DWORD kMsgNewTextDragEnd = 2165;
constexpr WORD kNewTextDragBytes = 272;
WORD TextToolHover(HandlerNode* node, MessageRecord* record, void* parameter);
WORD TextToolClick(HandlerNode* node, MessageRecord* record, void* parameter);
WORD TextToolDrag(HandlerNode* node, MessageRecord* record, void* parameter);
WORD CreateTextFromRect(HandlerNode* node, MessageRecord* record, void* parameter);
void InstallTextTool();
