// Feeds one input to the readers of stored geometry: as a point array and
// as a run of segment records (lines and curves), each read within the
// bytes left; what is read is written back and read again, which must give
// the same bytes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/base/point_array.h"
#include "geometry/segments/segment.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ErrorCode e;
    const BYTE* p = data;
    CPointArray points(&p, size, &e);
    if (e == 0) {
        std::vector<BYTE> out(points.StreamSize());
        BYTE* w = out.data();
        points.Write(&w);
        if (std::memcmp(out.data(), data, out.size()) != 0) __builtin_trap();
    }

    p = data;
    size_t left = size;
    while (left > 0) {
        CSegment* s = nullptr;
        const BYTE* start = p;
        if (CreateSegmentFromRecord(&p, left, &s) != 0) break;
        size_t used = static_cast<size_t>(p - start);
        if (used == 0 || used > left) __builtin_trap();
        std::vector<BYTE> out(s->WriteSize());
        BYTE* w = out.data();
        if (s->Write(&w) == 0) {
            if (out.size() != used) __builtin_trap();
            // A reader may normalise (curve knots within 1e-9 become equal):
            // what it wrote must then read back to the same bytes.
            const BYTE* q = out.data();
            CSegment* again = nullptr;
            if (CreateSegmentFromRecord(&q, out.size(), &again) != 0) __builtin_trap();
            std::vector<BYTE> second(again->WriteSize());
            BYTE* w2 = second.data();
            again->Write(&w2);
            if (second != out) __builtin_trap();
            delete again;
        }
        double t = s->t0;
        s->NormalizeParam(&t);
        delete s;
        left -= used;
    }
    return 0;
}
