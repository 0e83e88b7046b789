/*
 * Turns the target of an action into an open store and a selection on it, and later takes both
 * back. SelectTargetShape opens the store first because the selection is built on it, and
 * ReleaseTargetShape lets go in the reverse order. After a successful call the caller holds both
 * handles and must pass them to ReleaseTargetShape together.
 */
#include "drawwin/formgrid/target_shape.h"

#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/document_links.h"
#include "document/documents/document_record.h"
#include "formula/events/event_cells.h"
#include "formula/eval/cell_inheritance.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/handles.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

// Kinds outside 1 to 3 give 0, which SelectTargetShape refuses with kErrNullRef before it opens
// anything.
WORD StoreTypeOfKind(WORD kind) {
    switch (kind) {
        case 3: return kPageStoreType;
        case 2: return kMasterStoreType;
        case 1: return kStyleStoreType;
        default: return 0;
    }
}

}  // namespace

WORD SelectTargetShape(const ObjectTarget* target, ObjectHandle* object, ObjectHandle* selection) {
    *object = *selection = 0;
    if (!target) return Fail(kErrNullRef, __LINE__);
    DocumentRecord* document = target->document ? DocumentOfHandle(target->document) : nullptr;
    const WORD type = StoreTypeOfKind(target->kind);
    if (!document || !type) return Fail(kErrNullRef, __LINE__);
    BlockRef* store = nullptr;
    ErrorCode e = OpenDocumentObject(document, type, target->index, &store);
    if (e) return Fail(e, __LINE__);
    // The selection's owner words: the store and the sheet holding the shape.
    WORD owner = 0;
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    // A failed seek doesn't end the call: owner stays 0 and SelectShapeById below decides the
    // result. A record with parent 5 gives owner 5, one with parent 0xFFFF gives 0.
    if (target->sheet != 0 && SeekSheet(&c, target->sheet) == 0)
        if (const SheetRecord* r = CursorSheetRecord(&c)) owner = r->parent == 0xFFFF ? 0 : r->parent;
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    BlockRef* chosen = nullptr;
    e = CreateSelection(nullptr, &chosen, store, owner);
    // Target sheet 0 names no shape, so the selection stays empty and the call still succeeds.
    if (!e && target->sheet != 0) {
        BlockRef* item = nullptr;
        e = SelectShapeById(chosen, target->sheet, &item);
        if (item) ReleaseSelectionItem(&item);
    }
    if (e) {
        if (chosen) DeleteSelection(&chosen);
        ReleaseBlock(&store, nullptr, 0);
        return Fail(e, __LINE__);
    }
    *object = AddressToHandle32(store);
    *selection = AddressToHandle32(chosen);
    return 0;
}

void ReleaseTargetShape(ObjectHandle object, ObjectHandle selection) {
    // Both addresses are read before the handles are released, since a released handle no longer
    // leads to its block.
    auto* chosen = static_cast<BlockRef*>(Handle32ToAddress(selection));
    auto* store = static_cast<BlockRef*>(Handle32ToAddress(object));
    if (selection) ReleaseHandle32(selection);
    if (object) ReleaseHandle32(object);
    if (chosen) DeleteSelection(&chosen);
    if (store) ReleaseBlock(&store, nullptr, 0);
    ClearErrorTrace();
}
