/*
 * Turns picture files, filter metafiles, bitmap handles and metafile picture blocks into foreign
 * shapes. Each import fills a PictureShapeRecord with pin, parent, store, size and its own copy of
 * the picture, then passes it to Place, which calls CreatePictureShape and announces the result.
 * Sizes enter the record in inches and become drawing units only while the cells are written. The
 * picture memory has one owner at a time: the import until it calls Place, then Place, then the
 * shape once SetShapePictureData succeeds. A zero in the record's picture field marks that last
 * handover.
 */
#include "addonhost/pictures/picture_placement.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "addonhost/pictures/bitmap_helpers.h"
#include "addonhost/pictures/held_events.h"
#include "addonhost/pictures/picture_data.h"
#include "drawwin/view/view_messages.h"
#include "formula/functions/program_errors.h"
#include "geometry/editing/action_links.h"
#include "geometry/shapes/geometry_services.h"
#include "model/commands/selection_commands.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_creation.h"
#include "model/structure/change_notices.h"
#include "model/structure/group_members.h"
#include "model/structure/sheet_structure.h"
#include "platform/gdi/dib.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/files.h"
#include "platform/kernel/memory.h"
#include "render/pictures.h"
#include "shell/actions/action_context.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 30500;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kTopmost = 65534;
constexpr WORD kNoneStyle = 2;
// Resolutions in DIB headers are pixels per metre, so pixels divided by resolution gives metres,
// and this factor turns them into inches.
constexpr double kInchesPerMetre = 1 / 0.0254;
// The largest picture file read whole.
constexpr DWORD kMaxPictureFile = DWORD{1} << 28;

// Resumes events, then announces the new shape.
void Announce(HeldEvents& events, BlockRef* store, WORD shape) {
    events.Resume();
    if (shape != kNoSheetId) FireShapeAdded(store, shape);
}

// A null path gives the same INVALID_HANDLE_VALUE as a failed open, so callers test one value. The
// destructor closes the handle on every early return; do not copy the object, or the handle would
// be closed twice.
struct OpenFile {
    HANDLE h;
    explicit OpenFile(const char* path)
        : h(path ? CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, 0)
                 : INVALID_HANDLE_VALUE) {}
    ~OpenFile() {
        if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};

// The context's page, store and target point.
void FillFromContext(ActionContext* context, PictureShapeRecord* r) {
    // The context keeps the target as raw words, so it is copied into a typed local instead of
    // being read through a cast pointer. The assertion stops the copy from reading past the
    // context's field.
    ViewTargetRecord t{};
    static_assert(sizeof t <= sizeof context->targetRecord);
    std::memcpy(&t, context->targetRecord, sizeof t);
    r->store = ActionTargetStore(context);
    r->parent = t.sheetId;
    r->pinX = t.centreX;
    r->pinY = t.centreY;
}

// Size in inches from the DIB's resolution, else 96 pixels an inch.
void SizeFromResolution(const BITMAPINFOHEADER& h, PictureShapeRecord* r) {
    // Both resolutions must be positive; if either is missing, both axes use 96. For example, 300
    // pixels at 11811 per metre give 300 / 11811 / 0.0254, about 1 inch, while 192 pixels without
    // a resolution give 2 inches.
    if (h.biXPelsPerMeter > 0 && h.biYPelsPerMeter > 0) {
        r->width = h.biWidth / static_cast<double>(h.biXPelsPerMeter) * kInchesPerMetre;
        r->height = h.biHeight / static_cast<double>(h.biYPelsPerMeter) * kInchesPerMetre;
    } else {
        r->width = h.biWidth / 96.0;
        r->height = h.biHeight / 96.0;
    }
}

// The placeable metafile's bounds and units into the record.
ErrorCode FillPlaceable(PictureShapeRecord* r, LONG left, LONG top, LONG right, LONG bottom, DWORD unitsPerInch) {
    // The units are the divisor below, so zero is refused before anything in the record changes.
    if (!unitsPerInch) return Fail(kErrCannotPlaceMetafile, __LINE__);
    r->format = kPictureFormatMetafile;
    // The subtraction is done in double so that LONG bounds cannot overflow, and fabs accepts
    // bounds given right to left or bottom to top. With left 0, right 2880 and 1440 units per inch
    // the width is 2 inches, and xExt below comes back as 2880.
    r->width = std::fabs(static_cast<double>(right) - left) / unitsPerInch;
    r->height = std::fabs(static_cast<double>(bottom) - top) / unitsPerInch;
    auto& m = r->metafile;
    m.mapMode = MM_ANISOTROPIC;
    m.xExt = static_cast<LONG>(std::lround(r->width * unitsPerInch));
    m.yExt = static_cast<LONG>(std::lround(r->height * unitsPerInch));
    m.placeable = 1;
    m.left = left, m.top = top, m.right = right, m.bottom = bottom;
    m.unitsPerInch = unitsPerInch;
    return 0;
}

// A packed DIB the drawing can read, checked within the memory's size.
bool ReadableDib(HGLOBAL dib, BITMAPINFOHEADER* header) {
    // GlobalSize bounds the parse, so a header that claims more data than the block holds can be
    // refused. The view points into locked memory and must not be used after the unlock. Only a
    // plain BITMAPINFOHEADER with positive height passes: a top-down DIB, whose height is
    // negative, is rejected.
    const SIZE_T size = dib ? GlobalSize(dib) : 0;
    const BYTE* p = size ? static_cast<const BYTE*>(GlobalLock(dib)) : nullptr;
    if (!p) return false;
    DibView v;
    const bool ok = DibFromPacked(p, size, DIB_RGB_COLORS, &v) && v.header.biSize == sizeof(BITMAPINFOHEADER) &&
                    v.width > 0 && v.header.biHeight > 0;
    GlobalUnlock(dib);
    return ok && GetDibInfo(dib, header);
}

// Gives the shape memory of its own, leaving the source handle with the caller. Returns 0 if the
// source cannot be locked or the copy cannot be allocated or locked; a copy that cannot be locked
// is freed first.
HGLOBAL Duplicate(HGLOBAL source) {
    const SIZE_T size = GlobalSize(source);
    const BYTE* p = static_cast<const BYTE*>(GlobalLock(source));
    if (!p) return 0;
    HGLOBAL copy = GlobalAlloc(GMEM_MOVEABLE, size);
    BYTE* q = copy ? static_cast<BYTE*>(GlobalLock(copy)) : nullptr;
    if (q) {
        std::memcpy(q, p, size);
        GlobalUnlock(copy);
    } else if (copy) {
        GlobalFree(copy);
        copy = 0;
    }
    GlobalUnlock(source);
    return copy;
}

// Tests the bits by building a metafile from them and deleting it at once. The memory block stays
// the caller's and is still needed afterwards as the picture.
bool ReadableMetafile(HGLOBAL bits) {
    HMETAFILE mf = GlobalToMetafile(bits);
    if (mf) DeleteMetaFile(mf);
    return mf != 0;
}

// The picture part of the image row the record gives.
ErrorCode WritePicturePart(SheetCursor* c, const PictureShapeRecord& r) {
    // The image part stores 16-bit values while the record holds 32-bit ones. Placeable bounds
    // fit: left -32768 and right 32767 span 65535, which still fits the WORD extent.
    if (r.format == kPictureFormatMetafile) {
        MetafileImagePart part{};
        const auto& m = r.metafile;
        part.mapMode = static_cast<WORD>(m.mapMode);
        part.xExt = static_cast<WORD>(m.xExt);
        part.yExt = static_cast<WORD>(m.yExt);
        part.sizeFromPict = m.sizeFromPict ? 1 : 0;
        part.placeable = m.placeable ? 1 : 0;
        part.left = static_cast<SHORT>(m.left), part.top = static_cast<SHORT>(m.top);
        part.right = static_cast<SHORT>(m.right), part.bottom = static_cast<SHORT>(m.bottom);
        part.unitsPerInch = static_cast<WORD>(m.unitsPerInch);
        return WriteImagePart(c, kForeignMetafile, &part);
    }
    // Every format other than metafile is written as a bitmap part. The mirror flags are zero
    // after InitPictureShapeRecord unless a caller sets them.
    BitmapImagePart part{};
    part.mirrorX = r.bitmap.mirrorX ? 1 : 0;
    part.mirrorY = r.bitmap.mirrorY ? 1 : 0;
    return WriteImagePart(c, kForeignBitmap, &part);
}

// Expects the cursor to be on the new shape already, because the picture part is written before
// any seek. It changes the sizes in the record, so it must run once per record.
ErrorCode SetPictureShapeCells(SheetCursor* c, WORD shape, PictureShapeRecord* r) {
    if (!r->sizesFinal) {
        double drawing = 1, page = 1;
        const ShapeEditServices* s = ShapeEdit();
        if (s && s->GetDrawingScale) s->GetDrawingScale(r->store, shape, &drawing, &page);
        // Written as a negated comparison so that a NaN scale, as well as a zero, tiny or negative
        // one, falls back to 1. With drawing 48 and page 1 the factor is 48, and a 2 inch picture
        // becomes 96 drawing units wide. If the service is absent both stay 1 and inches are used
        // as they are.
        if (!(drawing >= 1e-9)) drawing = 1;
        if (!(page >= 1e-9)) page = 1;
        const double k = drawing / page;
        r->width *= k;
        r->height *= k;
        if (r->imageGiven) {
            r->imageOffsetX *= k, r->imageOffsetY *= k, r->imageWidth *= k, r->imageHeight *= k;
        }
    }
    ErrorCode e = WritePicturePart(c, *r);
    if (!e) e = SetXFormCells(c, shape, r->pinX, r->pinY, r->width, r->height, 0.5, 0.5, 0);
    // Without given image fields the image fills the shape exactly. This copies the width and
    // height after scaling, so the factor is not applied to the image twice.
    if (!e && !r->imageGiven) {
        r->imageOffsetX = r->imageOffsetY = 0;
        r->imageWidth = r->width;
        r->imageHeight = r->height;
    }
    // Seeks the shape again so that the image cells go to its row wherever SetXFormCells left the
    // cursor.
    if (!e) e = SeekSheet(c, shape);
    if (!e) e = SetImageCells(c, r->imageOffsetX, r->imageOffsetY, r->imageWidth, r->imageHeight, nullptr);
    return e;
}

// The record filled, the shape made, the event fired; the id written out.
ErrorCode Place(const TransferTarget& target, PictureShapeRecord* r, HeldEvents& events, WORD* shapeId) {
    ErrorCode e = CreatePictureShape(target, r);
    if (e) {
        if (r->picture) GlobalFree(r->picture);
        r->picture = 0;
        return e;
    }
    // The id is handed out before the event fires. On failure it is not touched, so the caller's
    // variable keeps the kNoSheetId set at the start of the import.
    if (shapeId) *shapeId = r->shapeId;
    Announce(events, r->store, r->shapeId);
    return 0;
}

TransferTarget TargetOf(ActionContext* context) {
    TransferTarget t;
    GetPageTarget(context, &t);
    return t;
}

}  // namespace

// A null context still returns 0 and leaves an empty target, so the result says nothing about
// whether a page was found; CreatePictureShape refuses a missing store later.
ErrorCode GetPageTarget(ActionContext* context, TransferTarget* target) {
    *target = TransferTarget{};
    if (!context) return 0;
    target->document = context->document;
    target->formatSet = GetTransferFormatSet(context);
    target->object = ActionTargetStore(context);
    target->pageSheet = static_cast<WORD>(context->targetRecord[1] & 0xFFFF);
    target->selection = ActionSelection(context);
    return 0;
}

void InitPictureShapeRecord(PictureShapeRecord* r) {
    // The zeroes carry meaning: no store, no picture, no given image fields, and sizes still in
    // inches awaiting the drawing scale. The fields below are those whose neutral value is not
    // zero.
    std::memset(r, 0, sizeof *r);
    r->size = kPictureShapeRecordSize;
    r->shapeId = kNoSheetId;
    r->parent = kNoSheetId;
    r->format = kPictureFormatMetafile;
    r->notify = 1;
}

// Takes the store from the record first and from the target otherwise. The parent comes only from
// the record; kNoSheetId there leaves the shape outside any group.
ErrorCode CreatePictureShape(const TransferTarget& target, PictureShapeRecord* r) {
    if (!r) return Fail(kErrNullRef, __LINE__);
    BlockRef* store = r->store ? r->store : target.object;
    if (!store || !r->picture) return Fail(kErrNullRef, __LINE__);
    // The resolved store is written back because the scale lookup and Place's announcement read it
    // from the record.
    r->store = store;
    r->shapeId = kNoSheetId;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = CreateSheet(&c, kSheetForeign, nullptr);
    if (e) {
        ReleaseSheetCursor(&c);
        return Fail(e, __LINE__);
    }
    const WORD shape = c.sheet;
    // The shape joins its parent before the cells are set, so it is already in place when the
    // scale is looked up by its id.
    if (r->parent != kNoSheetId) e = AddSheetToGroup(store, r->parent, shape, kTopmost, nullptr);
    bool stored = false;
    if (!e) e = SeekSheet(&c, shape);
    // From here the shape owns the picture, and the flag remembers this for the failure path,
    // where a later step may have failed.
    if (!e && (e = SetShapePictureData(&c, r->picture, 1)) == 0) stored = true;
    if (!e) e = SetPictureShapeCells(&c, shape, r);
    if (!e) e = SeekSheet(&c, shape);
    if (!e) e = SetSheetStylesChecked(&c, kNoneStyle, kNoneStyle, kNoneStyle, nullptr);
    if (e) {
        // The picture went with the sheet: the caller has nothing left to free.
        if (stored) r->picture = 0;
        // The picture data is removed while the sheet still exists, since the cursor must be able
        // to reach it; the sheet goes afterwards. The record's id is still kNoSheetId, as it is
        // set only on success.
        if (SeekSheet(&c, shape) == 0) DeleteShapePictureData(&c);
        DeleteShape(store, shape, nullptr);
        ReleaseSheetCursor(&c);
        return Fail(e, __LINE__);
    }
    r->picture = 0;  // the shape's now
    r->shapeId = shape;
    ReleaseSheetCursor(&c);
    if (r->notify) NotifyChange(kChangeSheetCreated, store, kSheetForeign, shape, 0);
    return 0;
}

// A path takes precedence when both sources are given. Both branches end with the metafile bits in
// movable memory, without the placeable header, whose bounds and units go into the record.
ErrorCode PlaceMetafile(ActionContext* context, const char* path, const FilterPicture* picture, WORD* shapeId) {
    if (shapeId) *shapeId = kNoSheetId;
    if (!context || (!path && !picture)) return Fail(kErrNullRef, __LINE__);
    HeldEvents events;
    PictureShapeRecord r;
    InitPictureShapeRecord(&r);
    FillFromContext(context, &r);
    HGLOBAL bits = 0;
    if (path) {
        OpenFile f(path);
        if (f.h == INVALID_HANDLE_VALUE) return Fail(kErrCannotOpenForReading, __LINE__);
        const DWORD length = GetFileSize(f.h, nullptr);
        BYTE head[sizeof(PlaceableMetafileHeader)];
        DWORD got = 0;
        // A file shorter than the header fails here. The read also moves the file position, so the
        // later read starts at the metafile bits.
        if (!ReadFile(f.h, head, sizeof head, &got, nullptr) || got != sizeof head)
            return Fail(kErrReadingFile, __LINE__);
        PlaceableMetafileHeader h;
        if (!ReadPlaceableHeader(head, sizeof head, &h)) return Fail(kErrCannotPlaceMetafile, __LINE__);
        // Runs before the memory is allocated, so this return has nothing to free.
        if (ErrorCode e = FillPlaceable(&r, h.left, h.top, h.right, h.bottom, h.unitsPerInch)) return e;
        // This unsigned subtraction wraps if the length is below the header size; the value is
        // used only after the next check has ruled that out.
        const DWORD rest = length - static_cast<DWORD>(sizeof head);
        if (length == INVALID_FILE_SIZE || length < sizeof head || rest > kMaxPictureFile)
            return Fail(kErrReadingFile, __LINE__);
        bits = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, rest);
        BYTE* p = bits ? static_cast<BYTE*>(GlobalLock(bits)) : nullptr;
        if (!p) {
            if (bits) GlobalFree(bits);
            return Fail(kErrOutOfMemory, __LINE__);
        }
        // A short read counts as a failure, so a truncated file is not placed with a zero-filled
        // tail.
        const bool read = ReadFileChunked(f.h, p, rest) == rest;
        GlobalUnlock(bits);
        if (!read) {
            GlobalFree(bits);
            return Fail(kErrReadingFile, __LINE__);
        }
    } else {
        bits = MetafileToGlobal(picture->metafile);
        if (!bits) return Fail(kErrOutOfMemory, __LINE__);
        // The casts bring the filter's numbers to the 16-bit widths of a placeable header: a bound
        // of 65526 is read as -10, while the units per inch stay unsigned.
        ErrorCode e = FillPlaceable(&r, static_cast<SHORT>(picture->left), static_cast<SHORT>(picture->top),
                                    static_cast<SHORT>(picture->right), static_cast<SHORT>(picture->bottom),
                                    static_cast<WORD>(picture->unitsPerInch));
        // Unlike in the file branch, the bits exist by now and must be freed.
        if (e) {
            GlobalFree(bits);
            return e;
        }
    }
    // Bits the player cannot read are no picture to place.
    if (!ReadableMetafile(bits)) {
        GlobalFree(bits);
        return Fail(kErrCannotPlaceMetafile, __LINE__);
    }
    r.picture = bits;
    return Place(TargetOf(context), &r, events, shapeId);
}

// The built-in type is not consulted; the file's content alone decides. The DIB belongs to this
// function until Place is called, so a failed header check frees it.
ErrorCode ImportBitmapFile(ActionContext* context, const char* path, BYTE, WORD* shapeId) {
    if (shapeId) *shapeId = kNoSheetId;
    if (!context || !path) return Fail(kErrNullRef, __LINE__);
    HeldEvents events;
    OpenFile f(path);
    if (f.h == INVALID_HANDLE_VALUE) return Fail(kErrCannotOpenForReading, __LINE__);
    HGLOBAL dib = 0;
    if (ErrorCode e = ReadDibFile(f.h, &dib)) return e;
    PictureShapeRecord r;
    InitPictureShapeRecord(&r);
    FillFromContext(context, &r);
    r.format = kPictureFormatDib;
    BITMAPINFOHEADER h{};
    if (!GetDibInfo(dib, &h)) {
        GlobalFree(dib);
        return Fail(kErrCorruptDib, __LINE__);
    }
    SizeFromResolution(h, &r);
    r.picture = dib;
    return Place(TargetOf(context), &r, events, shapeId);
}

// Both formats end as a DIB, so the record says so even when a bitmap handle came in. The palette
// matters only for a bitmap handle; packed DIB memory is duplicated and remains the caller's.
ErrorCode ImportBitmapData(WORD format, const TransferTarget& target, double pinX, double pinY, WORD* shapeId,
                           HANDLE data, HPALETTE palette) {
    if (shapeId) *shapeId = kNoSheetId;
    if (!data || (format != kPictureFormatDib && format != kPictureFormatBitmap)) return Fail(kErrNullRef, __LINE__);
    HeldEvents events;
    PictureShapeRecord r;
    InitPictureShapeRecord(&r);
    r.format = kPictureFormatDib;
    r.pinX = pinX;
    r.pinY = pinY;
    r.parent = target.pageSheet;
    r.store = target.object;
    HGLOBAL dib = format == kPictureFormatDib ? Duplicate(data) : BitmapToDib(data, palette);
    if (!dib) return Fail(kErrOutOfMemory, __LINE__);
    BITMAPINFOHEADER h{};
    // The check runs on the new DIB, the very memory the shape will own, and a refused one is
    // freed here.
    if (!ReadableDib(dib, &h)) {
        GlobalFree(dib);
        return Fail(kErrCorruptDib, __LINE__);
    }
    SizeFromResolution(h, &r);
    r.picture = dib;
    return Place(target, &r, events, shapeId);
}

// Starts from 3 by 3 inches, which remains the answer for a zero extent or an unknown mapping
// mode. The fixed modes divide by their units per inch: 5080 in MM_HIMETRIC gives 2 inches.
void GetMetafilePictSize(LONG mapMode, LONG xExt, LONG yExt, double* width, double* height) {
    double w = 3, h = 3;
    if (xExt != 0 && yExt != 0) {
        const double x = xExt, y = yExt;
        switch (mapMode) {
            case MM_TEXT: w = x / 96, h = y / 96; break;
            case MM_LOMETRIC: w = x / 254, h = y / 254; break;
            case MM_HIMETRIC: w = x / 2540, h = y / 2540; break;
            case MM_LOENGLISH: w = x / 100, h = y / 100; break;
            case MM_HIENGLISH: w = x / 1000, h = y / 1000; break;
            case MM_TWIPS: w = x / 1440, h = y / 1440; break;
            case MM_ISOTROPIC:
            case MM_ANISOTROPIC:
                // Positive extents here are a size in hundredths of a millimetre. Otherwise the
                // longer side stays 3 inches and the other follows the ratio: -200 by -100 has
                // ratio 2 and gives 3 by 1.5.
                if (xExt > 0 && yExt > 0) {
                    w = x / 2540, h = y / 2540;
                } else {
                    // Only the aspect is suggested.
                    const double ratio = std::fabs(x / y);
                    if (ratio < 1) w = 3 * ratio;
                    else if (ratio > 1) h = 3 / ratio;
                }
                break;
        }
    }
    if (!std::isfinite(w) || !std::isfinite(h)) w = h = 3;
    *width = w;
    *height = h;
}

// The record keeps the metafile format and the zero placeable flag from its initialisation;
// sizeFromPict marks where the size came from instead. A block too small for a METAFILEPICT is
// refused before it is read.
ErrorCode ImportMetafilePict(const TransferTarget& target, double pinX, double pinY, WORD* shapeId,
                             HGLOBAL metafilePict) {
    if (shapeId) *shapeId = kNoSheetId;
    HeldEvents events;
    if (!metafilePict || GlobalSize(metafilePict) < sizeof(METAFILEPICT)) return Fail(kErrOutOfMemory, __LINE__);
    const auto* p = static_cast<const METAFILEPICT*>(GlobalLock(metafilePict));
    if (!p) return Fail(kErrOutOfMemory, __LINE__);
    // The block is copied out so that it can be unlocked at once. Its metafile handle is only
    // read, and the shape gets a copy of the bits.
    const METAFILEPICT pict = *p;
    GlobalUnlock(metafilePict);
    HGLOBAL bits = CopyMetafileBits(pict.hMF);
    if (!bits) return Fail(kErrNoMetafileBits, __LINE__);
    PictureShapeRecord r;
    InitPictureShapeRecord(&r);
    r.pinX = pinX;
    r.pinY = pinY;
    r.parent = target.pageSheet;
    r.store = target.object;
    GetMetafilePictSize(pict.mm, pict.xExt, pict.yExt, &r.width, &r.height);
    r.metafile.mapMode = static_cast<DWORD>(pict.mm);
    r.metafile.xExt = pict.xExt;
    r.metafile.yExt = pict.yExt;
    r.metafile.sizeFromPict = 1;
    r.picture = bits;
    return Place(target, &r, events, shapeId);
}
