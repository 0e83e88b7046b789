// One entry of a view's outline cache: where a selected shape's handles lie
// on the screen, which are shown, their glyphs and cursors, and by tool the
// child records (control handles, selected connection points). Entries are
// rebuilt whenever a selected shape or the tool changes, so that drawing and
// hit testing never read the shape's cells.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/types.h"

struct BlockRef;
struct DrawingViewRecord;

// Beyond this many entries a cache keeps plain outlines.
constexpr WORD kOutlineDetailLimit = 26;

constexpr WORD kControlHandleType = 239;
constexpr WORD kGeometrySectionRecordType = 247;
constexpr WORD kSelectedConnectionType = 254;

// Handle flags.
constexpr BYTE kHandleShown = 128, kHandlePrimary = 64, kHandleMember = 1, kHandleLocked = 2, kHandleGlued = 4,
               kHandleSelectedEnd = 8;
// Cursor bytes (the cursor is 10000 plus the byte).
constexpr BYTE kCursorOneDEnd = 2, kCursorRotate = 23, kCursorRotationCentre = 24;

// The handle records in their order.
enum HandleIndex : int {
    kHandleLowerLeft, kHandleLowerRight, kHandleUpperRight, kHandleUpperLeft,
    kHandleLeft, kHandleRight, kHandleBottom, kHandleTop, kHandlePin, kHandleCount
};

#pragma pack(push, 1)
struct HandleRecord {
    BYTE flags;
    BYTE cursor;
    BYTE glyphRow;
    BYTE glyphColumn;
    INT x, y;          // centred device coordinates
    double fx, fy;     // fractions of width and height; ends and pin: the shape's own point
};
struct OutlineCacheEntry {
    WORD shape;
    WORD rowType;      // 72 shape, 71 group, 77 guide, 78 foreign object
    DWORD outline;     // 1: the alignment box is drawn
    WORD oneD;         // 0 two-dimensional, 1 one-dimensional, 2 a straight line
    HandleRecord handles[kHandleCount];
};
struct ControlHandleRecord {
    BYTE flags;
    BYTE glyphColumn;
    WORD row;
    INT x, y;
};
struct SelectedConnectionRecord {
    INT x, y;
};
#pragma pack(pop)
static_assert(sizeof(HandleRecord) == 28);
static_assert(sizeof(OutlineCacheEntry) == 262);
static_assert(offsetof(OutlineCacheEntry, handles) == 10);
static_assert(sizeof(ControlHandleRecord) == 12);
static_assert(sizeof(SelectedConnectionRecord) == 8);

// The entry's record (null for another block).
OutlineCacheEntry* OutlineEntryOf(BlockRef* entry);

// Appends an entry for the selection item and fills it; 8306 without a
// cache. A failed fill deletes the new entry. The 26th entry turns every
// entry into a plain outline.
ErrorCode AddOutlineEntry(DrawingViewRecord* view, BlockRef* item);
// Recomputes the entry of the item (refresh: records kept and updated).
ErrorCode FillOutlineEntry(DrawingViewRecord* view, BlockRef* item, BlockRef* entry, bool refresh);
// Positions, fractions, outline flag and one-dimensional kind; the angle of
// the shape's bottom edge on the page and its NoObjHandles cell. 1 when the
// shape has not been drawn yet: no positions.
ErrorCode ComputeHandlePositions(DrawingViewRecord* view, BlockRef* entry, double* angle, bool* noObjectHandles);
// The sector (0 to 15) of an angle, sector k covering (k pi/8, (k+1) pi/8];
// 0 for an angle that is not finite.
int AngleSector(double angle);
// The quarter turns of the glue marks for a sector.
int GlueMarkQuarter(int sector);
// The handle records a two-dimensional shape's glue on an alignment line
// (1 left .. 6 top) marks after q quarter turns, ended by -1.
const int* GlueMarkRecords(int code, int quarter);
