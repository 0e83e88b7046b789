// Pictures of the presentation cache as the drawing layer sees them: a
// cached picture made into a metafile picture in global memory and back,
// and played into a box of a device context.
#pragma once

#include "platform/com/data_object.h"
#include "platform/com/presentation_cache.h"
#include "platform/gdi/gdi_types.h"

// The metafile picture's bits and extent; false for an empty or damaged one.
bool PictureFromMetafilePict(HGLOBAL metafilePict, DWORD aspect, CachedPicture* out);
// A new METAFILEPICT block (and its metafile), or 0.
HGLOBAL MetafilePictFromPicture(const CachedPicture& picture);
// The picture's metafile played into the box (device units), its window
// spanning the box unless its own records set one. False when the bits are
// not a metafile.
bool PlayCachedPicture(HDC dc, const CachedPicture& picture, const RECT& box);
// An icon picture of a class: a framed square over its label.
bool MakeIconPicture(LPCSTR label, CachedPicture* out);
