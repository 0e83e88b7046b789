// Feeds one input to the packed-DIB reader (as a clipboard or resource DIB
// arrives) and decodes and draws what it accepts.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/dib.h"
#include "platform/gdi/gdi.h"
#include "platform/gdi/gdi_internal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    for (UINT usage : {DIB_RGB_COLORS, DIB_PAL_COLORS}) {
        DibView v;
        if (!DibFromPacked(data, size, usage, &v)) continue;
        if (static_cast<int64_t>(v.width) * v.height > (1 << 20)) continue;
        auto s = MakeSurface(v.width, v.height, false);
        if (s) DecodeDibRows(v, FindPalette(GetStockObject(DEFAULT_PALETTE)), 0, v.height, *s);
    }
    return 0;
}
