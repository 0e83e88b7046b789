// The rubber-band tracker: the plain rectangle of an area drag (area
// selection, zoom to an area), drawn with the not-xor pen on the view
// window's device context so that drawing it twice erases it.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DrawingViewRecord;

// The tracker's state; it holds the device context between begin and end.
struct RubberBand {
    HDC dc;
    POINT press;    // window coordinates
    POINT current;  // where the rectangle was last drawn to
};

// 2051: takes the context and draws from the press point to the point.
ErrorCode RubberBandBegin(RubberBand* band, DrawingViewRecord* view, POINT press, POINT point);
// 2052: erases the old rectangle and draws the new one.
ErrorCode RubberBandMove(RubberBand* band, DrawingViewRecord* view, POINT point);
// 2055: erases the rectangle outside the device rectangle about to scroll.
ErrorCode RubberBandScroll(RubberBand* band, DrawingViewRecord* view, const RECT* scrolled);
// 2059: draws the rectangle again within the window rectangle painted afresh.
ErrorCode RubberBandPainted(RubberBand* band, DrawingViewRecord* view, const RECT* painted);
// 2056: erases the rectangle and releases the context.
ErrorCode RubberBandEnd(RubberBand* band, DrawingViewRecord* view);
