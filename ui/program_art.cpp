/*
 * Looks up icons in two modules in turn and draws glyphs from one bitmap. The bitmap is loaded
 * from the resource module at its first selection and shared through g_strip until
 * DeleteGlyphStrip. A failed load leaves g_strip null, so the next selection tries again.
 */
#include "ui/program_art.h"

#include "core/base/app_control_block.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/modules.h"

namespace {

constexpr char kLibraryModuleName[] = "plxlib32";
HBITMAP g_strip = 0;

}  // namespace

void ProgramArtModules(HMODULE (&modules)[2]) {
    modules[0] = rsvd_appcb.ResourceModule;
    modules[1] = GetModuleHandleA(kLibraryModuleName);
    // With the same module in both places the second is cleared, so a failed icon lookup is not
    // repeated there.
    if (modules[1] == modules[0]) modules[1] = 0;
}

HICON LoadProgramIcon(WORD id) {
    if (id < kFirstProgramIcon || id > kLastProgramIcon) return 0;
    HMODULE modules[2];
    ProgramArtModules(modules);
    for (HMODULE m : modules)
        if (m)
            if (HICON icon = LoadIconA(m, MAKEINTRESOURCEA(id))) return icon;
    return 0;
}

bool SelectGlyphStrip(HDC dc) {
    if (!g_strip && rsvd_appcb.ResourceModule)
        g_strip = LoadBitmapA(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kGlyphStripBitmap));
    if (!g_strip) return false;
    SelectObject(dc, g_strip);
    return true;
}

void DeleteGlyphStrip() {
    if (g_strip) DeleteObject(g_strip);
    g_strip = 0;
}

void DrawGlyph(HDC dc, HDC memory, bool select, int row, int column, int x, int y) {
    if (select && !SelectGlyphStrip(memory)) return;
    if (row < kFirstMaskedGlyphRow) {
        BitBlt(dc, x - 3, y - 3, 7, 7, memory, column + 5, row + 5, SRCCOPY);
        return;
    }
    // The mask must go first: after the XOR, the AND would also cut into the image just drawn.
    BitBlt(dc, x - 8, y - 8, 16, 16, memory, 0, row, SRCAND);
    BitBlt(dc, x - 8, y - 8, 16, 16, memory, column, row, SRCINVERT);
}
