// Feeds one input to a filter module's element delivery, as the module's
// ImportFile reads a file, against a callback that checks every record
// (its stated length inside the bytes given, within a u16) and answers as
// the converter does.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "addonhost/filters/kit/cgm_reader.h"
#include "addonhost/filters/kit/codecs.h"
#include "addonhost/filters/kit/element_writer.h"

namespace {

int g_depth = 0;  // open segments

LONG Element(SHORT request, void* data, WORD size) {
    if (request == kElementRequestVersion) {
        std::memcpy(data, &kElementInterfaceVersion, 4);
        return 4;
    }
    if (request != kElementRequestElement) return 0;
    const BYTE* r = static_cast<const BYTE*>(data);
    if (size < kElementRecordHeader) __builtin_trap();
    const size_t length = r[2] | r[3] << 8;
    if (length + kElementRecordHeader != size) __builtin_trap();
    const WORD code = static_cast<WORD>(r[0] | r[1] << 8);
    if (code == kElBeginSegment) ++g_depth;
    if (code == kElEndSegment && --g_depth < 0) g_depth = 0;
    if (code == kElCellArray) {
        // The cells the record states lie inside it.
        if (length < 20) __builtin_trap();
        SHORT nx, ny, bits;
        std::memcpy(&nx, r + 20, 2);
        std::memcpy(&ny, r + 22, 2);
        std::memcpy(&bits, r + 24, 2);
        const size_t row = ((size_t(bits) * nx + 7) / 8 + 3) / 4 * 4;
        if (nx <= 0 || ny <= 0 || 20 + row * ny > length) __builtin_trap();
    }
    return size;
}

LONG Progress(SHORT, SHORT, LONG, LONG) { return 0; }

const ElementCallbacks kCallbacks = {0, 0, Progress, Element, {}};

int Decode(const BYTE* b, size_t n, ElementWriter* w) {
#if defined(ELEMENT_FILTER_CGM)
    return CgmToElements(b, n, "fuzz", w);
#else
    return KitImageElements(b, n, "fuzz", w, ELEMENT_FILTER_READER);
#endif
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    g_depth = 0;
    ElementWriter writer(&kCallbacks);
    Decode(data, size, &writer);
    return 0;
}
