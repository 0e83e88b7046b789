// Master icons as store blocks in three forms: editing (a byte per pixel,
// rows from the top, 0-15 standard colours, 255 transparent), stored (a
// 1-bit mask, a set bit transparent, then 4-bit colours, both bottom row
// first) and packed (the stored bytes run-length coded). Conversions between
// them into a target block, the size of each form and the 16 standard
// colours.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"

enum IconForm : WORD { kIconPacked = 0, kIconStored = 1, kIconEditing = 2 };

constexpr BYTE kIconTransparent = 255;
constexpr BYTE kIconWhite = 15;  // of the 16 standard colours
constexpr ErrorCode kErrDamagedIcon = 106;
constexpr DWORD kIconHeaderBytes = 14;

#pragma pack(push, 1)
struct IconHeader {
    WORD form;
    WORD height;
    WORD width;  // a multiple of 8
    WORD kept6;
    WORD dataSize;
    BYTE kept10[4];
};
#pragma pack(pop)
static_assert(sizeof(IconHeader) == kIconHeaderBytes);
static_assert(offsetof(IconHeader, dataSize) == 8);

// Bytes of the pixel data in a form: 2 width x height; 1 with 5/8 of that; 0
// the form-1 size and half again (the room a packed image may need).
DWORD ScaleBySizeMode(WORD form, WORD width, WORD height);

// 0 when the bytes hold a whole icon: a known form, width and height
// multiples of 8 (neither 0) whose forms fit the 16-bit data size, and a data
// size that lies within the bytes and, except for the packed form, equals
// the form's size. Else 106.
ErrorCode CheckIconImage(const BYTE* bytes, DWORD size);

// Writes the source icon, converted to the target form, into the target
// block, resized to fit. The same form copies the record; other conversions
// leave the target's kept header fields. A damaged source gives 106, a form
// above 2 0xFFFF; each failure is reported.
ErrorCode ConvertIconImage(BlockRef* target, WORD form, const BYTE* source, DWORD sourceBytes);
ErrorCode ConvertIconImage(BlockRef* target, WORD form, BlockRef* source);

// The packer and unpacker of the packed form; Unpack answers false when the
// data ends early or a run would go past the output.
DWORD PackIconBytes(const BYTE* in, DWORD count, BYTE* out);
bool UnpackIconBytes(const BYTE* in, DWORD count, BYTE* out, DWORD outCount);

COLORREF GetStandardColor(WORD index);  // 0 for 16 and above
const LOGPALETTE* GetStandardPalette();  // 16 entries follow the header
const RGBQUAD* GetStandardColorTable();  // 16 entries
