/*
 * Fills a table through which other code reaches GDI for metafile bytes, metafile playback and
 * icons. InstallPictureGdiServices registers the address of one constant table, so its entries
 * stay valid for the whole run. The wrappers here do nothing, or give a null icon, when input is
 * missing.
 */
#include "render/picture_gdi.h"

#include <vector>

#include "core/docinfo/picture_services.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/icons.h"
#include "platform/gdi/metafile.h"

namespace {

// Sizes below 1 are proportions in the isotropic and anisotropic modes; the
// mapping takes their magnitude.
int Magnitude(LONG v) { return v < 0 ? static_cast<int>(-v) : static_cast<int>(v); }

void PlayMetafileInRect(HDC dc, const RECT* rect, const MetafilePictRecord* picture, HBRUSH background) {
    if (!dc || !rect || !picture || !picture->hMF) return;
    // FillRect reads rect through the current mapping, so it has to come before SetMapMode.
    if (background) FillRect(dc, rect, background);
    int saved = SaveDC(dc);
    if (!saved) return;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    SetMapMode(dc, picture->mm ? static_cast<int>(picture->mm) : MM_ANISOTROPIC);
    // A mode of 0 is played as anisotropic; the fixed-scale modes skip this step, since GDI
    // ignores extents set in them.
    if (picture->mm == MM_ISOTROPIC || picture->mm == MM_ANISOTROPIC || !picture->mm) {
        // The metafile sets its own window; its extents here stand for it
        // until it does.
        if (picture->xExt && picture->yExt) SetWindowExtEx(dc, Magnitude(picture->xExt), Magnitude(picture->yExt), nullptr);
        SetViewportExtEx(dc, width, height, nullptr);
    }
    SetViewportOrgEx(dc, rect->left, rect->top, nullptr);
    PlayMetaFile(dc, picture->hMF);
    // The metafile's own records may change the dc's state, so it goes back to the saved level.
    RestoreDC(dc, saved);
}

HICON CreateIconFromDib(const BYTE* header, const BYTE* colourBits, const BYTE* maskBits, int size) {
    if (!header || !colourBits || !maskBits || size <= 0) return 0;
    DibView view;
    if (!DibFromInfo(reinterpret_cast<const BITMAPINFO*>(header), colourBits, DIB_RGB_COLORS, &view)) return 0;
    // The buffer holds exactly size x size pixels, 256 DWORDs for 16, so a DIB of another shape is
    // refused.
    if (view.width != size || view.height != size) return 0;
    std::vector<DWORD> colours(static_cast<size_t>(size) * size);
    const DibRows rows(view, nullptr);
    for (int y = 0; y < size; ++y) rows.Read(0, y, size, &colours[static_cast<size_t>(y) * size]);
    return CreateIcon(0, size, size, 1, 32, maskBits, reinterpret_cast<const BYTE*>(colours.data()));
}

const PictureGdiServices kPictureGdi = {SetMetaFileBitsEx, GetMetaFileBitsEx, DeleteMetaFile, PlayMetafileInRect,
                                        CreateIconFromDib};

}  // namespace

void InstallPictureGdiServices() { RegisterPictureGdiServices(&kPictureGdi); }
