// Feeds one input to the packed-DIB reader (as a clipboard or resource DIB
// arrives) and decodes what it accepts, and to the icon and cursor image
// reader.
#include <cstddef>
#include <algorithm>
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
    for (BOOL icon : {TRUE, FALSE})
        if (HICON h = CreateIconFromResource(data, static_cast<DWORD>(std::min<size_t>(size, 1 << 20)), icon, 0x00030000))
            DestroyIcon(h);
    return 0;
}
