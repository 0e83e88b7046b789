// The point sinks through which flattened geometry reaches the renderer's
// poly-polyline buffers, a drawing window's drag outline and the live ink
// trail of a freehand stroke. Each converts device points with RoundToInt.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "geometry/segments/segment.h"
#include "platform/types.h"

// Device poly-polyline buffers: array blocks whose fixed part is a u16 count
// of the elements in use. Points {i32 x, i32 y} grow by 20, figure sizes
// (u32) by 5, within the store's own limits.
constexpr WORD kDevicePointBufferType = 220;
constexpr WORD kFigureCountBufferType = 221;
ErrorCode AppendDevicePoint(BlockRef* buffer, const POINT& p);
// n points at once, the block grown as n single appends would grow it, and
// failing as they would (*appended of them then in the buffer).
ErrorCode AppendDevicePoints(BlockRef* buffer, const POINT* p, WORD n, WORD* appended);
ErrorCode AppendFigureCount(BlockRef* buffer, DWORD count);
// The u16 count at the start of a buffer.
WORD BufferCount(BlockRef* buffer);

class CPolyPolylineSink : public CPointSink {
public:
    void SetBuffers(BlockRef* points, BlockRef* counts) {
        pointBuffer = points;
        countBuffer = counts;
        figurePoints = 0;
    }
    ErrorCode AddPoint(CGeomPoint p, double t) override;
    // The points appended in one step. While the sink
    // has no point buffer the first goes through AddPoint, where a sink that
    // makes its buffer when first written makes it.
    ErrorCode AddPoints(const CGeomPoint* p, const double* t, INT n, INT* added) override;
    ErrorCode BeginFigure() override {
        figurePoints = 0;
        return 0;
    }
    // Appends the figure's point count, also for 0 or 1 points.
    ErrorCode EndFigure() override;
    // Drops the figure's points from the end of the point buffer.
    ErrorCode CancelFigure() override;

    BlockRef* pointBuffer = nullptr;  // the caller's
    BlockRef* countBuffer = nullptr;  // the caller's
    WORD figurePoints = 0;            // added since BeginFigure
};

// 2 (the out pointer null) when memory is short.
ErrorCode CreatePolyPolylineSink(CPolyPolylineSink** out);
void AttachPolyPolylineBuffers(BlockRef* points, BlockRef* counts, CPolyPolylineSink* sink);

// A drawing window's drag outline, kept by the drawing windows.
struct DragOutline;
// What the sink needs of them, filled in at their start-up. With nothing
// registered there is no outline to add to, and every call fails.
struct DragOutlineServices {
    // One device point on the outline's current figure.
    ErrorCode (*AddOutlinePoint)(DragOutline* outline, INT x, INT y);
    // Closes the current figure: one of fewer than two points is emptied and
    // stays current, else a new empty figure begins.
    ErrorCode (*EndOutlineFigure)(DragOutline* outline);
};
void RegisterDragOutlineServices(const DragOutlineServices* services);

class COutlineSink : public CPointSink {
public:
    ErrorCode AddPoint(CGeomPoint p, double t) override;
    ErrorCode EndFigure() override;

    DragOutline* outline = nullptr;  // the owner's
};

// The device drawing of the ink trail, filled in by the platform's graphics
// at its start-up. With nothing registered nothing is drawn.
struct TrailDrawServices {
    BOOL (*Polyline)(HDC dc, const POINT* points, int count);
    int (*SetROP2)(HDC dc, int mode);  // the previous mode
};
void RegisterTrailDrawServices(const TrailDrawServices* services);
// The registered SetROP2, or 0 with nothing registered.
int TrailSetROP2(HDC dc, int mode);

// The live trail of a freehand stroke in two buffers: the current one
// collects the new trail, the other holds the previous trail, which is
// drawn once more (from its erase mark) to take it off an inverting device.
class CInkTrailSink : public CPointSink {
public:
    CInkTrailSink() = default;
    ~CInkTrailSink() override;
    CInkTrailSink(const CInkTrailSink&) = delete;
    CInkTrailSink& operator=(const CInkTrailSink&) = delete;

    // Stores the device context; both buffers forgotten, buffer 0 current.
    ErrorCode Init(HDC dc);
    // Grows the current buffer by 20 points when it is full.
    ErrorCode AddPoint(CGeomPoint p, double t) override;
    // The current buffer as one polyline, when it holds two points or more.
    ErrorCode DrawCurrent();
    // The other buffer becomes current; what it holds from its erase mark on
    // is drawn again, then it is emptied (its memory kept).
    ErrorCode SwapAndErasePrevious();
    // The points before the current buffer's last stay on the screen.
    void SetEraseMark();
    void ClearCurrent();

    struct Buffer {
        POINT* points = nullptr;
        INT count = 0;
        INT capacity = 0;
        INT eraseMark = 0;
    };
    Buffer buffers[2];
    INT current = 0;
    HDC dc = 0;
};
