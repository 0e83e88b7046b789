// The three coordinate spaces of a drawing view and the conversions between
// them: window points (client pixels), centred device points (window points
// less the view's device origin) and page points (inches, y up). A page
// coordinate of plus or minus the largest double stands for an unbounded
// side; conversions to the device read it as 0 and unions skip it.
#pragma once

#include <cfloat>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DrawingViewRecord;
struct RenderContext;

// Left, top, right, bottom; top above bottom.
struct PageRect {
    double left, top, right, bottom;
};
struct PagePoint {
    double x, y;
};

constexpr double kUnboundedCoord = DBL_MAX;
// An empty window rectangle for accumulating: the first union makes it proper.
constexpr RECT kInvertedRect = {2147483647, 2147483647, -2147483647 - 1, -2147483647 - 1};
// An empty page rectangle for accumulating (left and bottom the largest double).
constexpr PageRect kInvertedPageRect = {DBL_MAX, -DBL_MAX, -DBL_MAX, DBL_MAX};

inline bool IsUnboundedCoord(double v) { return v == DBL_MAX || v == -DBL_MAX; }

void WindowToDevice(const DrawingViewRecord* view, const POINT* in, POINT* out);
void DeviceToWindow(const DrawingViewRecord* view, const POINT* in, POINT* out);
void WindowToPage(const DrawingViewRecord* view, const POINT* in, PagePoint* out);
void DeviceToPagePoint(const DrawingViewRecord* view, const POINT* in, PagePoint* out);
void PageToWindow(const DrawingViewRecord* view, const PagePoint* in, POINT* out);
void PageToDevicePoint(const DrawingViewRecord* view, const PagePoint* in, POINT* out);
void WindowRectToDevice(const DrawingViewRecord* view, const RECT* in, RECT* out);
void DeviceRectToWindow(const DrawingViewRecord* view, const RECT* in, RECT* out);
void WindowRectToPage(const DrawingViewRecord* view, const RECT* in, PageRect* out);
void DeviceRectToPage(const DrawingViewRecord* view, const RECT* in, PageRect* out);
void PageRectToWindow(const DrawingViewRecord* view, const PageRect* in, RECT* out);
void PageRectToDevice(const DrawingViewRecord* view, const PageRect* in, RECT* out);

// The client rectangle without the rulers, in any of the three spaces (each out may be null).
void GetDrawingArea(const DrawingViewRecord* view, RECT* window, RECT* device, PageRect* page);

// The page rectangle reaching 2 device pixels to each side of the point: the tools' hit square.
void DevicePointToPageSquare(const RenderContext* ctx, const POINT* point, PageRect* out);
bool PointInPageRect(double x, double y, const PageRect* rect);
// Widens b by a; unbounded coordinates are skipped.
void UnionPageRect(const PageRect* a, PageRect* b);
void UnionPoints(int count, const PagePoint* points, PageRect* rect);
// Gives unbounded sides a value: the other side's, or twice the view extent.
void BoundInfiniteRect(BlockRef* sheetRef, WORD sheetId, PageRect* rect);

// The coordinate rounded to as few digits as its pixel column warrants.
double RoundToScreenX(const DrawingViewRecord* view, double x);
double RoundToScreenY(const DrawingViewRecord* view, double y);

// Lengths in the drawing unit into status panes 3 and 5.
void ShowLengthReadout(BYTE unit, bool showFirst, bool showSecond, double first, double second);
