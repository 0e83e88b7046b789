// Feeds one input to the readers of the row-by-row geometry commands' records:
// the first byte picks Add Segment, Edit Segment or Add Vertex, the rest is
// the record, read within its length. An Add Segment record that reads has
// its spline's path record loaded again within the bounds the reader gave.
#include <cstdint>
#include <vector>

#include "geometry/editing/edit_segment.h"
#include "geometry/editing/segment_commands.h"
#include "geometry/shapes/geom_path.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    // A copy of exactly the record's bytes, so that a read past them is caught.
    std::vector<BYTE> record(data + 1, data + size);
    switch (data[0] % 3) {
        case 0: {
            AddSegmentRecord r;
            if (ReadAddSegmentRecord(record.data(), record.size(), &r) != 0) return 0;
            if (r.path) {
                if (r.path < record.data() || r.path + r.pathLength > record.data() + record.size()) __builtin_trap();
                IGeomPath* path = NewGeomPath();
                if (path && FAILED(path->ReadRecord(r.path, r.pathLength))) __builtin_trap();
                if (path) path->Release();
            }
            break;
        }
        case 1: {
            EditSegmentRecord r;
            if (ReadEditSegmentRecord(record.data(), record.size(), &r) == 0 && record.size() < kEditSegmentRecordSize)
                __builtin_trap();
            break;
        }
        default: {
            // Add Vertex without a command layer: refused whatever the record.
            if (AddVertexCommand(nullptr, record.data()) == 0) __builtin_trap();
            break;
        }
    }
    return 0;
}
