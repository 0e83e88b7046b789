// Where a drawing view looks: the extent it shows, its centre, the page
// rectangle and the scrollable area, kept within the 32-bit device range.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "drawwin/view/view_coordinates.h"
#include "platform/types.h"

struct DrawingViewRecord;
struct RenderContext;

// The page's PageWidth and PageHeight (sheet id 0) or the shape's Width and
// Height, absolute, each at least 0.1.
ErrorCode GetViewExtent(BlockRef* sheetRef, WORD sheetId, double* width, double* height);
// The page vector the context's linear part maps to the device vector.
void PageVectorOfDevice(const RenderContext* ctx, double dx, double dy, double* x, double* y);
ErrorCode FitCentre(DrawingViewRecord* view, double width, double height, double* x, double* y);
void KeepPointCentre(DrawingViewRecord* view, const PagePoint* page, const POINT* device, PagePoint* centre);
ErrorCode SetViewCentre(DrawingViewRecord* view, double x, double y, bool invalidate);
void ClampViewCentre(DrawingViewRecord* view, const RECT* drawingArea, double* x, double* y);
void SetScrollExtent(DrawingViewRecord* view, double width, double height);
void ClampToDeviceRange(DrawingViewRecord* view, PageRect* rect);
void SetViewPageRect(DrawingViewRecord* view, const PageRect* tile, double width, double height);
