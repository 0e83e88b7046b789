// Feeds one input as a placeable metafile file to the picture player: its
// header checked, its window the header's bounds, drawn into a small colour
// bitmap with culling and, for some inputs, a colour override.
#include <cstddef>
#include <cstdint>

#include "addonhost/pictures/metafile_player.h"
#include "addonhost/pictures/picture_data.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "platform/gdi/gdi.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    static bool started = [] {
        StartObjectStore();
        RegisterPictureBlockTypes();
        return true;
    }();
    (void)started;
    PlaceableMetafileHeader h;
    if (!ReadPlaceableHeader(data, size, &h) || !h.unitsPerInch) return 0;
    static HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bm = CreateCompatibleBitmap(screen, 64, 64);
    HGDIOBJ old = SelectObject(dc, bm);
    PlayerSetup s{};
    const bool mirrored = h.reserved & 1;
    s.origin = POINT{mirrored ? 60 : 2, 2};
    s.extentX = mirrored ? -58 : 58;
    s.extentY = 58;
    s.placeable = true;
    s.left = h.left, s.top = h.top, s.right = h.right, s.bottom = h.bottom;
    s.colourOverride = h.reserved & 2 ? RGB(0, 0, 200) : CLR_INVALID;
    s.culling = true;
    s.visible = RECT{0, 0, 40, 40};
    const int level = SaveDC(dc);
    PlayMetafileBits(dc, data + sizeof h, size - sizeof h, s);
    if (SaveDC(dc) != level + 1) __builtin_trap();  // a save of the metafile's left unrestored
    RestoreDC(dc, level - 1);
    ClearErrorTrace();
    SelectObject(dc, old);
    DeleteObject(bm);
    DeleteDC(dc);
    return 0;
}
