/*
 * Compares the corner or side that a handle moves with the one opposite, so the codes name where
 * the moved edge now lies, even after the box was dragged through itself or turned.
 */
#include "drawwin/tools/pointer/pin_alignment.h"

#include "drawwin/select/outline_entry.h"

namespace {

constexpr BYTE kLeft = 1, kCentre = 2, kRight = 3, kBottom = 4, kMiddle = 5, kTop = 6;

bool NearHorizontal(int s) { return s == 0 || s == 7 || s == 8 || s == 15; }
bool NearVertical(int s) { return s == 3 || s == 4 || s == 11 || s == 12; }

BYTE XCode(bool left) { return left ? kLeft : kRight; }
BYTE YCode(bool top) { return top ? kTop : kBottom; }

}  // namespace

PinAlignment SetPinAlignmentCodes(int handle, const PagePoint c[4], double startAngle) {
    const int s = AngleSector(startAngle);
    switch (handle) {
    case 0: return {XCode(c[2].x >= c[0].x), YCode(c[2].y >= c[0].y)};
    case 1: return {XCode(c[3].x >= c[1].x), YCode(c[3].y >= c[1].y)};
    case 2: return {XCode(c[2].x <= c[0].x), YCode(c[2].y <= c[0].y)};
    case 3: return {XCode(c[3].x <= c[1].x), YCode(c[3].y <= c[1].y)};
    // A side handle fixes one axis, and the other gets centre or middle while the shape lies near
    // an axis. With c0 at (10, 50), c1 at (90, 50) and sector 0, handle 4 gives left and middle,
    // {1, 5}.
    case 4:
        return {NearVertical(s) ? kCentre : XCode(c[1].x >= c[0].x),
                NearHorizontal(s) ? kMiddle : YCode(c[1].y >= c[0].y)};
    case 5:
        return {NearVertical(s) ? kCentre : XCode(c[1].x <= c[0].x),
                NearHorizontal(s) ? kMiddle : YCode(c[1].y <= c[0].y)};
    case 6:
        return {NearHorizontal(s) ? kCentre : XCode(c[1].x <= c[2].x),
                NearVertical(s) ? kMiddle : YCode(c[1].y <= c[2].y)};
    case 7:
        return {NearHorizontal(s) ? kCentre : XCode(c[1].x >= c[2].x),
                NearVertical(s) ? kMiddle : YCode(c[1].y >= c[2].y)};
    default: return {0, 0};
    }
}
