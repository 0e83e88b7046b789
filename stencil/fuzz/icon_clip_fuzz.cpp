// Pastes each input as the icon editor's private clipboard block into
// editors of a few sizes (the first byte picks one), then drops, composes
// and outlines what was pasted, as Paste and the painting after it do.
#include <cstddef>
#include <cstdint>

#include "stencil/icons/icon_editor_pixels.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static const WORD kSizes[][2] = {{32, 32}, {16, 32}, {64, 64}, {8, 8}};
    const WORD* s = kSizes[data[0] % 4];
    IconLayers l;
    InitIconLayers(&l, s[0], s[1], nullptr);
    if (!PasteIconClip(&l, data + 1, size - 1)) return 0;
    l.selection = true;
    l.offsetX = 8 * ((data[0] >> 2) % 9) - 32;
    l.offsetY = 8 * ((data[0] >> 5) % 5) - 16;
    (void)IconAntsStrokes(l);
    (void)ComposeIconPixels(l);
    DropFloatingSelection(&l);
    return 0;
}
