/*
 * Keeps a shape's foreign data in two places, a child block of its sheet (picture bytes or OLE
 * data) and the image row that tells the kind and how it shows. The readers accept data shared
 * from a master, while the writers work on the sheet's own block and own row. A new block is
 * created first and filled second, and it is deleted again when filling fails. The kind tests move
 * the shared cursor and put it back, but the functions that write the row leave it moved. A
 * missing block is told apart from a real error by kNoPictureData.
 */
#include "addonhost/pictures/picture_data.h"

#include <cstring>
#include <iterator>

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "document/memory_image.h"
#include "formula/eval/cell_inheritance.h"
#include "model/masters/detach_master.h"
#include "model/services/shape_edit_services.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/structure/section_row_ops.h"
#include "platform/kernel/memory.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 30300;  // trace lines of this file: kLine + n
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kNoneStyle = 2;
constexpr DWORD kKindOffset = offsetof(ForeignImageRow, kind);

const TypeDescriptor kTypes[] = {
    {kPictureDataType, 0, 0, kKindGlobal10, 9, "picture data", nullptr},
    {kOleObjectDataType, 8, 0, kKindContainer, 1, "OLE object data", nullptr},
    {kForeignGlobalType, 0, 0, kKindGlobal10, 8, "foreign global", nullptr},
    {kPlayerStateType, 92, 67, kKindArray, 0, "metafile player state", nullptr},
    {kPlayerStackType, 2, 26, kKindArray, 0, "metafile player stack", nullptr},
};

// The cursor's position, put back on every way out.
struct KeptPosition {
    SheetCursor* c;
    CellAddress at{};
    explicit KeptPosition(SheetCursor* cursor) : c(cursor) { GetCursorAddress(c, &at); }
    ~KeptPosition() { SeekCellAddress(c, &at); }
};

// Only kErrNoElement leads on to the OLE block; another error is returned as it is, so a damaged
// picture block is not mistaken for a missing one. Masters are not searched here, which keeps a
// delete from reaching shared data.
ErrorCode OpenOwnData(SheetCursor* c, BlockRef** out) {
    ErrorCode e = OpenBlockByType(c->sheetRef, out, kPictureDataType, 0);
    if (e == kErrNoElement) e = OpenBlockByType(c->sheetRef, out, kOleObjectDataType, 0);
    return e;
}

}  // namespace

const TypeDescriptor* PictureBlockTypes(DWORD* count) {
    *count = static_cast<DWORD>(std::size(kTypes));
    return kTypes;
}

void RegisterPictureBlockTypes() { RegisterBlockTypes(kTypes, static_cast<DWORD>(std::size(kTypes))); }

ErrorCode GetShapePictureData(SheetCursor* c, BlockRef** data, BlockRef** master, BlockRef** masterSheet) {
    // The outputs are cleared before the cursor is checked, so after that failure the caller can
    // still hand them to ReleaseShapePictureData.
    if (!data || !master || !masterSheet) return Fail(kErrNullRef, __LINE__);
    *data = *master = *masterSheet = nullptr;
    if (!c || !IsBoundRef(c->sheetRef)) return Fail(kErrNullRef, __LINE__);
    for (WORD type : {kPictureDataType, kOleObjectDataType}) {
        SheetChildRefs refs;
        ErrorCode e = OpenSheetChildOrMasters(c, type, &refs);
        // Only a missing block moves on to the next type. With neither type there, the loop ends
        // and the result is 1, which is not reported as an error.
        if (e == kErrNoElement) continue;
        if (e) return Fail(e, __LINE__);
        *data = refs.child;
        *master = refs.masterStore;
        *masterSheet = refs.masterSheet;
        return 0;
    }
    return kNoPictureData;
}

// The data goes first and the master's store last, so that the inner references are given up
// before the store they belong to. Null pointers and empty references are skipped, so a partly
// filled set can be released too.
void ReleaseShapePictureData(BlockRef** data, BlockRef** master, BlockRef** masterSheet) {
    if (data && *data) ReleaseBlock(data, nullptr, 0);
    if (masterSheet && *masterSheet) ReleaseBlock(masterSheet, nullptr, 0);
    if (master && *master) ReleaseBlock(master, nullptr, 0);
}

ErrorCode SetShapePictureData(SheetCursor* c, HGLOBAL memory, int takeOwnership) {
    if (!c || !IsBoundRef(c->sheetRef) || !memory) return Fail(kErrNullRef, __LINE__);
    BlockRef* block = nullptr;
    ErrorCode e = CreateBlock(c->sheetRef, &block, kPictureDataType, kNoId, kNoIndex);
    if (!e) e = AttachGlobalToBlock(block, memory, takeOwnership);
    // Without this a failed attach would leave a picture block with no bytes under the sheet. The
    // reference is a separate matter and is still released after the block is deleted.
    if (e && block) DeleteBlock(block);
    if (block) ReleaseBlock(&block, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode DeleteShapePictureData(SheetCursor* c) {
    if (!c || !IsBoundRef(c->sheetRef)) return Fail(kErrNullRef, __LINE__);
    BlockRef* block = nullptr;
    ErrorCode e = OpenOwnData(c, &block);
    if (e == kErrNoElement) return kNoPictureData;
    if (!e) e = DeleteBlock(block);
    if (block) ReleaseBlock(&block, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode CopyShapePicture(SheetCursor* c, BlockRef* masterPicture) {
    if (!c || !masterPicture) return Fail(kErrNullRef, __LINE__);
    HGLOBAL copy = 0;
    ErrorCode e = CopyBlockToGlobal(masterPicture, &copy);
    if (!e) e = SetShapePictureData(c, copy, 1);
    // The new block owns the copy only when SetShapePictureData succeeded; after a failure the
    // handle is still ours and must be freed here.
    if (e && copy) GlobalFree(copy);
    return e;
}

ErrorCode StoreForeignBlock(BlockRef* parent, HGLOBAL memory, WORD* id) {
    if (!parent || !memory || !id) return Fail(kErrNullRef, __LINE__);
    BlockRef* block = nullptr;
    ErrorCode e = CreateBlock(parent, &block, kForeignGlobalType, kNoId, kNoIndex);
    // With 0 the bytes are copied, so the caller keeps its handle and frees it itself. The id is
    // written only after the copy succeeded.
    if (!e) e = AttachGlobalToBlock(block, memory, 0);
    if (!e) *id = block->id;
    if (e && block) DeleteBlock(block);
    if (block) ReleaseBlock(&block, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode DeleteChildBlock(BlockRef* parent, WORD id) {
    BlockRef* block = nullptr;
    ErrorCode e = parent ? OpenBlockById(parent, &block, id, 0) : kErrNullRef;
    if (!e) e = DeleteBlock(block);
    if (block) ReleaseBlock(&block, nullptr, 0);
    return e ? Fail(e, __LINE__) : 0;
}

// The part must have at least as many bytes as ForeignImageRow::rest, whatever the kind, because
// that whole length is copied. The structures for the kinds are padded with zero bytes to reach
// it.
ErrorCode WriteImagePart(SheetCursor* c, WORD kind, const void* part) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    // The row must be the sheet's own before it is written; a change to an inherited row would
    // show on the master and its other instances.
    ErrorCode e = SeekOwnImageRow(c);
    if (e) return Fail(e, __LINE__);
    if (!c->rowRef || !c->rowRef->address || c->rowRef->size < sizeof(ForeignImageRow)) return Fail(kErrNullRef, __LINE__);
    std::memcpy(c->rowRef->address + kKindOffset, &kind, sizeof kind);
    std::memcpy(c->rowRef->address + kKindOffset + 2, part, sizeof(ForeignImageRow::rest));
    // The bytes were changed directly through the address, so the block has to be marked as
    // changed by hand.
    c->rowRef->access |= kAccessChanged;
    return 0;
}

ErrorCode ReadShapeFlagCell(SheetCursor* c, WORD shape, WORD* kind) {
    if (!c || !kind) return Fail(kErrNullRef, __LINE__);
    KeptPosition kept(c);
    ErrorCode e = SeekSheet(c, shape);
    ForeignImageRow row{};
    if (!e) e = ReadImageRow(c, &row);
    // The kind is left untouched when the shape or its row cannot be read, so the caller has to
    // look at the result first.
    if (!e) *kind = row.kind;
    return e;
}

namespace {
// Goes to the sheet itself, since the cursor may stand on one of its rows, and reads the image row
// there. A failure counts as false, so the two tests below answer "no" for a shape without a
// readable row.
bool ReadOwnKind(SheetCursor* c, ForeignImageRow* row) {
    if (!c || c->sheet == kNoSheetId) return false;
    KeptPosition kept(c);
    return SeekSheet(c, c->sheet) == 0 && ReadImageRow(c, row) == 0;
}
}  // namespace

bool IsOleObjectShape(SheetCursor* c) {
    ForeignImageRow row{};
    return ReadOwnKind(c, &row) && row.kind == kForeignOleObject;
}

bool TestSheetFlagBit(SheetCursor* c) {
    ForeignImageRow row{};
    if (!ReadOwnKind(c, &row) || row.kind != kForeignOleObject) return false;
    OleImagePart part;
    std::memcpy(&part, row.rest, sizeof part);
    // Bit 0 separates the two flag values: 0x8001 & 1 is 1 for a linked object, 0x8002 & 1 is 0
    // for an embedded one.
    return part.flags & 1;
}

ErrorCode WriteOleImageRow(SheetCursor* c, double naturalWidth, double naturalHeight, bool linked, bool showAsIcon) {
    if (!c) return Fail(kErrNullRef, __LINE__);
    OleImagePart part{};
    part.flags = linked ? kOleLinkedFlags : kOleEmbeddedFlags;
    part.showAsIcon = showAsIcon ? 1 : 0;
    part.naturalWidth = naturalWidth;
    part.naturalHeight = naturalHeight;
    // WriteImagePart leaves the cursor on the image row, so the sheet is remembered and sought
    // again before the styles are set on it.
    const WORD sheet = c->sheet;
    ErrorCode e = WriteImagePart(c, kForeignOleObject, &part);
    if (!e) e = SeekSheet(c, sheet);
    if (!e) e = SetSheetStylesChecked(c, kNoneStyle, kNoneStyle, kNoneStyle, nullptr);
    return e;
}

ErrorCode SetImageRowIconFlag(BlockRef* store, WORD shape, BYTE value) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ErrorCode e = SeekSheet(&c, shape);
    if (!e) e = SeekOwnImageRow(&c);
    if (!e) {
        // The byte lies at the offset of the kind-dependent part plus the offset of showAsIcon
        // within it; the kind and the natural size stay as they were.
        c.rowRef->address[offsetof(ForeignImageRow, rest) + offsetof(OleImagePart, showAsIcon)] = value;
        c.rowRef->access |= kAccessChanged;
    }
    ReleaseSheetCursor(&c);
    return e ? Fail(e, __LINE__) : 0;
}
