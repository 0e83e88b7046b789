// What the pictures of document information need of the graphics device
// interface, filled in by it at start-up; tests fill in fakes. With nothing
// registered no metafile can be made, copied or drawn and no icon made.
#pragma once

#include "platform/types.h"

// The metafile picture record a metafile picture handle holds (clipboard
// format 3): mapping mode, extents and the metafile.
struct MetafilePictRecord {
    LONG mm;
    LONG xExt;
    LONG yExt;
    HMETAFILE hMF;
};
static_assert(sizeof(MetafilePictRecord) == 16);

struct PictureGdiServices {
    HMETAFILE (*SetMetaFileBitsEx)(UINT size, const BYTE* bits);
    UINT (*GetMetaFileBitsEx)(HMETAFILE metafile, UINT size, void* bits);  // size 0: the size needed
    BOOL (*DeleteMetaFile)(HMETAFILE metafile);
    // Plays the metafile with its mapping mode and extents mapped onto the
    // rectangle, origins and extents restored afterwards; a brush other than
    // 0 fills the rectangle first.
    void (*PlayMetafileInRect)(HDC dc, const RECT* rect, const MetafilePictRecord* picture, HBRUSH background);
    // Makes an icon of size x size pixels from a bitmap header with its colour
    // table (its height already the icon's), the colour bits as the header
    // describes them, and the mask rows top-down, each packed to whole 16-bit
    // words.
    HICON (*CreateIconFromDib)(const BYTE* header, const BYTE* colourBits, const BYTE* maskBits, int size);
};

void RegisterPictureGdiServices(const PictureGdiServices* services);
const PictureGdiServices* PictureGdi();
