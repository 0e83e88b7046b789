// Arbitrary bytes cut into element records, handed to the element stream
// between its start and its end as a filter would, against a drawing that
// records its calls. Input: two bytes choosing the buffer sizes, then
// records, each behind a u16 of its size. Every handler reads within its
// record, every reply within the reply buffer.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "addons/flowconv/elements/element_state.h"
#include "addons/flowconv/elements/tests/recording_drawing.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    element_test::RecordingDrawing drawing;
    drawing.fonts = {{"Arial", 1, 0, 0x22}, {"Times New Roman", 2, 0, 0x12}};
    if (CreateElementState(&drawing, nullptr) != 0) return 0;
    ElementState& s = *ActiveElementState();
    const ElementStreamStart start{static_cast<uint32_t>(data[0]) * 16, static_cast<uint32_t>(data[1]) * 64};
    if (StartElementStream(s, reinterpret_cast<const BYTE*>(&start), sizeof start) != 0) std::abort();
    size_t at = 2;
    std::vector<BYTE> reply(4096);
    while (at + 2 <= size) {
        const size_t n = std::min<size_t>(data[at] | (data[at + 1] << 8), size - at - 2);
        at += 2;
        // Each record in a block of its own, so that a read past it is seen.
        std::vector<BYTE> record(data + at, data + at + n);
        at += n;
        HandleElement(s, record.data(), record.size());
        if (s.pending > s.replyCapacity) std::abort();
        ReadElementReply(s, reply.data(), reply.size());
        if (drawing.calls.size() > 4096) drawing.calls.clear();
    }
    EndElementStream(s);
    if (s.state != kElementsAtRest) std::abort();
    FreeElementState();
    return 0;
}
