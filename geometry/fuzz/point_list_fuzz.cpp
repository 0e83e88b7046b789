// Feeds one input to the point-list request reader: the first byte picks the
// drawing command (spline, Bezier or polyline), the rest is the request
// record, read within its length. A request that reads is drawn with the
// command's builder (no shape model is registered, so no shape is made).
#include <cstdint>
#include <cstring>
#include <vector>

#include "geometry/editing/point_list_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1 || size > 1 << 16) return 0;
    static const WORD kCommands[] = {kCmdDrawSpline, kCmdDrawBezier, kCmdDrawPolyline};
    const WORD command = kCommands[data[0] % 3];
    // A copy of exactly the record's bytes, so that a read past them is caught.
    std::vector<BYTE> record(data + 1, data + size);
    PointListRequest request;
    if (ReadPointListRequest(record.data(), record.size(), &request) != 0) return 0;
    if (kPointListHeaderSize + kPointListPointSize * static_cast<size_t>(request.count) > record.size())
        __builtin_trap();
    DrawFromPoints(nullptr, command, request);
    return 0;
}
