// The foreign data of shapes: a picture (block type 12: metafile bits or a
// packed DIB) or an OLE object (block type 13) under the shape's sheet, and
// the image row (section 1, row 9) that says what it is and how it shows.
// An instance of a master with such data shares the master's until it gets
// its own.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"
#include "render/foreign_image_row.h"

struct SheetCursor;
struct TypeDescriptor;

constexpr WORD kPictureDataType = 12;
constexpr WORD kOleObjectDataType = 13;
constexpr WORD kForeignGlobalType = 402;
constexpr WORD kPlayerStateType = 310;
constexpr WORD kPlayerStackType = 316;

constexpr WORD kOleLinkedFlags = 0x8001;
constexpr WORD kOleEmbeddedFlags = 0x8002;

// 1: the shape (and its master) has no foreign data.
constexpr ErrorCode kNoPictureData = 1;

// The block types of the picture data, the loose globals and the player.
const TypeDescriptor* PictureBlockTypes(DWORD* count);
void RegisterPictureBlockTypes();

// Opens the sheet's picture block, else its OLE data block, else (for an
// instance) its master's. 1 with all references empty when there is none.
ErrorCode GetShapePictureData(SheetCursor* sheet, BlockRef** data, BlockRef** master, BlockRef** masterSheet);
// Releases whichever are set (data, master sheet, master) and clears them.
void ReleaseShapePictureData(BlockRef** data, BlockRef** master, BlockRef** masterSheet);
// A new picture block at the end of the sheet's children with the global's
// bytes: takeOwnership 1 hands the handle over on success, 0 copies.
ErrorCode SetShapePictureData(SheetCursor* sheet, HGLOBAL memory, int takeOwnership);
// Deletes the picture block, else the OLE data block; 1 when neither is there.
ErrorCode DeleteShapePictureData(SheetCursor* sheet);
// The master's picture block copied into the cursor's sheet.
ErrorCode CopyShapePicture(SheetCursor* sheet, BlockRef* masterPicture);
// A block of type 402 under the parent holding a copy of the global.
ErrorCode StoreForeignBlock(BlockRef* parent, HGLOBAL memory, WORD* id);
ErrorCode DeleteChildBlock(BlockRef* parent, WORD id);

// The foreign-data kind of the shape; the cursor's position is kept.
ErrorCode ReadShapeFlagCell(SheetCursor* cursor, WORD shape, WORD* kind);
// The kind of the cursor's sheet is 2 (an OLE object).
bool IsOleObjectShape(SheetCursor* cursor);
// An OLE object that is linked (bit 0 of its flags).
bool TestSheetFlagBit(SheetCursor* cursor);
// The image row of an OLE object: kind 2, its flags, icon byte and natural
// size (inches); the shape takes the style "None".
ErrorCode WriteOleImageRow(SheetCursor* cursor, double naturalWidth, double naturalHeight, bool linked,
                           bool showAsIcon);
// Sets the show-as-icon byte, making an inherited image row local first.
ErrorCode SetImageRowIconFlag(BlockRef* store, WORD shape, BYTE value);

// The image row's picture part (kind word and what follows) written into
// the sheet's own row (ReadImageRow reads the row).
ErrorCode WriteImagePart(SheetCursor* cursor, WORD kind, const void* part);

// The kind-dependent part of the image row (after the kind word).
#pragma pack(push, 1)
struct MetafileImagePart {
    WORD mapMode;
    WORD xExt, yExt;       // low 16 bits of the metafile picture's extents
    BYTE sizeFromPict;
    BYTE placeable;        // the bounds are the metafile's window
    SHORT left, top, right, bottom;
    WORD unitsPerInch;
    BYTE zero[3];
};
struct BitmapImagePart {
    BYTE mirrorX, mirrorY;
    BYTE zero[19];
};
#pragma pack(pop)
static_assert(sizeof(MetafileImagePart) == sizeof(ForeignImageRow::rest));
static_assert(sizeof(BitmapImagePart) == sizeof(ForeignImageRow::rest));
