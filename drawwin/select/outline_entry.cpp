/*
 * Turns a selected shape into an outline record: handle positions in device coordinates, flags,
 * cursors, glyphs and child blocks. AddOutlineEntry creates the block and names its shape;
 * FillOutlineEntry clears the rest, has ComputeHandlePositions place the handles, and then picks a
 * handle routine by the view's tool. Those routines share a FillContext and measure distances
 * between placed handles, so positions must come first. Glue and selection marks are added to
 * flags that Show has written, ChooseGlyphs turns the finished flags into glyphs, and child blocks
 * are appended last. Inside the fill, a result of 1 ends the work without an error.
 */
#include "drawwin/select/outline_entry.h"

#include <cmath>
#include <cstring>

#include "core/base/errors.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "drawwin/select/outline_cache.h"
#include "drawwin/select/vertex_records.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_coordinates.h"
#include "drawwin/view/view_record.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/functions/point_functions.h"
#include "formula/functions/program_errors.h"
#include "formula/recalc/standard_formula_read.h"
#include "geometry/shapes/shape_walk.h"
#include "model/glue/glue_records.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_cell_setters.h"
#include "model/shapes/shape_protection.h"
#include "platform/kernel/crt.h"
#include "render/shape_extents.h"
#include "sheet/section_map.h"
#include "sheet/sheet_record.h"
#include "sheet/sheet_cursor.h"
#include "sheet/transform_row.h"

namespace {

constexpr SHORT kLine = 0;
constexpr const char* kSource = "drawwin/select/outline_entry";

// Tool bits of the view's ToolMode.
constexpr WORD kToolPointer = 1, kToolPencil = 2, kToolLine = 4, kToolArc = 8, kToolFreeform = 16,
               kToolRectangle = 32, kToolEllipse = 64, kToolConnector = 128, kToolConnectionPoint = 256,
               kToolStamp = 512, kToolText = 1024, kToolTextBlock = 2048, kToolRotation = 4096, kToolCrop = 8192;
constexpr WORD kGeometryTools = kToolPencil | kToolLine | kToolArc | kToolFreeform;
constexpr WORD kTextTools = kToolText | kToolTextBlock;

constexpr WORD kMiscRow = 17, kGuideRow = 7, kTextTransformRow = 12;
constexpr BYTE kCellNoObjHandles = 0, kCellNoCtlHandles = 2, kCellNoAlignBox = 3;
constexpr WORD kConnectionRowType = 153;
constexpr DWORD kItemFlag64 = 0x40;  // the item's lock flag of a shape on a locked layer

// Indexed by HandleIndex, with (0, 0) at the lower left and (1, 1) at the upper right. The last
// pair is a placeholder for the pin, which ComputeHandlePositions replaces with the shape's own
// pin, except for a guide.
constexpr double kFractions[kHandleCount][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 0.5},
                                               {1, 0.5}, {0.5, 0}, {0.5, 1}, {0, 0}};

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(kLine + line)); }

// The top bit of the field is masked off, so the tests below see tool bits alone.
WORD ToolMode(const DrawingViewRecord* view) { return view->toolMode & 0x7FFF; }

bool ReadTransform(SheetCursor* c, TransformRow* out) {
    return GetRowWithInheritance(c, kSectionSingleRows, 1, reinterpret_cast<BYTE*>(out), sizeof *out, nullptr,
                                 nullptr) == 0;
}

double Cell(SheetCursor* c, WORD row, BYTE cell, bool* found = nullptr) {
    return ReadCellNumber(c, kSectionSingleRows, row, cell, found);
}

POINT ToDevice(const DrawingViewRecord* view, double x, double y) {
    PagePoint p{x, y};
    POINT d{};
    PageToDevicePoint(view, &p, &d);
    return d;
}

// Rounds towards a, so the order of the arguments matters for odd distances: Half(0, 5) is 2 but
// Half(5, 0) is 3.
INT Half(INT a, INT b) { return a + (b - a) / 2; }

void SetPoint(HandleRecord* h, POINT p) {
    h->x = p.x;
    h->y = p.y;
}

// With the aspect lock, width cannot change unless height does, so a locked height locks the width
// as well. HeightLocked is the mirror case.
bool WidthLocked(WORD locks) {
    return (locks & kLockWidth) || ((locks & kLockAspect) && (locks & kLockHeight));
}
bool HeightLocked(WORD locks) {
    return (locks & kLockHeight) || ((locks & kLockAspect) && (locks & kLockWidth));
}

// Corners far enough apart on the screen for the corner handles.
bool LargeEnough(const OutlineCacheEntry* e, int a, int b) {
    const HandleRecord& p = e->handles[a];
    const HandleRecord& q = e->handles[b];
    // One axis is enough: corners 12 pixels apart in x pass even at equal height, while corners 11
    // apart in both x and y do not.
    return std::abs(p.x - q.x) > 11 || std::abs(p.y - q.y) > 11;
}
// Measures the two edges that meet at the lower left; a shape that is long but thin fails on its
// short edge and shows no corner handles.
bool CornersShown(const OutlineCacheEntry* e) {
    return LargeEnough(e, kHandleLowerLeft, kHandleUpperLeft) && LargeEnough(e, kHandleLowerLeft, kHandleLowerRight);
}

// The resize cursor of records 0 to 7 for the sector.
BYTE ResizeCursor(int record, int sector) {
    // (sector + 1) / 2 rounds the sector to eighth turns, the offset adds the handle's own
    // direction, and the remainder by 4 lets opposite handles share a cursor. In sector 0 the
    // lower left (offset 0) and upper right (offset 4) both get 5; in sector 2 the lower left
    // moves on to index 1, cursor 3.
    static constexpr int kOffset[8] = {0, 2, 4, 6, 7, 3, 1, 5};
    static constexpr BYTE kCursors[4] = {5, 3, 6, 4};
    return kCursors[((sector + 1) / 2 + kOffset[record]) % 4];
}

// Assigns the flags instead of adding to them, so glue marks and selected-end marks have to be
// added after this call. The glyph column is left to ChooseGlyphs.
void Show(HandleRecord* h, BYTE flags, BYTE cursor, BYTE row = 0) {
    h->flags = flags;
    h->cursor = cursor;
    h->glyphRow = row;
}

// Glyph columns of every shown record, by the first matching flag.
void ChooseGlyphs(OutlineCacheEntry* e) {
    for (HandleRecord& h : e->handles) {
        if (!(h.flags & kHandleShown)) continue;
        // The order decides between flags set together. A member keeps the row Show gave it even
        // if it is also locked; a locked handle that is no member swaps its row for 128, which
        // replaces the 16, 32 or 176 of an end handle.
        if (h.flags & kHandleMember) h.glyphColumn = 48;
        else if (h.flags & kHandleLocked) h.glyphRow = 128, h.glyphColumn = 16;
        else if (h.flags & kHandleSelectedEnd) h.glyphColumn = 80;
        else if (h.flags & kHandleGlued) h.glyphColumn = 64;
        else if (h.flags & kHandlePrimary) h.glyphColumn = 16;
        else h.glyphColumn = 32;
    }
}

// The state shared by the handle routines during one FillOutlineEntry call. The pointers are
// borrowed: entry points into the entry's block, and nothing here is released through this struct.
struct FillContext {
    DrawingViewRecord* view;
    OutlineCacheEntry* entry;
    const SelectionItem* item;
    BlockRef* itemRef;
    GlueList glue;
    int sector;
    bool primary, member;
};

bool OneD(const FillContext& f) { return f.entry->oneD != 0; }

const GlueRecord* GlueOf(const FillContext& f, DWORD from, DWORD to) { return FindGluePart(f.glue, from, to); }

// Glue marks of a two-dimensional shape.
void GlueMarks(FillContext& f) {
    // Runs after the handles are shown, since the mark goes only to records that already carry
    // kHandleShown; hidden corners of a small shape stay hidden.
    const int q = GlueMarkQuarter(f.sector);
    for (WORD i = 0; i < f.glue.count && i < kMaxGlueRecords; ++i) {
        const DWORD c = f.glue.records[i].part;
        // Codes 1 to 6 name alignment lines; glue of other parts, such as the ends of a line,
        // marks nothing here.
        if (c < 1 || c > 6) continue;
        for (const int* r = GlueMarkRecords(static_cast<int>(c), q); *r >= 0; ++r)
            if (f.entry->handles[*r].flags & kHandleShown) f.entry->handles[*r].flags |= kHandleGlued;
    }
}

// The begin and end handles of a one-dimensional shape.
void EndHandles(FillContext& f, BYTE base, bool geometryTool) {
    const WORD locks = f.item->lockBits;
    OutlineCacheEntry* e = f.entry;
    for (int end = 0; end < 2; ++end) {
        HandleRecord& h = e->handles[kHandleLeft + end];
        BYTE flags = base;
        const WORD own = end == 0 ? kLockBegin : kLockEnd;
        // The geometry tools move the end as a vertex, so the vertex lock counts there. Under the
        // other tools, dragging an end changes the length, so a width lock, direct or through the
        // aspect lock, blocks it too.
        if (geometryTool ? (locks & (own | kLockVtxEdit)) : ((locks & own) || WidthLocked(locks))) flags |= kHandleLocked;
        const GlueRecord* g = end == 0 ? GlueOf(f, kGlueBeginX, kGlueBegin) : GlueOf(f, kGlueEndX, kGlueEnd);
        if (g) flags |= kHandleGlued;
        BYTE row = end == 0 ? 16 : 32;
        // This looks for the whole-end part alone, whereas the lookup for the glued flag starts at
        // the X part. Glue to a whole shape swaps the end's own row, 16 or 32, for 176.
        const GlueRecord* dyn = end == 0 ? GlueOf(f, kGlueBegin, kGlueBegin) : GlueOf(f, kGlueEnd, kGlueEnd);
        if (dyn && dyn->kind == kGlueToShape) row = 176;
        Show(&h, flags, kCursorOneDEnd, row);
    }
}

// The height handles of a one-dimensional shape, when its corners lie far
// enough apart and each lies a quarter of their distance from the pin.
void HeightHandles(FillContext& f, BYTE base) {
    OutlineCacheEntry* e = f.entry;
    if (!LargeEnough(e, kHandleLowerLeft, kHandleLowerRight)) return;
    const HandleRecord& top = e->handles[kHandleTop];
    const HandleRecord& bottom = e->handles[kHandleBottom];
    const HandleRecord& pin = e->handles[kHandlePin];
    // The vector from the bottom handle to the top one. The products below measure along it, so
    // the test works at whatever angle the shape is turned.
    const double vx = top.x - bottom.x, vy = top.y - bottom.y;
    const double length2 = vx * vx + vy * vy;
    if (length2 <= 0) return;  // no height: both would stand on the pin, over the line's middle
    for (int r : {kHandleTop, kHandleBottom}) {
        const HandleRecord& h = e->handles[r];
        // along is the distance from handle to pin along the height, times the height. With a
        // height of 40 pixels and the pin 8 from the bottom, it is 320; four times that is 1280,
        // below 1600, so both handles are left out. At 10 pixels it reaches 1600 and they stay.
        const double along = (pin.x - h.x) * vx + (pin.y - h.y) * vy;
        if (std::fabs(along) * 4 < length2) return;
    }
    // A locked height hides these handles altogether, unlike BoxHandles, which shows them with the
    // locked glyph.
    if (HeightLocked(f.item->lockBits)) return;
    for (int r : {kHandleTop, kHandleBottom}) Show(&e->handles[r], base, ResizeCursor(r, f.sector));
}

// Records 4 to 7 and (when large enough) the corners as resize handles.
void BoxHandles(FillContext& f, BYTE base, bool sides, bool corners) {
    OutlineCacheEntry* e = f.entry;
    const WORD locks = f.item->lockBits;
    const bool w = WidthLocked(locks), hl = HeightLocked(locks);
    if (sides)
        for (int r : {kHandleLeft, kHandleRight, kHandleTop, kHandleBottom}) {
            BYTE flags = base;
            if ((r == kHandleLeft || r == kHandleRight) ? w : hl) flags |= kHandleLocked;
            Show(&e->handles[r], flags, ResizeCursor(r, f.sector));
        }
    // A corner changes width and height together, so a lock on either one marks it as locked.
    if (corners && CornersShown(e))
        for (int r = kHandleLowerLeft; r <= kHandleUpperLeft; ++r)
            Show(&e->handles[r], static_cast<BYTE>(base | ((w || hl) ? kHandleLocked : 0)), ResizeCursor(r, f.sector));
}

// The base flags where the lock on the item itself is what counts. The text, rotation and crop
// routines build their own, because each adds a lock bit and a sheet type test.
BYTE StandardBase(const FillContext& f) {
    BYTE b = kHandleShown;
    if (f.member) b |= kHandleMember;
    if (f.item->flags & kItemFlag64) b |= kHandleLocked;
    if (f.primary) b |= kHandlePrimary;
    return b;
}

void StandardHandles(FillContext& f) {
    const BYTE base = StandardBase(f);
    if (OneD(f)) {
        HeightHandles(f, base);
        EndHandles(f, base, false);
    } else {
        BoxHandles(f, base, true, true);
        GlueMarks(f);
    }
}

void ConnectorHandles(FillContext& f) {
    const BYTE base = StandardBase(f);
    if (OneD(f)) {
        HeightHandles(f, base);
        EndHandles(f, base, false);
        return;
    }
    // A two-dimensional shape gets corners and no side handles under this tool. If the corners are
    // too close together, it shows no handles at all.
    if (!CornersShown(f.entry)) return;
    // The aspect lock need not be tested: it matters only together with one of these two bits, and
    // either of them already locks a corner.
    const bool locked = f.item->lockBits & (kLockWidth | kLockHeight);
    for (int r = kHandleLowerLeft; r <= kHandleUpperLeft; ++r)
        Show(&f.entry->handles[r], static_cast<BYTE>(base | (locked ? kHandleLocked : 0)), ResizeCursor(r, f.sector));
    // Since only corners are shown, glue to a centre or middle line leaves no mark: at quarter 0
    // code 5 names records 4 and 5, and both are hidden.
    GlueMarks(f);
}

void TextHandles(FillContext& f) {
    BYTE base = kHandleShown;
    // Sheets other than plain shapes get the member look here, which ChooseGlyphs puts ahead of
    // the locked and primary looks.
    if (f.member || f.item->sheetType != kMemberShape) base |= kHandleMember;
    if ((f.item->lockBits & kLockTextEdit) || (f.item->flags & kItemFlag64)) base |= kHandleLocked;
    if (f.primary) base |= kHandlePrimary;
    OutlineCacheEntry* e = f.entry;
    for (int r : {kHandleLeft, kHandleRight, kHandleTop, kHandleBottom}) Show(&e->handles[r], base, ResizeCursor(r, f.sector));
    // Shown whatever the size, so that a small text block still has one handle to rotate it by;
    // the other three corners wait for enough room.
    Show(&e->handles[kHandleLowerLeft], base, kCursorRotate, 64);
    if (CornersShown(e))
        for (int r : {kHandleUpperLeft, kHandleUpperRight, kHandleLowerRight}) Show(&e->handles[r], base, kCursorRotate, 64);
    // 129 is kHandleShown with kHandleMember, so this pin keeps column 48 and takes on neither the
    // locked nor the primary look. ComputeHandlePositions has already moved it to the text block's
    // pin if that row could be read.
    Show(&e->handles[kHandlePin], 129, kCursorRotationCentre, 112);
}

void RotationHandles(FillContext& f) {
    BYTE base = kHandleShown;
    if (f.member || f.item->sheetType == kMemberForeign) base |= kHandleMember;
    if ((f.item->lockBits & kLockRotate) || (f.item->flags & kItemFlag64)) base |= kHandleLocked;
    if (f.primary) base |= kHandlePrimary;
    OutlineCacheEntry* e = f.entry;
    if (OneD(f)) {
        // Both ends act as rotation handles, so they take the rotation lock from the base; the
        // begin, end and width locks that EndHandles tests play no part.
        for (int end = 0; end < 2; ++end) {
            BYTE flags = base;
            if (end == 0 ? GlueOf(f, kGlueBeginX, kGlueBegin) : GlueOf(f, kGlueEndX, kGlueEnd)) flags |= kHandleGlued;
            Show(&e->handles[kHandleLeft + end], flags, kCursorRotate, 64);
        }
        HeightHandles(f, base);
        return;
    }
    Show(&e->handles[kHandlePin], base, kCursorRotationCentre, 112);
    for (int r = kHandleLowerLeft; r <= kHandleUpperLeft; ++r) Show(&e->handles[r], base, kCursorRotate, 64);
    const WORD locks = f.item->lockBits;
    // Left and right handles need room along the side edge, top and bottom handles along the
    // bottom edge. They still resize, so they add the width or height lock to the rotation lock.
    if (LargeEnough(e, kHandleLowerLeft, kHandleUpperLeft))
        for (int r : {kHandleLeft, kHandleRight})
            Show(&e->handles[r], static_cast<BYTE>(base | (WidthLocked(locks) ? kHandleLocked : 0)), ResizeCursor(r, f.sector));
    if (LargeEnough(e, kHandleLowerLeft, kHandleLowerRight))
        for (int r : {kHandleTop, kHandleBottom})
            Show(&e->handles[r], static_cast<BYTE>(base | (HeightLocked(locks) ? kHandleLocked : 0)), ResizeCursor(r, f.sector));
    GlueMarks(f);
}

void CropHandles(FillContext& f) {
    BYTE base = kHandleShown;
    // Cropping applies to foreign objects; other sheets show their handles with the member look.
    if (f.member || f.item->sheetType != kMemberForeign) base |= kHandleMember;
    if ((f.item->lockBits & kLockCrop) || (f.item->flags & kItemFlag64)) base |= kHandleLocked;
    if (f.primary) base |= kHandlePrimary;
    BoxHandles(f, base, true, true);
    GlueMarks(f);
}

void ConnectionPointFlags(FillContext& f) {
    BYTE flags = 0;
    if (f.primary) flags |= kHandlePrimary;
    if (f.member) flags |= kHandleMember;
    if (f.item->flags & kItemFlag64) flags |= kHandleLocked;
    // kHandleShown is left out on purpose of the flag set, so ChooseGlyphs passes over these
    // records and they keep the zero glyphs and cursors from the clearing in FillOutlineEntry.
    for (HandleRecord& h : f.entry->handles) h.flags = flags;
}

// Control handles: one block 239 per row of the Controls section.
ErrorCode ControlHandles(FillContext& f, BlockRef* entryRef, SheetCursor* c, const TransformRow& t) {
    bool found = false;
    // A nonzero cell suppresses the control handles. It is separate from NoObjHandles, so a shape
    // can hide its box handles and still show these.
    if (Cell(c, kMiscRow, kCellNoCtlHandles, &found) != 0) return 0;
    for (WORD row = 0;; ++row) {
        // Rows are taken from 0 upwards and the first one that cannot be found ends the list, so a
        // shape without the section leaves no blocks.
        if (SeekSheetCell(c, f.entry->shape, kSectionControls, row, kNoCell) != 0) break;
        const double x = ReadCellNumber(c, kSectionControls, row, 0);
        const double y = ReadCellNumber(c, kSectionControls, row, 1);
        double page[2];
        LocalToParent(t, x, y, page);
        ControlHandleRecord r{};
        r.flags = kHandleShown;
        if (f.primary) r.flags |= kHandlePrimary;
        if (f.member) r.flags |= kHandleMember;
        ErrorCode kindError = 0;
        const WORD kind = GetCellFormulaKind(c, kSectionControls, row, 0, &kindError);
        if (!kindError && (kind == 4 || kind == 41)) r.flags |= kHandleGlued;  // X follows a glue formula
        ClearErrorTrace();
        if (SeekSheetCell(c, f.entry->shape, kSectionControls, row, kNoCell) != 0) break;
        // Follows the order of ChooseGlyphs for the flags that occur here. The record has no glyph
        // row, so a locked and a primary handle share column 16.
        r.glyphColumn = f.member ? 48 : (f.item->flags & kItemFlag64) ? 16 : (r.flags & kHandleGlued) ? 64
                                                                                    : f.primary ? 16 : 32;
        r.row = row;
        const POINT d = ToDevice(f.view, page[0], page[1]);
        r.x = d.x;
        r.y = d.y;
        BlockRef* child = nullptr;
        // Appending at the end keeps the blocks in row order. On failure the blocks made so far
        // stay with the entry; AddOutlineEntry deletes the entry, and another fill clears them
        // first.
        if (ErrorCode e = CreateBlock(entryRef, &child, kControlHandleType, kNoId, kAtEnd)) return Fail(e, __LINE__);
        std::memcpy(child->address, &r, sizeof r);
        ReleaseBlock(&child, nullptr, 0);
    }
    return 0;
}

// The selected connection points of the item: blocks 254.
ErrorCode SelectedConnections(FillContext& f, BlockRef* entryRef, SheetCursor* c, const TransformRow& t) {
    if (!f.view->connectDisplay) return 0;
    BlockRef* section = nullptr;
    // An item without this selection section has no connection point selected, which is a normal
    // result.
    if (FindSelectionItem(f.itemRef, 113, 7, &section) != 0) return 0;
    BlockRef* row = nullptr;
    ErrorCode e = OpenBlockStep(section, &row, 0, kStepFirst);
    ErrorCode result = 0;
    while (e == 0) {
        WORD key[2];
        std::memcpy(key, row->address, sizeof key);
        // key holds the row type and the row number. A selected row that the sheet no longer has
        // is skipped, and the walk goes on with the next one.
        if (key[0] == kConnectionRowType && SeekSheetCell(c, f.entry->shape, kSectionConnections, key[1], kNoCell) == 0) {
            const double x = ReadCellNumber(c, kSectionConnections, key[1], 0);
            const double y = ReadCellNumber(c, kSectionConnections, key[1], 1);
            double parent[2];
            LocalToParent(t, x, y, parent);
            const POINT d = ToDevice(f.view, parent[0], parent[1]);
            SelectedConnectionRecord r{d.x, d.y};
            BlockRef* child = nullptr;
            // Leaves the loop instead of returning, so that the row and section references are
            // released below before the error is reported.
            if ((result = CreateBlock(entryRef, &child, kSelectedConnectionType, kNoId, kAtEnd)) != 0) break;
            std::memcpy(child->address, &r, sizeof r);
            ReleaseBlock(&child, nullptr, 0);
        }
        e = StepBlockRef(row, kStepNext);
    }
    if (row) ReleaseBlock(&row, nullptr, 0);
    ReleaseBlock(&section, nullptr, 0);
    return result ? Fail(result, __LINE__) : 0;
}

// One geometry section of a move and one line.
bool IsStraightLine(SheetCursor* c, WORD shape) {
    const auto typeOf = [&](BYTE section, WORD row) -> WORD {
        // A row that cannot be reached counts as type 0, which lets the missing third row be
        // tested like the others.
        return SeekSheetCell(c, shape, section, row, kNoCell) == 0 && c->rowRef ? c->rowRef->type : 0;
    };
    const bool straight = typeOf(kFirstGeometrySection, 1) == 138 && typeOf(kFirstGeometrySection, 2) == 139 &&
                          typeOf(kFirstGeometrySection, 3) == 0 &&
                          SeekSheetCell(c, shape, kFirstGeometrySection + 1, kNoRow, kNoCell) != 0;
    // Some of these seeks are expected to fail, so their trace is dropped. The cursor is then put
    // back on the sheet, because the caller goes on reading cells through it.
    ClearErrorTrace();
    SeekSheet(c, shape);
    return straight;
}

ErrorCode DeleteEntryChildren(BlockRef* entry) {
    for (;;) {
        BlockRef* child = nullptr;
        // Opens the last child anew on every pass, since the previous one has just been deleted;
        // when none can be opened the entry is empty, and that is success.
        if (OpenBlockStep(entry, &child, 0, kStepLast) != 0) {
            if (child) ReleaseBlock(&child, nullptr, 0);
            return 0;
        }
        ErrorCode e = DeleteBlock(child);
        ReleaseBlock(&child, nullptr, 0);
        if (e) return e;
    }
}

}  // namespace

// The result points into the block itself, so writes through it change the cache. The size test
// keeps the cast within the block's bytes, and a larger block is accepted.
OutlineCacheEntry* OutlineEntryOf(BlockRef* entry) {
    if (!IsBoundRef(entry) || entry->type != kOutlineEntryType || entry->size < sizeof(OutlineCacheEntry))
        return nullptr;
    return reinterpret_cast<OutlineCacheEntry*>(entry->address);
}

int AngleSector(double angle) {
    constexpr double T = 6.2831853071796, s = 0.392699081698725;
    if (!std::isfinite(angle)) return 0;
    // One remainder and one correction, however large the angle.
    double a = std::fmod(angle, T);
    // fmod keeps the sign, so a negative angle needs one turn added. A tiny one such as -1e-20
    // then rounds to T itself, which the next line brings back to 0.
    if (a < 0) a += T;
    if (a >= T) a -= T;
    if (a <= s) return 0;
    // The number of steps of s a running value starting at s takes to reach the angle.
    int k = 0;
    // For an angle of 1.0 the running value passes 0.39 and 0.79 and stops at 1.18, giving sector
    // 2. The cap keeps rounding near a full turn from producing 16.
    for (double running = s; running < a && k < 15; running += s) ++k;
    return k;
}

// Rounds to quarter turns: sectors 14, 15, 0 and 1 give 0, 2 to 5 give 1, 6 to 9 give 2, and 10 to
// 13 give 3.
int GlueMarkQuarter(int sector) { return ((sector + 2) / 4) % 4; }

const int* GlueMarkRecords(int code, int quarter) {
    // The six lines of an unturned shape: left, centre, right, bottom, middle, top.
    static constexpr int kSets[6][4] = {{3, 4, 0, -1}, {7, 6, -1, -1}, {2, 5, 1, -1},
                                        {6, 1, 0, -1}, {4, 5, -1, -1}, {3, 7, 2, -1}};
    // By quarter turn, the code that owns each set in order.
    static constexpr int kOwners[4][6] = {{1, 2, 3, 4, 5, 6}, {4, 5, 6, 3, 2, 1}, {3, 2, 1, 6, 5, 4}, {6, 5, 4, 1, 2, 3}};
    // A list with just the end mark, so callers can loop over the result without a null test.
    static constexpr int kNone[1] = {-1};
    if (code < 1 || code > 6 || quarter < 0 || quarter > 3) return kNone;
    // Finds which set of records the code falls on after the turn. Code 1 (left) at quarter 1
    // stands last in its row, so it gives 3, 7, 2: the shape's top edge, which now faces left.
    for (int i = 0; i < 6; ++i)
        if (kOwners[quarter][i] == code) return kSets[i];
    return kNone;
}

ErrorCode ComputeHandlePositions(DrawingViewRecord* view, BlockRef* entryRef, double* angle, bool* noObjectHandles) {
    OutlineCacheEntry* e = OutlineEntryOf(entryRef);
    if (!view || !e) return Fail(kErrNoOutlineEntry, __LINE__);
    *angle = 0;
    *noObjectHandles = false;
    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode result = SeekSheet(&c, e->shape);
    if (result) {
        ReleaseSheetCursor(&c);
        // A missing shape must not leave here as 1, because FillOutlineEntry takes 1 to mean not
        // drawn yet and drops it.
        return result == 1 ? Fail(kErrNoOutlineEntry, __LINE__) : result;  // the shape is gone
    }
    const WORD tools = ToolMode(view);
    ErrorCode inner = 0;
    // The lambda returns nothing, so its errors travel in inner while FpGuard returns the
    // floating-point faults. Its early returns still reach the cursor release below.
    const UINT faults = FpGuard([&] {
        if (e->rowType == kMemberGuide) {
            BYTE row[24] = {};
            if ((inner = GetRowWithInheritance(&c, kSectionSingleRows, kGuideRow, row, sizeof row, nullptr, nullptr))) {
                if (inner == 1) inner = kErrNoOutlineEntry;
                return;
            }
            double x, y;
            WORD flags;
            // The values lie at odd offsets in the row, so they are copied out instead of being
            // read in place.
            std::memcpy(&x, row + 1, 8);
            std::memcpy(&y, row + 10, 8);
            std::memcpy(&flags, row + 18, 2);
            const POINT d = ToDevice(view, (flags & 1024) ? x : 0, (flags & 2048) ? y : 0);
            // A guide has no box, so its nine records share one point.
            for (int i = 0; i < kHandleCount; ++i) {
                SetPoint(&e->handles[i], d);
                e->handles[i].fx = kFractions[i][0];
                e->handles[i].fy = kFractions[i][1];
            }
            e->outline = 1;
            return;
        }
        TransformRow t{};
        if (!ReadTransform(&c, &t)) {
            inner = kErrNoOutlineEntry;
            return;
        }
        double corners[10];
        bool textBlock = false;
        if (tools & kTextTools) {
            CornerPoints cp{};
            if (GetShapeCornerPoints(e->shape, view->shownSheetId, view->shownSheetRef, &cp) == 0) {
                for (int i = 0; i < 4; ++i) corners[2 * i] = cp.x[i], corners[2 * i + 1] = cp.y[i];
                textBlock = true;
            } else {
                ClearErrorTrace();
            }
        }
        // Corners come from the render cache unless the text block gave them. The cache's 1, a
        // shape not drawn yet, passes through inner to the caller unreported.
        if (!textBlock && (inner = GetCachedShapeCorners(view->render.renderCache, e->shape, corners)) != 0) return;
        POINT d[4];
        for (int i = 0; i < 4; ++i) d[i] = ToDevice(view, corners[2 * i], corners[2 * i + 1]);
        // Must precede the midpoints and the angle, which build on these corners. With both flips
        // set, corner 0 trades places with 2, and 1 with 3.
        if (t.FlipX) std::swap(d[0], d[1]), std::swap(d[3], d[2]);
        if (t.FlipY) std::swap(d[0], d[3]), std::swap(d[1], d[2]);
        for (int i = 0; i < 4; ++i) SetPoint(&e->handles[i], d[i]);
        const auto mid = [&](int a, int b) { return POINT{Half(d[a].x, d[b].x), Half(d[a].y, d[b].y)}; };
        SetPoint(&e->handles[kHandleLeft], mid(0, 3));
        SetPoint(&e->handles[kHandleRight], mid(1, 2));
        SetPoint(&e->handles[kHandleBottom], mid(0, 1));
        SetPoint(&e->handles[kHandleTop], mid(3, 2));
        for (int i = 0; i < kHandleCount; ++i) {
            e->handles[i].fx = kFractions[i][0];
            e->handles[i].fy = kFractions[i][1];
        }
        const SheetRecord* record = CursorSheetRecord(&c);
        const WORD parent = record ? record->parent : view->shownSheetId;
        const auto toPage = [&](double x, double y) {
            double px = x, py = y;
            // If the mapping fails, the point is used with its parent coordinates unchanged.
            if (MapPointBetweenShapes(&px, &py, x, y, parent, view->shownSheetId, view->shownSheetRef) != 0)
                px = x, py = y;
            return ToDevice(view, px, py);
        };
        bool oneD = false;
        // Whether the begin cell exists decides that the shape is one-dimensional; its value plays
        // no part in that.
        const double bx = Cell(&c, kEndpointsRow, 0, &oneD);
        if (oneD) {
            const double by = Cell(&c, kEndpointsRow, 1), ex = Cell(&c, kEndpointsRow, 2),
                         ey = Cell(&c, kEndpointsRow, 3);
            e->oneD = IsStraightLine(&c, e->shape) ? 2 : 1;
            const double ends[2][2] = {{bx, by}, {ex, ey}};
            for (int i = 0; i < 2; ++i) {
                // Replaces the side midpoints set above: in a one-dimensional shape records 4 and
                // 5 are the begin and end points, and fx and fy hold local coordinates instead of
                // fractions.
                SetPoint(&e->handles[kHandleLeft + i], toPage(ends[i][0], ends[i][1]));
                double local[2];
                ParentToLocal(t, ends[i][0], ends[i][1], local);
                e->handles[kHandleLeft + i].fx = local[0];
                e->handles[kHandleLeft + i].fy = local[1];
            }
        }
        SetPoint(&e->handles[kHandlePin], toPage(t.PinX.value, t.PinY.value));
        e->handles[kHandlePin].fx = t.LocPinX.value;
        e->handles[kHandlePin].fy = t.LocPinY.value;
        if (tools & kTextTools) {
            TransformRow text{};
            if (GetRowWithInheritance(&c, kSectionSingleRows, kTextTransformRow, reinterpret_cast<BYTE*>(&text),
                                      sizeof text, nullptr, nullptr) == 0) {
                double p[2];
                // The text pin is given in the shape's own coordinates, so it goes through the
                // shape's transform before the mapping to the page. If the row cannot be read, the
                // shape's pin stays.
                LocalToParent(t, text.PinX.value, text.PinY.value, p);
                SetPoint(&e->handles[kHandlePin], toPage(p[0], p[1]));
                e->handles[kHandlePin].fx = text.LocPinX.value;
                e->handles[kHandlePin].fy = text.LocPinY.value;
            }
        }
        PagePoint a{}, b{};
        const POINT d0{e->handles[0].x, e->handles[0].y}, d1{e->handles[1].x, e->handles[1].y};
        DeviceToPagePoint(view, &d0, &a);
        DeviceToPagePoint(view, &d1, &b);
        // Taken between the placed lower corners, converted back to the page, so the angle
        // includes the swaps for flips. An edge without length counts as angle 0.
        const double dx = b.x - a.x, dy = b.y - a.y;
        *angle = (std::fabs(dx) <= 1e-9 && std::fabs(dy) <= 1e-9) ? 0 : std::atan2(dy, dx);
        bool misc = false;
        *noObjectHandles = Cell(&c, kMiscRow, kCellNoObjHandles, &misc) != 0;
        const bool noAlignBox = Cell(&c, kMiscRow, kCellNoAlignBox) != 0;
        // The box is hidden only if the row was found and its cell asks for that; the connection
        // point tool draws it regardless.
        e->outline = (tools & kToolConnectionPoint) || !misc || !noAlignBox ? 1 : 0;
    });
    ReleaseSheetCursor(&c);
    if (inner) return inner == 1 ? 1 : Fail(inner, __LINE__);
    if (faults) return Fail(ProgramErrorOfFaults(faults, 0.0), __LINE__);
    return result;
}

ErrorCode FillOutlineEntry(DrawingViewRecord* view, BlockRef* itemRef, BlockRef* entryRef, bool refresh) {
    (void)refresh;
    OutlineCacheEntry* e = OutlineEntryOf(entryRef);
    const SelectionItem* item = SelectionItemOf(itemRef);
    if (!view || !e || !item) return Fail(kErrNoOutlineEntry, __LINE__);
    // Keeps the first four bytes, shape and rowType, which ComputeHandlePositions needs to find
    // the sheet.
    std::memset(reinterpret_cast<BYTE*>(e) + 4, 0, sizeof *e - 4);
    // Has to be read before the children are deleted; BuildVertexRecords receives it at the end of
    // the fill.
    const std::vector<DrawnEccentricity> drawn = DrawnEccentricityRows(entryRef);
    ReleaseSplineObjects(entryRef);
    if (ErrorCode x = DeleteEntryChildren(entryRef)) return Fail(x, __LINE__);
    double angle = 0;
    bool noObjectHandles = false;
    // A shape not drawn yet (1) has no positions: its entry shows nothing
    // until the shape's change notice refreshes it.
    if (ErrorCode x = ComputeHandlePositions(view, entryRef, &angle, &noObjectHandles)) return x == 1 ? 0 : x;
    // The count includes this entry, so the 26th already stops here with its positions and outline
    // but no handles shown.
    if (CountOutlineEntries(view->outlineCacheRef) >= kOutlineDetailLimit) return 0;
    if (item->sheetType == kMemberGuide) return 0;
    if (item->sheetType == kMemberGroup && (item->flags & kItemOpenedGroup)) return 0;

    FillContext f{view, e, item, itemRef, {}, AngleSector(angle), (item->flags & kItemPrimary) != 0,
                  (item->flags & kItemInside) != 0};
    // Glue that cannot be read is treated as no glue, so the handles still appear, without marks.
    if (GetSheetGlueFlags(view->shownSheetRef, item->sheet, &f.glue) != 0) {
        f.glue = GlueList{};
        ClearErrorTrace();
    }
    const WORD tools = ToolMode(view);
    if (tools & kGeometryTools) {
        // The geometry and text tools are tested before noObjectHandles, so that cell does not
        // suppress their handles. A two-dimensional shape shows no handles under the geometry
        // tools.
        if (OneD(f)) EndHandles(f, StandardBase(f), true);
    } else if (tools & kTextTools) {
        TextHandles(f);
    } else if (!noObjectHandles) {
        if (tools & (kToolPointer | kToolRectangle | kToolEllipse | kToolStamp)) StandardHandles(f);
        else if (tools & kToolConnector) ConnectorHandles(f);
        else if (tools & kToolRotation) RotationHandles(f);
        else if (tools & kToolCrop) CropHandles(f);
        else if (tools & kToolConnectionPoint) ConnectionPointFlags(f);
    }
    // Selected ends under the geometry tools: row items of the end-point row.
    if ((tools & kGeometryTools) && OneD(f)) {
        BlockRef* child = nullptr;
        ErrorCode s = OpenBlockStep(itemRef, &child, 0, kStepFirst);
        while (s == 0) {
            WORD words[2];
            std::memcpy(words, child->address, sizeof words);
            if (child->type == kSubSelectionListType || child->type == kSubSelectionType) {
                // Added after EndHandles, whose Show would wipe the bits, and before ChooseGlyphs,
                // which gives them column 80.
                if (words[1] & 16) e->handles[kHandleLeft].flags |= kHandleSelectedEnd;
                if (words[1] & 32) e->handles[kHandleRight].flags |= kHandleSelectedEnd;
            }
            s = StepBlockRef(child, kStepNext);
        }
        if (child) ReleaseBlock(&child, nullptr, 0);
    }
    ChooseGlyphs(e);

    SheetCursor c;
    InitSheetCursor(&c, view->shownSheetRef, 0);
    ErrorCode result = SeekSheet(&c, item->sheet);
    TransformRow t{};
    if (!result && !ReadTransform(&c, &t)) result = 1;
    // Under the connector tool, control handles appear for one-dimensional shapes only.
    const bool controls = !(tools & (kGeometryTools | kTextTools)) && item->sheetType != kMemberGuide &&
                          (!(tools & kToolConnector) || OneD(f));
    if (!result && controls) result = ControlHandles(f, entryRef, &c, t);
    if (!result && (tools & kToolConnectionPoint)) result = SelectedConnections(f, entryRef, &c, t);
    if (!result && (tools & kGeometryTools) && item->sheetType == kMemberShape && !f.member)
        result = BuildVertexRecords(view, entryRef, itemRef, drawn);
    ReleaseSheetCursor(&c);
    return result == 1 ? 0 : result;
}

ErrorCode AddOutlineEntry(DrawingViewRecord* view, BlockRef* itemRef) {
    const SelectionItem* item = SelectionItemOf(itemRef);
    if (!view || !view->outlineCacheRef) return Fail(kErrNoOutlineEntry, __LINE__);
    if (!item) return Fail(kErrNoOutlineEntry, __LINE__);
    // Such an item gets no entry and counts as success, so the cache can hold fewer entries than
    // the selection has items.
    if (item->kindCode == 16) return 0;
    BlockRef* entry = nullptr;
    if (ErrorCode e = CreateBlock(view->outlineCacheRef, &entry, kOutlineEntryType, kNoId, kAtEnd))
        return Fail(e, __LINE__);
    OutlineCacheEntry* record = OutlineEntryOf(entry);
    std::memset(record, 0, sizeof *record);
    // Must be set before the fill, which preserves these two fields and finds the sheet by them.
    record->shape = item->sheet;
    record->rowType = item->sheetType;
    ErrorCode e = FillOutlineEntry(view, itemRef, entry, false);
    if (e) {
        ReleaseSplineObjects(entry);
        DeleteBlock(entry);
        ReleaseBlock(&entry, nullptr, 0);
        return e;
    }
    ReleaseBlock(&entry, nullptr, 0);
    // Tests for equality, so the whole cache is refreshed when the 26th entry arrives; later
    // entries stop early in the fill by themselves.
    if (CountOutlineEntries(view->outlineCacheRef) == kOutlineDetailLimit) return RefreshOutlineCache(view);
    return 0;
}
