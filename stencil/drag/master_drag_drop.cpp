/*
 * Builds the record for a drag of masters on the source side and answers a stencil window's drag
 * messages on the target side. Enter accepts a drag by storing its kind in w->dropKind;
 * ChooseEffect runs on show and over while that field is set, and Drop clears it before it may run
 * a command. A window source calls PrepareMasterDrag first and FillMasterDragGeometry second, then
 * hands the record to the services in g_drags, through which OwnRecord also finds the record
 * behind a data object. A prepared record holds handles, so its user gives them back or passes
 * them on.
 */
#include "stencil/drag/master_drag_drop.h"

#include <cstring>

#include "core/base/service_tables.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/documents/masters.h"
#include "drawwin/glue/master_source.h"
#include "drawwin/tools/pointer/drop_params.h"
#include "drawwin/tools/pointer/pointer_tool.h"
#include "drawwin/view/view_record.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/handles.h"
#include "drawwin/view/shape_order.h"
#include "platform/user/windows/window.h"
#include "sheet/status_bar.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/tracking/mouse_tracking.h"
#include "shell/windows/program_windows.h"
#include "stencil/drag/drag_images.h"
#include "stencil/masters/master_commands.h"
#include "stencil/views/stencil_window.h"
#include "ui/program_cursors.h"

namespace {

// Added to __LINE__ for the position given to ReportError; the sum is cast to SHORT, so it has to
// stay at or below 32767.
constexpr SHORT kLine = 16500;
constexpr WORD kStatusSourceStencil = 4;
constexpr UINT kModeDragHere = 401, kModeCopyHere = 403, kModeCannotDrop = 404, kModeNewMaster = 406;
constexpr UINT kStatusCopy = 2332, kStatusMove = 2325, kStatusReady = 2320;
constexpr WORD kCursorCopyMasters = 10001, kCursorMoveMasters = 10050, kCursorCopyShapes = 10032,
               kCursorMoveShapes = 10031, kCursorLink = 10033, kCursorNone = 10030;

const MasterDragServices* g_drags = nullptr;
PLEXA_SERVICE_TABLE(MasterDragServices, g_drags);

// The 2 is the size field in front of dragRecord: a DragRecord laid over the start of the stencil
// record may take 200 bytes and still ends before zero200.
static_assert(sizeof(DragRecord) <= sizeof(StencilDragRecord::dragRecord) + 2);
// FillMasterDragGeometry copies a whole DragInfo into geometry, so a larger DragInfo would
// overwrite the handles that follow it.
static_assert(sizeof(DragInfo) <= sizeof(StencilDragRecord::geometry));

// Goes from the drag to its data object's handle and from there to the record. A missing service,
// a zero handle or a foreign object all give null, which callers take as "not our masters".
const StencilDragRecord* OwnRecord(const DragRecord* drag) {
    const ShapeDragServices* s = ShapeDragHooks();
    const DWORD data = s && s->DragDataObject ? s->DragDataObject(drag) : 0;
    return data && g_drags && g_drags->OwnStencilRecord ? g_drags->OwnStencilRecord(data) : nullptr;
}

// The source stencil of a record of this process's own drag; null when the
// record names no live window's objects.
BlockRef* SourceList(const StencilDragRecord* record) {
    BlockRef* list = nullptr;
    MasterSelection* selection = nullptr;
    StencilLayout* layout = nullptr;
    // A non-null record came through OwnRecord, which has already established that the data object
    // is this process's own, so the null test doubles as the ownership flag.
    return ReadOwnDragRecord(record, record != nullptr, &list, &selection, &layout) ? list : nullptr;
}

// Compares the blocks' addresses and not the BlockRef pointers, so two references to one master
// list match. Two nulls do not match.
bool SameStencil(BlockRef* a, BlockRef* b) { return a && b && a->address == b->address; }

// The flag is byte 31 of the document's root block, so the block must hold at least 32 bytes; a
// shorter root, or no document at all, counts as unprotected.
bool MasterShapesProtected(const StencilWindowRecord* w) {
    constexpr DWORD kRootMasterShapesProtected = 31;
    const DocumentRecord* d = w->doc.document;
    return d && d->root && d->root->size > kRootMasterShapesProtected && d->root->address[kRootMasterShapesProtected];
}

// Reads the offered effects from the low three bits of dropEffect, so it has to run before
// SetEffect overwrites them. An offer of 3 (copy and move) gives allowed 3 and moveAllowed true;
// an offer of 1 gives moveAllowed false.
DropEffectFacts FactsOf(const StencilWindowRecord* w, const DragRecord* drag) {
    DropEffectFacts f{};
    f.allowed = drag->dropEffect & 7;
    f.moveAllowed = (f.allowed & kEffectMove) != 0;
    f.fromThisStencil = drag->kind == kDragMasters && SameStencil(SourceList(OwnRecord(drag)), w->masterList);
    const StencilWindowRecord* source = GetStencilWindow(drag->source);
    f.fromThisDocument = source && source->doc.document == w->doc.document;
    return f;
}

// Without the service just the low three bits are replaced and the higher ones survive: 0x80000003
// with effect 1 becomes 0x80000001.
void SetEffect(DragRecord* drag, DWORD effect) {
    const ShapeDragServices* s = ShapeDragHooks();
    if (s && s->SetDragEffect) s->SetDragEffect(drag, effect);
    else drag->dropEffect = (drag->dropEffect & ~DWORD(7)) | effect;
}

DWORD ChooseEffect(StencilWindowRecord* w, DragRecord* drag) {
    const DWORD effect = StencilDropEffect(drag->kind, drag->targetKeys, FactsOf(w, drag));
    SetEffect(drag, effect);
    // Foreign data gets its effect but leaves the cursor and the status line untouched.
    if (drag->kind == kDragForeign) return effect;
    const bool masters = drag->kind == kDragMasters;
    // Stays in force when the effect is 0; no status message is shown then.
    WORD cursor = kCursorNone;
    if (effect == kEffectCopy) {
        cursor = masters ? kCursorCopyMasters : kCursorCopyShapes;
        ShowStatusMessage(kStatusCopy);
    } else if (effect == kEffectMove) {
        cursor = masters ? kCursorMoveMasters : kCursorMoveShapes;
        ShowStatusMessage(kStatusMove);
    } else if (effect == kEffectLink) {
        cursor = kCursorLink;
        ShowStatusMessage(kStatusReady);
    }
    SetProgramCursor(cursor);
    return effect;
}

// The dragged masters' image sits at the cursor by the offsets of the
// rectangle of the target's view mode; nothing shows while no drop is allowed.
POINT MasterImageSpot(const void* data, const DragRecord* drag) {
    // The record is looked up again on each call instead of being kept in data, which holds
    // nothing but the view mode, so the image hides as soon as the lookup fails.
    const StencilDragRecord* own = OwnRecord(drag);
    if (!own || !(drag->dropEffect & 7)) return POINT{kDragImageHidden, 0};
    WORD mode = 0;
    std::memcpy(&mode, data, sizeof mode);
    const DragRect& r = mode == kViewNamesOnly ? own->namesOnly : own->icons;
    // The image offsets are relative to the cursor: with targetX 100 and imageX -16 the image's
    // left edge is at 84.
    return POINT{drag->targetX + r.imageX, drag->targetY + r.imageY};
}

// Masters dragged over a stencil window show as they would look there; when
// their images can't be had the drag goes on with the cursor alone.
void ShowMasterImages(StencilWindowRecord* w, const StencilDragRecord* own) {
    // The mode is fixed here for the whole visit, because PushDragImage is given its bytes for
    // MasterImageSpot to read.
    const WORD mode = EffectiveViewMode(w);
    HBITMAP image = 0, mask = 0;
    // After a successful push the bitmaps are freed through DeleteDragImages by the node. A
    // refused push leaves them with this function, which must delete them itself.
    if (RenderDragImages(SourceList(own), mode, own, &image, &mask) == 0 &&
        PushDragImage(w->window, image, mask, &MasterImageSpot, &DeleteDragImages, &mode, sizeof mode) != 0)
        DeleteDragImages(image, mask);
    ClearErrorTrace();
}

// 2050: the kinds the window takes, and whether this drag may come in.
void Enter(StencilWindowRecord* w, DragRecord* drag) {
    // Cleared first, so that a refused drag cannot inherit the kind an earlier one left behind; a
    // leave message does not clear it.
    w->dropKind = 0;
    const WORD kind = drag->kind;
    const bool known = kind == kDragMasters || kind == kDragShapes || kind == kDragShapesOther || kind == kDragForeign;
    if (!known) return;
    const StencilDragRecord* own = kind == kDragMasters ? OwnRecord(drag) : nullptr;
    if (kind == kDragMasters && !SourceList(own)) return;  // masters whose source is gone
    const bool ours = own && SameStencil(SourceList(own), w->masterList);
    // Protection keeps out what would become new masters. The stencil's own masters still come in,
    // and Drop decides later whether they may be changed.
    if (!ours && MasterShapesProtected(w)) return;
    // Acceptance takes both fields, since Drop gives up when rejected is set or dropKind is 0.
    drag->rejected = 0;
    w->dropKind = kind;
    if (kind != kDragMasters) {
        SetStatusMode(kModeNewMaster, kStatusSourceStencil);
        return;
    }
    ShowMasterImages(w, own);
    const StencilWindowRecord* source = GetStencilWindow(drag->source);
    // "Drag here" needs the same master list and the same sort of window on both sides; one
    // stencil seen through two different sorts of window counts as a copy.
    const bool sameView = source && SameStencil(source->masterList, w->masterList) &&
                          IsOrdinaryStencilWindow(source) == IsOrdinaryStencilWindow(w);
    SetStatusMode(sameView ? kModeDragHere : kModeCopyHere, kStatusSourceStencil);
    SetProgramCursor(kCursorMoveMasters);
}

// Turns client pixels into layout pixels by adding the window origin and taking off the viewport,
// then into grid units. With 96 pixels per inch, viewportX 10 and origin 0, targetX 106 is layout
// pixel 96, exactly kGridUnitsPerInch.
POINT CursorUnits(const StencilWindowRecord* w, const DragRecord* drag) {
    const int ppi = w->layout.pixelsPerInch > 0 ? w->layout.pixelsPerInch : 96;
    const int x = drag->targetX + w->layout.windowOriginX - w->layout.viewportX;
    const int y = drag->targetY + w->layout.windowOriginY - w->layout.viewportY;
    return POINT{ScaleRound(x, kGridUnitsPerInch, ppi), ScaleRound(y, kGridUnitsPerInch, ppi)};
}

// 2058: masters of this stencil move; the rest becomes new masters.
ErrorCode Drop(StencilWindowRecord* w, DragRecord* drag) {
    if (drag->rejected || !w->dropKind) return 0;
    w->dropKind = 0;
    // Chosen afresh, so that the keys held at the moment of the drop count and not those of the
    // last move.
    const DWORD effect = ChooseEffect(w, drag);
    const ShapeDragServices* s = ShapeDragHooks();
    StencilDropRecord r{};
    r.size = sizeof r;
    r.dataObject = s && s->DragDataObject ? s->DragDataObject(drag) : 0;
    r.effect = effect;
    const POINT at = CursorUnits(w, drag);
    r.x = at.x;
    r.y = at.y;
    const StencilDragRecord* own = drag->kind == kDragMasters ? OwnRecord(drag) : nullptr;
    const WORD mode = EffectiveViewMode(w);
    if (own && SameStencil(SourceList(own), w->masterList)) {
        // The choice lives on in the local effect, which the code below still tests; the drag
        // itself now reports none, so the source has no move to complete by deleting.
        SetEffect(drag, kEffectNone);  // the source keeps its masters either way
        if (!StencilMastersChangeable(w)) return 0;
        if (effect == kEffectMove) {
            // A move is carried out just in the active view; otherwise the drop ends quietly with
            // success. A copy within the same stencil skips this block and makes new masters
            // below.
            if (App().activeView != w->window) return 0;
            MoveMastersRecord m = MoveWithinStencil(own, mode, at);
            const ErrorCode e = RunCommand(w->window, kCmdMoveMasters, &m);
            ActivateViewWindow(w->window);
            return e;
        }
    }
    // Masters are shifted from the cursor by the offset of the current view's rectangle, so x 500
    // with an offset of -40 lands at 460. Other kinds carry no such record and land at the cursor.
    if (own) {
        const POINT offset = DragDropOffset(own, mode);
        r.x += offset.x;
        r.y += offset.y;
    }
    const ErrorCode e = RunCommand(w->window, kCmdNewMastersFromDrop, &r);
    ActivateViewWindow(w->window);
    SetFocus(w->window);
    return e;
}

}  // namespace

// Keeps the pointer and not a copy, so the table must outlive every later drag.
void RegisterMasterDragServices(const MasterDragServices* services) { g_drags = services; }

// Reads pressed and count, so both must be set beforehand. A master that cannot be opened gets
// default bounds and no error reaches the caller.
void FillMasterDragGeometry(BlockRef* masterList, StencilDragRecord* record) {
    DragInfo info{};
    MasterRect shapes{}, drawn{};
    MasterPoint begin{}, end{};
    WORD kind = 2;
    BlockRef* m = nullptr;
    if (masterList && OpenBlockById(masterList, &m, record->pressed, 0) == 0) {
        ComputeMasterBounds(m, &shapes, &drawn, &begin, &end, &kind);
        ReleaseBlock(&m, nullptr, 0);
    } else {
        SetDefaultMasterBounds(&shapes, &drawn, &begin, &end);
    }
    ClearErrorTrace();
    // The cursor holds the master's origin.
    info.baseXLock = info.baseYLock = 0;
    // More than one master overrides the pressed one's own kind. The initial kind of 2 has bit 0
    // clear, so a single master that could not be opened counts as two-dimensional.
    info.shapeKind = record->count > 1 ? kDragKindSeveral : (kind & 1) ? kDragKindOneD : kDragKindTwoD;
    info.startBox = PageRect{shapes.left, shapes.top, shapes.right, shapes.bottom};
    info.lineBeginX = begin.x;
    info.lineBeginY = begin.y;
    info.lineEndX = end.x;
    info.lineEndY = end.y;
    info.pictureBox = PageRect{drawn.left, drawn.top, drawn.right, drawn.bottom};
    info.sourceScale = 1;
    std::memcpy(record->geometry, &info, sizeof info);
}

// Points into the record itself, so the result is valid no longer than the record is.
const DragInfo* MasterDragGeometry(const StencilDragRecord* record) {
    return record ? reinterpret_cast<const DragInfo*>(record->geometry) : nullptr;
}

ErrorCode PrepareCurrentMasterDrag(HWND window, StencilDragRecord* record) {
    constexpr ErrorCode kNotCurrent = 0xFFFF;
    StencilWindowRecord* w = GetStencilWindow(window);
    if (!w || !record || CurrentMasterWindow(nullptr) != window || w->selection.items.empty()) return kNotCurrent;
    const WORD first = w->selection.items[0].masterId;
    RECT icon{};
    // A selected master without a cell has no centre to start from; this is answered like a
    // missing selection, with the error trace cleared.
    if (GetCellRect(&w->layout, first, &icon)) {
        ClearErrorTrace();
        return kNotCurrent;
    }
    // The icon's centre in client pixels stands in for the cursor.
    const POINT centre{(icon.left + icon.right) / 2 + w->layout.viewportX - w->layout.windowOriginX,
                       (icon.top + icon.bottom) / 2 + w->layout.viewportY - w->layout.windowOriginY};
    // Errors from here keep their own code instead of 0xFFFF. Nothing after this call can fail, so
    // the handles it takes need no release in this function.
    if (ErrorCode e = PrepareMasterDrag(w, first, centre, record)) return e;
    FillMasterDragGeometry(w->masterList, record);
    return 0;
}

ErrorCode PrepareDocumentMasterDrag(DocumentRecord* document, WORD master, StencilDragRecord* record) {
    if (!document || !document->masterList || !record) return ReportError(kErrNullRef, nullptr, SHORT(kLine + __LINE__));
    // Zeroing leaves the selection and layout handles at 0, so the master list is the one object
    // this record names.
    std::memset(record, 0, sizeof *record);
    record->size = kStencilDragRecordBytes;
    record->masterList = AddressToHandle32(document->masterList);
    record->pressed = master;
    record->count = 1;
    record->snap582 = record->snap610 = record->snap638 = record->snap666 = kNoSnapPoint;
    FillMasterDragGeometry(document->masterList, record);
    return 0;
}

WORD ProvideStencilDragObject(StencilWindowRecord* w, IUnknown** out) {
    constexpr WORD kNotCurrent = 0xFFFF;
    if (!out) return kNotCurrent;
    *out = nullptr;
    StencilDragRecord record;
    // Every failure to prepare is folded into 0xFFFF, and *out is already null by then.
    if (!w || PrepareCurrentMasterDrag(w->window, &record)) return kNotCurrent;
    if (!g_drags || !g_drags->CreateMasterDataObject) {
        ReleaseDragRecord(&record);
        return kNotCurrent;
    }
    const ErrorCode e = g_drags->CreateMasterDataObject(w->window, &record, out);
    if (e) ReleaseDragRecord(&record);  // else the object's record holds them
    return e;
}

ErrorCode StartMasterDrag(StencilWindowRecord* w, WORD pressed, POINT cursor) {
    if (!w) return ReportError(kErrNullRef, nullptr, SHORT(kLine + __LINE__));
    if (!g_drags || !g_drags->DoMasterDragDrop) return 0;  // no data drag in this program
    StencilDragRecord record;
    if (ErrorCode e = PrepareMasterDrag(w, pressed, cursor, &record)) return e;
    FillMasterDragGeometry(w->masterList, &record);
    // The press's selection shown before the drag's loop: the drag image keeps
    // the screen under it from its start, and the stencil's notices would
    // otherwise wait until the loop ends.
    if (w->doc.document) FlushDocumentChanges(w->doc.document, 0, nullptr);
    // The record lives on this stack frame, so it is lent for the length of the call. Its handles
    // are given back whether or not the drag succeeded.
    const ErrorCode e = g_drags->DoMasterDragDrop(w->window, &record, AllowedDragEffects(w), kCmdDeleteMastersKey);
    ReleaseDragRecord(&record);
    return e;
}

WORD StencilDragMessage(StencilWindowRecord* w, DWORD message, DragRecord* drag) {
    if (!w || !drag) return 0;
    switch (message) {
        case kMsgDragEnter: Enter(w, drag); return 0;
        case kMsgDragShow:
        case kMsgDragOver:
            // With dropKind 0 the drag was refused on entry, and its effect, cursor and status are
            // left alone.
            if (w->dropKind) ChooseEffect(w, drag);
            return 0;
        case kMsgDragNoTarget:
            SetStatusMode(kModeCannotDrop, kStatusSourceStencil);
            SetProgramCursor(kCursorNone);
            return 0;
        case kMsgDragLeave: return 0;  // the drop, when one follows, still needs the accepted kind
        case kMsgDragDrop: return Drop(w, drag);
        default: return 0;
    }
}

ErrorCode DropObjectBetweenPoints(HWND window, const SnapResult* first, const SnapResult* second) {
    DrawingViewRecord* view = GetDrawingView(window);
    if (!view) return ReportError(kErrShapeDragNoView, nullptr, SHORT(kLine + __LINE__));
    if (!first || !second) return ReportError(kErrNullRef, nullptr, SHORT(kLine + __LINE__));
    IMasterSource* source = nullptr;
    if (ErrorCode e = NewSheetCOMObject(view->shownSheetRef, kMasterSourceCurrent, &source)) return e;
    // The drop takes the data object that carries the master, as the
    // connector tool hands it.
    IUnknown* data = nullptr;
    ErrorCode e = source->GetMasterDataObject(&data);
    // Success without an object is turned into an error, so the drop below can rely on data.
    if (!e && !data) e = ReportError(kErrNullRef, nullptr, SHORT(kLine + __LINE__));
    if (!e) {
        DropParams p{};
        p.length = sizeof p;
        p.dataObject = AddressToHandle32(data);
        p.shapeKind = 1;
        p.beginGlue = *first;
        p.endGlue = *second;
        // The drop point is the midpoint: x coordinates 2 and 6 give dropX 4.
        p.dropX = (first->part[0].coordinate + second->part[0].coordinate) / 2;
        p.dropY = (first->part[1].coordinate + second->part[1].coordinate) / 2;
        e = RunCommand(window, kCmdDropOnPage, &p);
        // The field is read again after the command, which received p by address, so a handle
        // already cleared there is not released twice.
        if (p.dataObject) ReleaseHandle32(p.dataObject);
    }
    // The object goes back to its source before the source is released, and both happen even when
    // the command failed.
    if (data) source->ReleaseMasterDataObject(data);
    source->Release();
    return e;
}
