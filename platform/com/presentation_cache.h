// The presentation cache's streams in an object's storage: one picture per
// aspect ("\2OlePres000" the content, "\2OlePres001" the icon), so that a
// saved object can be drawn without its server. Each stream: clipboard
// format u32 (3, a metafile picture), aspect u32, lindex i32, advise flags
// u32, extent cx and cy i32 (HIMETRIC), u32 size and the metafile's bits.
#pragma once

#include <vector>

#include "platform/com/storage_interfaces.h"

#pragma pack(push, 1)
struct PresentationHeader {
    DWORD format;
    DWORD aspect;
    LONG lindex;
    DWORD advf;
    LONG cx, cy;
    DWORD size;
};
#pragma pack(pop)
static_assert(sizeof(PresentationHeader) == 28);

struct CachedPicture {
    DWORD aspect = 0;
    LONG cx = 0, cy = 0;
    std::vector<BYTE> bits;  // the metafile's bits
};

// The stream name of an aspect's picture; null for an aspect not kept.
LPCOLESTR PresentationStreamName(DWORD aspect);
HRESULT WritePresentation(IStorage* storage, const CachedPicture& picture);
// OLE_E_BLANK when the storage holds no picture of the aspect; a damaged
// stream gives STG_E_DOCFILECORRUPT.
HRESULT ReadPresentation(IStorage* storage, DWORD aspect, CachedPicture* out);
