// The image row (section 1, row 9) of a foreign object as a whole: read with
// inheritance, and the shape's own row (made local when inherited) for a
// write. The OLE object's part: its flags, icon byte and the extent the
// shape was last sized for.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "render/foreign_objects.h"

struct SheetCursor;

// Foreign-data kinds (image row offset 36).
constexpr WORD kForeignMetafile = 0;
constexpr WORD kForeignBitmap = 1;
constexpr WORD kForeignOleObject = 2;

// Object flags of an OLE object's image row (bytes 38-41).
constexpr DWORD kOleFlagLink = 0x0001;
constexpr DWORD kOleFlagEmbedded = 0x0002;
constexpr DWORD kOleFlagMonikerAssigned = 0x4000;
constexpr DWORD kOleFlagCompound = 0x8000;

#pragma pack(push, 1)
struct OleImagePart {
    WORD flags;  // with the next word, the 32-bit object flags
    WORD zero;
    BYTE showAsIcon;
    double naturalWidth, naturalHeight;  // the recorded extent, in drawing units
};
#pragma pack(pop)
static_assert(sizeof(OleImagePart) == sizeof(ForeignImageRow::rest));
static_assert(offsetof(ForeignImageRow, rest) + offsetof(OleImagePart, showAsIcon) == 42);
static_assert(offsetof(ForeignImageRow, rest) + offsetof(OleImagePart, naturalWidth) == 43);

// The cursor's sheet's image row, read through inheritance.
ErrorCode ReadImageRow(SheetCursor* cursor, ForeignImageRow* out);
// The cursor on the sheet's own image row, made local first when inherited.
ErrorCode SeekOwnImageRow(SheetCursor* cursor);
// The whole row written into the sheet's own row.
ErrorCode WriteImageRow(SheetCursor* cursor, const ForeignImageRow& row);
