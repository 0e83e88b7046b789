// Windows metafiles: recorded through a metafile DC, played into any DC,
// read and written as the format's bytes.
#pragma once

#include "platform/gdi/gdi_types.h"
#include "platform/gdi/metafile_records.h"

// A metafile picture as the clipboard and OLE carry it in global memory.
struct METAFILEPICT {
    INT mm;    // MM_ANISOTROPIC for the pictures the program makes
    INT xExt;  // 0.01 mm
    INT yExt;
    DWORD hMF;
};
static_assert(sizeof(METAFILEPICT) == 16);

// A memory metafile for a null name, else one written to the file at close
// (through a temporary beside it, renamed over it when complete).
HDC CreateMetaFileA(LPCSTR fileName);
HMETAFILE CloseMetaFile(HDC dc);
BOOL DeleteMetaFile(HMETAFILE mf);
// Plays every record into the DC; the DC's state comes back afterwards.
BOOL PlayMetaFile(HDC dc, HMETAFILE mf);
// Plays one record with the playback's object table (count slots).
BOOL PlayMetaFileRecord(HDC dc, HANDLETABLE* table, const METARECORD* record, UINT count);
using MFENUMPROC = int (*)(HDC dc, HANDLETABLE* table, METARECORD* record, int objects, LPARAM data);
// Calls proc for each record until it returns 0; the objects made by played
// records are deleted at the end.
BOOL EnumMetaFile(HDC dc, HMETAFILE mf, MFENUMPROC proc, LPARAM data);
// The metafile's bytes (header first); with null bits the size needed.
UINT GetMetaFileBitsEx(HMETAFILE mf, UINT size, LPVOID bits);
// A metafile from its bytes, read only within size: 0 (ERROR_INVALID_DATA)
// for a damaged one.
HMETAFILE SetMetaFileBitsEx(UINT size, const BYTE* bytes);
HMETAFILE GetMetaFileA(LPCSTR fileName);
HMETAFILE CopyMetaFileA(HMETAFILE mf, LPCSTR fileName);

// The placeable header: its checksum, a header made for the bounds, and
// whether 22 bytes are one (key and checksum).
WORD PlaceableChecksum(const PlaceableMetafileHeader& header);
PlaceableMetafileHeader MakePlaceableHeader(SHORT left, SHORT top, SHORT right, SHORT bottom, WORD unitsPerInch);
bool ReadPlaceableHeader(const BYTE* bytes, size_t size, PlaceableMetafileHeader* out);
