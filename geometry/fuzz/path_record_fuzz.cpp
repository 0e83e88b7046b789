// Feeds one input to the path record reader, read within its length: what
// it reads is written back (the bytes written must read back to the same
// bytes), flattened into a sink that takes at most a device buffer's
// points, measured and reversed.
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/base/geom_context.h"
#include "geometry/shapes/geom_path.h"

namespace {

// Fails past the 65,535 points of a device buffer, as the real one does.
struct BoundedSink : CPointSink {
    ErrorCode AddPoint(CGeomPoint, double) override { return ++count > 0xFFFF ? 104 : 0; }
    ErrorCode BeginFigure() override {
        count = 0;
        return 0;
    }
    ErrorCode CancelFigure() override {
        count = 0;
        return 0;
    }
    unsigned count = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 1 << 20) return 0;
    IGeomPath* path = NewGeomPath();
    if (!path) return 0;
    if (path->ReadRecord(data, static_cast<DWORD>(size)) == S_OK || path->GetSegmentCount() > 0) {
        const INT n = path->GetRecordSize();
        if (n < 4 || static_cast<size_t>(n) > size) __builtin_trap();
        std::vector<BYTE> out(static_cast<size_t>(n));
        if (path->WriteRecord(out.data(), static_cast<DWORD>(out.size())) != S_OK) __builtin_trap();
        IGeomPath* again = NewGeomPath();
        if (again->ReadRecord(out.data(), static_cast<DWORD>(out.size())) != S_OK ||
            again->GetClosed() != path->GetClosed())
            __builtin_trap();
        std::vector<BYTE> second(out.size());
        again->WriteRecord(second.data(), static_cast<DWORD>(second.size()));
        if (second != out) __builtin_trap();
        again->Release();

        IGeomContext* context = NewGeomContext(0.01);
        if (context) {
            double x0 = DBL_MAX, x1 = -DBL_MAX, y0 = DBL_MAX, y1 = -DBL_MAX;
            path->AddPathBounds(context, &x0, &x1, &y0, &y1);
            BoundedSink sink;
            path->FlattenPath(context, &sink);
            if (context->GetTolerance() != 0.01) __builtin_trap();
            context->Release();
        }
        const double at[2] = {0.5, 0.5};
        double nearest[2], distance;
        path->NearestPointOnPath(at, nearest, &distance);
        path->ReversePath();
    }
    path->Release();
    return 0;
}
