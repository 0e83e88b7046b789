// Selecting the shapes of a view's page that lie inside an area or under a
// point: Area Select (1210), Point Select (1211), the rubber band, clicks,
// the right button's press and the request to select what lies under a
// point. Both searches walk the page from the topmost shape down.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct DrawingViewRecord;

constexpr WORD kSelectRequestSize = 70;
constexpr DWORD kSelectReplace = 0, kSelectExtend = 1, kSelectPart = 2;

#pragma pack(push, 1)
struct SelectRequest {
    WORD length;
    WORD filterMode;  // 0 by the kind flags, 1 one layer
    SHORT layer;
    DWORD shapes, groups, guides;
    DWORD foreign[3];  // kind codes 8 and 9, 10 and 11, 12 to 15
    DWORD guidesHidden;
    DWORD mode;
    double left, top, right, bottom;  // page; a point request: x and y in the first two
};
#pragma pack(pop)
static_assert(sizeof(SelectRequest) == kSelectRequestSize);
static_assert(offsetof(SelectRequest, mode) == 34 && offsetof(SelectRequest, left) == 38);

// The defaults: every kind but guides by the view's guide display, mode 1
// while Shift is down.
void InitSelectRequest(DrawingViewRecord* view, SelectRequest* out);
// A request from outside holds its 70 bytes and a finite area.
bool IsSelectRequestSound(const void* bytes, size_t size);

// In filter mode 1 the shapes of the named layer are selected (none without a name).
ErrorCode AreaSelect(DrawingViewRecord* view, const SelectRequest& request, const char* layerName = nullptr);
// The rubber band's start and end points in window coordinates.
ErrorCode RubberBandSelect(DrawingViewRecord* view, POINT start, POINT end);
ErrorCode PointSelect(DrawingViewRecord* view, const SelectRequest& request);
// keys: the mouse message's key state (4 Shift, 8 Ctrl); the point in
// window coordinates. A failure leaves an empty selection.
ErrorCode ClickSelect(DrawingViewRecord* view, WORD keys, POINT point);
ErrorCode ContextClickSelect(DrawingViewRecord* view, WORD keys, POINT point);
// The selected (or newly selected) shape under the window point, 0xFFFF
// when none.
ErrorCode SelectAtPoint(DrawingViewRecord* view, INT x, INT y, WORD* shape);
