// Picture shapes: foreign objects (sheet type 78) made from a placeable
// metafile file or an import filter's metafile, a bitmap file, a DIB or
// bitmap handle, or a metafile picture block. The picture's size comes from
// its own measures and the page's drawing scale; the image row records how
// the renderer draws it. Every import suspends Automation events while it
// works and announces the new shape once; a failure leaves no shape.
#pragma once

#include "addonhost/filters/filter_interface.h"
#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "exchange/transfer_formats.h"
#include "platform/types.h"

struct ActionContext;

constexpr ErrorCode kErrCorruptDib = 904;
constexpr ErrorCode kErrCannotOpenForReading = 911;
constexpr ErrorCode kErrReadingFile = 912;
constexpr ErrorCode kErrCannotPlaceMetafile = 924;
constexpr ErrorCode kErrNoMetafileBits = 2904;

// Picture formats of a PictureShapeRecord (transfer format indexes).
constexpr WORD kPictureFormatMetafile = 19;  // Windows or enhanced metafile bits
constexpr WORD kPictureFormatDib = 22;
constexpr WORD kPictureFormatBitmap = 23;    // a bitmap and its palette, made a DIB first

// Built-in picture types of a filter entry.
constexpr BYTE kBuiltInMetafile = 1;
constexpr BYTE kBuiltInBitmap = 2;

constexpr WORD kPictureShapeRecordSize = 239;

// The working record of one picture shape's creation.
struct PictureShapeRecord {
    WORD size;        // kPictureShapeRecordSize
    WORD shapeId;     // out: the new shape, 0xFFFF until made
    double pinX, pinY;    // the picture's centre, drawing units of the page
    double width, height; // inches, or drawing units with sizesFinal
    HGLOBAL picture;  // movable memory with the picture; the shape's once stored
    WORD format;      // kPictureFormat...
    WORD parent;      // page or group sheet that receives the shape; 0xFFFF none
    BlockRef* store;  // the page's store
    DWORD notify;     // non-zero: change notice 2102 for the new shape
    DWORD imageGiven; // non-zero: the image fields below are given
    double imageOffsetX, imageOffsetY, imageWidth, imageHeight;
    union {
        struct {
            DWORD mapMode;
            LONG xExt, yExt;
            DWORD sizeFromPict;  // the size came from a metafile picture block
            DWORD placeable;     // the bounds are the metafile's window
            LONG left, top, right, bottom;
            DWORD unitsPerInch;
        } metafile;
        struct {
            DWORD mirrorX, mirrorY;
        } bitmap;
    };
    DWORD sizesFinal;  // non-zero: sizes are already drawing units
};

// The page target of the context's command: its document, store, page and
// selection. Always succeeds.
ErrorCode GetPageTarget(ActionContext* context, TransferTarget* target);
// Zeroes the record: size 239, no shape, no parent, format 19, notify on.
void InitPictureShapeRecord(PictureShapeRecord* record);
// Makes the shape, stores the picture, writes its cells; the new id in the
// record. On failure the half-made shape is deleted and the id is 0xFFFF.
ErrorCode CreatePictureShape(const TransferTarget& target, PictureShapeRecord* record);

// A placeable metafile file (path), or the metafile an import filter
// returned (picture; its metafile stays the caller's), centred on the
// context's target point. *shapeId is 0xFFFF until placed.
ErrorCode PlaceMetafile(ActionContext* context, const char* path, const FilterPicture* picture, WORD* shapeId);
// A .BMP or .DIB file centred on the context's target point.
ErrorCode ImportBitmapFile(ActionContext* context, const char* path, BYTE builtInType, WORD* shapeId);
// A DIB (format 22: data is packed DIB memory, copied) or a bitmap handle
// with its palette (format 23: data is an HBITMAP) placed at the pin.
ErrorCode ImportBitmapData(WORD format, const TransferTarget& target, double pinX, double pinY, WORD* shapeId,
                           HANDLE data, HPALETTE palette);
// A metafile picture block (METAFILEPICT) of a Windows or enhanced
// metafile, placed at the pin.
ErrorCode ImportMetafilePict(const TransferTarget& target, double pinX, double pinY, WORD* shapeId,
                             HGLOBAL metafilePict);
// The size in inches a metafile picture block's mapping mode and extents give.
void GetMetafilePictSize(LONG mapMode, LONG xExt, LONG yExt, double* width, double* height);
