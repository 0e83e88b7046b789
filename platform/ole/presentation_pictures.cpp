/*
 * Moves pictures between three forms: the raw metafile bits of a CachedPicture, a METAFILEPICT
 * block in global memory, and drawing on a device context. The bits are the lasting form, and each
 * function that needs a metafile handle makes one from them for the occasion. Extents travel
 * beside the bits in HIMETRIC and set the picture's scale when it is played. Results are built in
 * a local picture and moved out only on success, so a failed call leaves the caller's picture as
 * it was.
 */
#include "platform/ole/presentation_pictures.h"

#include <cstring>

#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/gdi/text.h"
#include "platform/kernel/memory.h"

// The bits are copied out, so the block and its metafile stay with the caller.
bool PictureFromMetafilePict(HGLOBAL h, DWORD aspect, CachedPicture* out) {
    if (!h || !out || GlobalSize(h) < sizeof(METAFILEPICT)) return false;
    METAFILEPICT mp{};
    std::memcpy(&mp, GlobalLock(h), sizeof mp);
    GlobalUnlock(h);
    const UINT n = GetMetaFileBitsEx(mp.hMF, 0, nullptr);
    if (n == 0) return false;
    CachedPicture p;
    p.aspect = aspect;
    // Extents may be negative in a METAFILEPICT; only their size is kept, so -2540 becomes 2540.
    p.cx = mp.xExt < 0 ? -mp.xExt : mp.xExt;
    p.cy = mp.yExt < 0 ? -mp.yExt : mp.yExt;
    p.bits.resize(n);
    if (GetMetaFileBitsEx(mp.hMF, n, p.bits.data()) != n) return false;
    *out = std::move(p);
    return true;
}

// The block owns the new metafile: freeing the memory alone would leak it, while ReleaseStgMedium
// with TYMED_MFPICT frees both.
HGLOBAL MetafilePictFromPicture(const CachedPicture& picture) {
    if (picture.bits.empty()) return 0;
    HMETAFILE mf = SetMetaFileBitsEx(static_cast<UINT>(picture.bits.size()), picture.bits.data());
    if (!mf) return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
    if (!h) {
        DeleteMetaFile(mf);
        return 0;
    }
    METAFILEPICT mp{MM_ANISOTROPIC, picture.cx, picture.cy, mf};
    std::memcpy(GlobalLock(h), &mp, sizeof mp);
    GlobalUnlock(h);
    return h;
}

bool PlayCachedPicture(HDC dc, const CachedPicture& picture, const RECT& box) {
    HMETAFILE mf = picture.bits.empty()
                       ? 0
                       : SetMetaFileBitsEx(static_cast<UINT>(picture.bits.size()), picture.bits.data());
    if (!mf) return false;
    const int saved = SaveDC(dc);
    // The mode has to come first, because window and viewport extents are ignored in the fixed
    // mapping modes. A picture 2540 wide in a box from 10 to 50 then puts its middle, 1270, at 10
    // + 1270 * 40 / 2540 = 30.
    SetMapMode(dc, MM_ANISOTROPIC);
    SetWindowOrgEx(dc, 0, 0, nullptr);
    SetWindowExtEx(dc, picture.cx > 0 ? picture.cx : 1, picture.cy > 0 ? picture.cy : 1, nullptr);
    SetViewportOrgEx(dc, box.left, box.top, nullptr);
    SetViewportExtEx(dc, box.right - box.left, box.bottom - box.top, nullptr);
    const BOOL ok = PlayMetaFile(dc, mf);
    // Undoes the mapping set above and whatever the metafile's own records changed in the DC.
    RestoreDC(dc, saved);
    DeleteMetaFile(mf);
    return ok != FALSE;
}

bool MakeIconPicture(LPCSTR label, CachedPicture* out) {
    // 32 x 32 units of icon over a line of label, in a window of 64 x 48.
    HDC dc = CreateMetaFileA(nullptr);
    if (!dc) return false;
    SetWindowOrgEx(dc, 0, 0, nullptr);
    // These extents are recorded, so on playing they replace the window set from cx and cy, and
    // the drawing is scaled as 64 x 48 units to the box.
    SetWindowExtEx(dc, 64, 48, nullptr);
    HBRUSH brush = CreateSolidBrush(RGB(255, 255, 224));
    HGDIOBJ old = SelectObject(dc, brush);
    Rectangle(dc, 16, 0, 48, 32);
    // The brush is selected out before it is deleted, since a brush still in use by a DC must not
    // be deleted.
    SelectObject(dc, old);
    DeleteObject(brush);
    if (label && *label) {
        SetTextAlign(dc, TA_CENTER | TA_TOP);
        SetBkMode(dc, TRANSPARENT);
        // x = 32 is the middle of the 64 units, and y = 34 leaves 2 units below the square, which
        // ends at 32.
        TextOutA(dc, 32, 34, label, static_cast<int>(std::strlen(label)));
    }
    HMETAFILE mf = CloseMetaFile(dc);
    if (!mf) return false;
    CachedPicture p;
    p.aspect = 4;
    p.cx = 1693;  // 64 pixels at 96 dpi, in HIMETRIC
    // 48 pixels by the same rule: 48 * 2540 / 96 = 1270.
    p.cy = 1270;
    const UINT n = GetMetaFileBitsEx(mf, 0, nullptr);
    p.bits.resize(n);
    const bool ok = n && GetMetaFileBitsEx(mf, n, p.bits.data()) == n;
    DeleteMetaFile(mf);
    if (ok) *out = std::move(p);
    return ok;
}
