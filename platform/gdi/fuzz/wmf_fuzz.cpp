// Feeds one input to the metafile reader and plays what it accepts into a
// small colour bitmap.
#include <cstddef>
#include <cstdint>

#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(size), data);
    if (!mf) return 0;
    static HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ old = SelectObject(dc, bm);
    PlayMetaFile(dc, mf);
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    DeleteMetaFile(mf);
    return 0;
}
