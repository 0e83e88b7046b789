/*
 * Receives points from geometry and passes them on as device points in three ways: into a pair of
 * growable blocks, to an outline service, or into an ink trail. The poly-polyline sink keeps
 * points in one block and a size per figure in the other, each led by a 16-bit count of the
 * entries used. The ink trail alternates between two buffers, drawing the current one and
 * redrawing the older one to erase it. The outline and drawing services are reached through tables
 * that must be registered first.
 */
#include "geometry/base/point_sinks.h"

#include <cstring>

#include "core/base/heap.h"
#include "core/base/service_tables.h"
#include "core/store/array_block.h"
#include "geometry/base/render_context.h"

namespace {

// Each reporting place adds its own offset to this base. AppendElements uses both line and line +
// 1, so its callers leave the number after theirs free.
constexpr SHORT kLine = 29000;
constexpr WORD kPointGrowth = 20;
constexpr WORD kCountGrowth = 5;

const DragOutlineServices* g_outline = nullptr;
const TrailDrawServices* g_draw = nullptr;

// The count is the first two bytes of the block and is separate from the number of slots, so
// lowering it drops elements without shrinking the block.
void SetBufferCount(BlockRef* buffer, WORD count) { std::memcpy(buffer->address, &count, 2); }

// Appends n elements of `size` bytes after the count, growing the block by
// whole steps of `growth` (as appending them one by one would); where room
// for all cannot be had they go one at a time as far as they fit, failing
// where a single append fails. *appended: how many went in.
ErrorCode AppendElements(BlockRef* buffer, const BYTE* elements, WORD size, WORD n, WORD growth, SHORT line,
                         WORD* appended) {
    *appended = 0;
    const WORD count = BufferCount(buffer);
    const DWORD room = GetElementCount(buffer);
    if (DWORD(count) + n > room) {
        // Rounds the shortage up to whole steps. With 18 used, 20 slots, n = 30 and growth 20, 28
        // are short, so 2 steps add 40 slots.
        const DWORD steps = (DWORD(count) + n - room + growth - 1) / growth;
        if (WORD e = InsertElementSlots(buffer, kAtEnd, static_cast<WORD>(steps * growth))) {
            if (n == 1) return ReportError(e, nullptr, line);
            // The recursive call has n = 1, so it goes no deeper. Each round reads the count
            // afresh, and a failure leaves *appended at the number already stored.
            for (WORD one; *appended < n; ++*appended)
                if (ErrorCode f = AppendElements(buffer, elements + *appended * size, size, 1, growth, line, &one))
                    return f;
            return 0;
        }
    }
    WORD e = WriteElements(buffer, elements, count, n);
    if (e) return ReportError(e, nullptr, static_cast<SHORT>(line + 1));
    // The count is raised only after the elements are written, so a failed write leaves the
    // buffer's contents as they were counted before.
    SetBufferCount(buffer, static_cast<WORD>(count + n));
    *appended = n;
    return 0;
}

ErrorCode AppendElement(BlockRef* buffer, const void* element, WORD size, WORD growth, SHORT line) {
    WORD appended;
    return AppendElements(buffer, static_cast<const BYTE*>(element), size, 1, growth, line, &appended);
}

POINT ToDevice(const CGeomPoint& p) { return POINT{RoundToInt(p.x), RoundToInt(p.y)}; }

// The points a sink hands over in one step at most.
constexpr INT kPointRun = 32;

void DrawPolyline(HDC dc, const POINT* points, INT count) {
    // Without a registered Polyline the trail is collected but nothing is drawn, and no error
    // results.
    if (g_draw && g_draw->Polyline) g_draw->Polyline(dc, points, count);
}

}  // namespace

WORD BufferCount(BlockRef* buffer) {
    WORD count;
    std::memcpy(&count, buffer->address, 2);
    return count;
}

ErrorCode AppendDevicePoint(BlockRef* buffer, const POINT& p) {
    return AppendElement(buffer, &p, sizeof p, kPointGrowth, kLine + 1);
}

ErrorCode AppendDevicePoints(BlockRef* buffer, const POINT* p, WORD n, WORD* appended) {
    return AppendElements(buffer, reinterpret_cast<const BYTE*>(p), sizeof *p, n, kPointGrowth, kLine + 1, appended);
}

ErrorCode AppendFigureCount(BlockRef* buffer, DWORD count) {
    return AppendElement(buffer, &count, sizeof count, kCountGrowth, kLine + 3);
}

// --- poly-polyline sink -----------------------------------------------------------

ErrorCode CPolyPolylineSink::AddPoint(CGeomPoint p, double) {
    ErrorCode e = AppendDevicePoint(pointBuffer, ToDevice(p));
    if (e) return e;
    ++figurePoints;
    return 0;
}

ErrorCode CPolyPolylineSink::AddPoints(const CGeomPoint* p, const double* t, INT n, INT* added) {
    *added = 0;
    // The run loop below needs a point buffer. Without one the first point goes through AddPoint,
    // and the buffer is then looked at again; if there is still none, the base class handles the
    // rest.
    if (n > 0 && !pointBuffer) {
        if (ErrorCode e = AddPoint(p[0], t[0])) return e;
        *added = 1;
        if (!pointBuffer) {
            INT more = 0;
            ErrorCode e = CPointSink::AddPoints(p + 1, t + 1, n - 1, &more);
            *added += more;
            return e;
        }
    }
    // Points are converted on the stack in runs of at most 32, so 70 go as 32, 32 and 6. Each pass
    // advances by what was really appended.
    for (INT at = *added; at < n;) {
        POINT d[kPointRun];
        const INT k = n - at < kPointRun ? n - at : kPointRun;
        for (INT i = 0; i < k; ++i) d[i] = ToDevice(p[at + i]);
        WORD appended = 0;
        const ErrorCode e = AppendDevicePoints(pointBuffer, d, static_cast<WORD>(k), &appended);
        // Updated before the error is returned, so that a CancelFigure after a partial run removes
        // exactly the points that went in.
        figurePoints = static_cast<WORD>(figurePoints + appended);
        at += appended;
        *added = at;
        if (e) return e;
    }
    return 0;
}

ErrorCode CPolyPolylineSink::EndFigure() { return AppendFigureCount(countBuffer, figurePoints); }

ErrorCode CPolyPolylineSink::CancelFigure() {
    // The open figure's points are the last in the buffer, so lowering the count drops them. This
    // must happen before EndFigure records their number, or the sizes would no longer match the
    // points.
    SetBufferCount(pointBuffer, static_cast<WORD>(BufferCount(pointBuffer) - figurePoints));
    figurePoints = 0;
    return 0;
}

ErrorCode CreatePolyPolylineSink(CPolyPolylineSink** out) {
    *out = new CPolyPolylineSink();
    return *out ? 0 : ReportError(kErrOutOfMemory, nullptr, kLine + 5);
}

void AttachPolyPolylineBuffers(BlockRef* points, BlockRef* counts, CPolyPolylineSink* sink) {
    sink->SetBuffers(points, counts);
}

// --- outline sink ----------------------------------------------------------------

void RegisterDragOutlineServices(const DragOutlineServices* services) { g_outline = services; }
PLEXA_SERVICE_TABLE(DragOutlineServices, g_outline);

ErrorCode COutlineSink::AddPoint(CGeomPoint p, double) {
    // Unlike the trail's drawing, a missing outline or service table is an error here, so points
    // are not lost silently.
    if (!outline || !g_outline) return ReportError(kErrGeomUnsupported, nullptr, kLine + 6);
    POINT d = ToDevice(p);
    ErrorCode e = g_outline->AddOutlinePoint(outline, d.x, d.y);
    return e ? ReportError(e, nullptr, kLine + 7) : 0;
}

ErrorCode COutlineSink::EndFigure() {
    if (!outline || !g_outline) return ReportError(kErrGeomUnsupported, nullptr, kLine + 8);
    ErrorCode e = g_outline->EndOutlineFigure(outline);
    return e ? ReportError(e, nullptr, kLine + 9) : 0;
}

// --- ink trail ---------------------------------------------------------------------

void RegisterTrailDrawServices(const TrailDrawServices* services) { g_draw = services; }
PLEXA_SERVICE_TABLE(TrailDrawServices, g_draw);

int TrailSetROP2(HDC dc, int mode) { return g_draw && g_draw->SetROP2 ? g_draw->SetROP2(dc, mode) : 0; }

CInkTrailSink::~CInkTrailSink() {
    MemDelete(buffers[0].points);
    MemDelete(buffers[1].points);
}

ErrorCode CInkTrailSink::Init(HDC context) {
    dc = context;
    // A trail started again gives its old buffers back rather than drop them.
    MemDelete(buffers[0].points);
    MemDelete(buffers[1].points);
    // Resetting the buffers clears the released pointers, which the destructor or another Init
    // would otherwise free a second time.
    buffers[0] = Buffer{};
    buffers[1] = Buffer{};
    current = 0;
    return 0;
}

ErrorCode CInkTrailSink::AddPoint(CGeomPoint p, double) {
    Buffer& b = buffers[current];
    if (b.count >= b.capacity) {
        INT grown = b.capacity + kPointGrowth;
        POINT* fresh = static_cast<POINT*>(MemNew(sizeof(POINT) * static_cast<size_t>(grown)));
        // On failure the old buffer is still in place, so the points collected so far remain
        // drawable.
        if (!fresh) return ReportError(kErrOutOfMemory, nullptr, kLine + 10);
        if (b.count) std::memcpy(fresh, b.points, sizeof(POINT) * static_cast<size_t>(b.count));
        MemDelete(b.points);
        b.points = fresh;
        b.capacity = grown;
    }
    b.points[b.count++] = ToDevice(p);
    return 0;
}

ErrorCode CInkTrailSink::DrawCurrent() {
    const Buffer& b = buffers[current];
    // A polyline needs two points, so a buffer with fewer draws nothing.
    if (b.count > 1) DrawPolyline(dc, b.points, b.count);
    return 0;
}

ErrorCode CInkTrailSink::SwapAndErasePrevious() {
    // After the flip, current is the older buffer: it is redrawn, emptied and then takes the next
    // points, while the one just filled waits for the next swap. No drawing mode is set here, so
    // the redraw erases only if the mode of dc makes a second drawing undo the first.
    current ^= 1;
    Buffer& b = buffers[current];
    // Only the part from the mark on is redrawn: with 8 points and a mark of 4, the four points
    // from index 4.
    if (b.count - b.eraseMark > 1) DrawPolyline(dc, b.points + b.eraseMark, b.count - b.eraseMark);
    b.count = 0;
    b.eraseMark = 0;
    return 0;
}

void CInkTrailSink::SetEraseMark() {
    Buffer& b = buffers[current];
    b.eraseMark = b.count - 1;
}

void CInkTrailSink::ClearCurrent() {
    // The storage and its capacity stay for reuse, and the other buffer is not touched.
    buffers[current].count = 0;
    buffers[current].eraseMark = 0;
}
