// Dragging masters out of a stencil window: the 770-byte record that travels
// with the program's data object ("PlexaDynStnInfo"), the drop effect a
// stencil window chooses from the drag's kind and keys, and the records of
// a drop (command 1244) and of a move within the stencil (command 1240).
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "platform/gdi/gdi_types.h"
#include "platform/types.h"
#include "stencil/masters/master_commands.h"  // MoveMastersRecord, the record of command 1240

constexpr WORD kStencilDragRecordBytes = 770;
constexpr LONG kNoSnapPoint = 32768;

// Drag kinds.
constexpr WORD kDragMasters = 1;
constexpr WORD kDragDrawingKind = 3;
constexpr WORD kDragShapes = 100;
constexpr WORD kDragShapesOther = 120;
constexpr WORD kDragForeign = 125;

// Drop effects.
constexpr DWORD kEffectNone = 0, kEffectCopy = 1, kEffectMove = 2, kEffectLink = 4;

#pragma pack(push, 1)
// {left, top, right, bottom, image x, image y, drop x, drop y}.
struct DragRect {
    LONG left, top, right, bottom;
    LONG imageX, imageY;
    LONG dropX, dropY;
};
struct StencilDragRecord {
    WORD size;              // 770
    BYTE dragRecord[198];   // the drag's own fields, the drag-and-drop service's
    BYTE zero200[16];
    BYTE geometry[314];     // bounds and alignment box of the dragged masters
    DWORD masterList;       // 32-bit handles of this process's own objects
    DWORD selection;
    WORD count;
    WORD pressed;
    RECT iconUnion;         // layout pixels of the source
    LONG unionOffsetX, unionOffsetY;    // its top-left minus the cursor (client pixels)
    LONG pressedOffsetX, pressedOffsetY;  // the pressed icon's centre minus the cursor
    BYTE zero574[8];
    LONG snap582;
    BYTE zero586[24];
    LONG snap610;
    BYTE zero614[24];
    LONG snap638;
    BYTE zero642[24];
    LONG snap666;
    BYTE zero670[16];
    DWORD layout;
    RECT positionUnion;     // grid units
    DragRect namesOnly;     // R2
    DragRect icons;         // R1
};
static_assert(sizeof(StencilDragRecord) == kStencilDragRecordBytes);
static_assert(offsetof(StencilDragRecord, geometry) == 216);
static_assert(offsetof(StencilDragRecord, masterList) == 530);
static_assert(offsetof(StencilDragRecord, count) == 538);
static_assert(offsetof(StencilDragRecord, iconUnion) == 542);
static_assert(offsetof(StencilDragRecord, unionOffsetX) == 558);
static_assert(offsetof(StencilDragRecord, pressedOffsetX) == 566);
static_assert(offsetof(StencilDragRecord, snap582) == 582);
static_assert(offsetof(StencilDragRecord, snap610) == 610);
static_assert(offsetof(StencilDragRecord, snap638) == 638);
static_assert(offsetof(StencilDragRecord, snap666) == 666);
static_assert(offsetof(StencilDragRecord, layout) == 686);
static_assert(offsetof(StencilDragRecord, positionUnion) == 690);
static_assert(offsetof(StencilDragRecord, namesOnly) == 706);
static_assert(offsetof(StencilDragRecord, icons) == 738);

// The drop record of command 1244: {u16 30, u32 data object, u32 effect,
// i32 x, i32 y (grid units), 12 bytes 0}.
struct StencilDropRecord {
    WORD size;
    DWORD dataObject;
    DWORD effect;
    LONG x, y;
    BYTE zero[12];
};
static_assert(sizeof(StencilDropRecord) == 30);
#pragma pack(pop)

// What the drop effect depends on besides the kind and the keys.
struct DropEffectFacts {
    bool fromThisStencil;   // the data object was made from this stencil
    bool moveAllowed;       // the source offered a move
    bool offersLink;        // the data offers a link source
    bool fromThisDocument;  // the data was made from this window's document
    DWORD allowed;          // the source's effects (foreign data)
};

// keys: Shift 4, Control 8.
DWORD StencilDropEffect(WORD kind, WORD keys, const DropEffectFacts& facts);

struct StencilWindowRecord;
struct MasterSelection;
struct StencilLayout;
struct BlockRef;

// What a drag of the window's masters offers: copy, and move when the
// stencil's masters can be changed.
DWORD AllowedDragEffects(const StencilWindowRecord* w);

// Fills the record for masters dragged with the pressed master under the
// cursor (client pixels): the selection's handles and count, the icon union
// and the offsets, R1, R2 and the grid-position union. The geometry part is
// left zero for the geometry service.
ErrorCode PrepareMasterDrag(StencilWindowRecord* w, WORD pressed, POINT cursor, StencilDragRecord* out);
// The kind of a drag of data that offers "PlexaDynStnInfo": masters (1) only
// when the data object is this process's own, else foreign data (125).
WORD StencilOfferKind(bool ownDataObject);
// The source's objects of a record in this process's own data object;
// false for anything else (the handles of another process name nothing here).
bool ReadOwnDragRecord(const StencilDragRecord* record, bool ownDataObject, BlockRef** masterList,
                       MasterSelection** selection, StencilLayout** layout);
// Gives the handles of a record back when its drag is over.
void ReleaseDragRecord(StencilDragRecord* record);

// The drop offset of the rectangle of the view mode (R2 for names only).
POINT DragDropOffset(const StencilDragRecord* record, WORD viewMode);
// The move of masters within their stencil for a cursor in grid units.
MoveMastersRecord MoveWithinStencil(const StencilDragRecord* record, WORD viewMode, POINT cursorUnits);
