/*
 * Connects the program's service tables to the client sites, mostly by passing calls on with fixed
 * options. Opening an object takes two steps: QueueOpenObject checks that the shape holds one and
 * queues a request, and RunOpenObject later finds or loads the site and runs its primary verb.
 * Sites that are found or loaded here come with a reference, which is released after use.
 */
#include "ole/container/container_services.h"

#include <cstring>

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "ole/container/client_site.h"
#include "ole/container/object_bytes.h"
#include "ole/container/object_extents.h"
#include "render/foreign_image_row.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_queue.h"

namespace {

const TypeDescriptor kNotesLinkTypes[] = {
    {61, 0, 0, kKindContainer, 0, "Notes link", nullptr},
    {62, 321, 1, kKindArray, 0, "Notes link record", nullptr},
};

// Passed to the queue as raw bytes, so it must stay plain data. No reference is taken on the
// store.
struct OpenRequest {
    BlockRef* store;
    WORD sheet;
};

// Runs after the queueing action, when things may have changed: an unbound store, or a shape whose
// object does not load, ends it quietly with 0. Only a failed verb is reported.
WORD RunOpenObject(DWORD, QueueEntry* entry) {
    OpenRequest r{};
    if (entry->params.size() < sizeof r) return 0;
    std::memcpy(&r, entry->params.data(), sizeof r);
    if (!IsBoundRef(r.store)) return 0;
    ClientSite* site = FindShapeOleSite(r.store, r.sheet, nullptr);
    if (!site) {
        WORD group = 0xFFFF;
        BlockRef* shape = nullptr;
        if (OpenBlockById(r.store, &shape, r.sheet, 0) == 0) {
            if (shape->size >= 4) std::memcpy(&group, shape->address + 2, 2);
            ReleaseBlock(&shape, nullptr, 0);
        }
        if (LoadOleObjectSite(r.store, group, r.sheet, nullptr, false, &site, nullptr) != 0) return 0;
    }
    HRESULT hr = site->DoObjectVerb(OLEIVERB_PRIMARY);
    site->Release();
    return FAILED(hr) ? ReportError(kErrNoSiteObject, nullptr, 0) : 0;
}

}  // namespace

ErrorCode CloseSheetOleObjects(DocumentRecord* document, WORD sheetId, WORD sheetType) {
    // Forced only when both ids are 0xFFFF; a sheet id of 0xFFFF with a real sheet type is closed
    // unforced.
    return CloseOleObjects(document, sheetId, sheetType, sheetId == 0xFFFF && sheetType == 0xFFFF);
}

bool HasEmbeddedChanges(DocumentRecord* document) { return AnySiteDirty(document); }

ErrorCode SaveDocumentOleObjects(DocumentRecord* document, bool) { return SaveAllOleSites(document, true); }

ErrorCode SaveStoreShapeObject(BlockRef* store, WORD shape) {
    bool fromMaster = false;
    ClientSite* site = FindShapeOleSite(store, shape, &fromMaster);
    // No site means the object was not loaded, so there is nothing to save and that counts as
    // success.
    if (!site) return 0;
    ErrorCode e = 0;
    if (!fromMaster) {
        HRESULT hr = SaveOleSite(site, true, true, true);
        if (FAILED(hr)) e = ReportError(kErrNoSiteObject, nullptr, 0);
    }
    site->Release();
    return e;
}

ErrorCode CloseStoreObjectsUnder(BlockRef* store, WORD shape) { return CloseOleObjectsUnder(store, shape); }

void CloseObjectsBeforeDelete(BlockRef* store, WORD shape) { CloseOleObjectsUnder(store, shape); }

WORD UpdateOleObjects(DocumentRecord*, BlockRef* store, const WORD* sheets, WORD count) {
    return PushShapeSizesToObjects(store, sheets, count);
}

WORD QueueOpenObject(BlockRef* store, WORD sheet) {
    // Only an object opens; a picture shape has nothing to run.
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    ForeignImageRow row{};
    const bool object = SeekSheet(&c, sheet) == 0 && ReadImageRow(&c, &row) == 0 && row.kind == kForeignOleObject;
    // The cursor is released before the result is looked at, so both ways out leave it released.
    ReleaseSheetCursor(&c);
    if (!object) return 0;
    OpenRequest r{store, sheet};
    DWORD id = 0;
    return QueueDeferredAction(RunOpenObject, &r, sizeof r, &id);
}

ErrorCode RegisterContainerBlockTypes() {
    ErrorCode e = RegisterObjectBytesBlockTypes();
    // Types already registered are skipped, and after a first error no more are tried, so that
    // error is the one reported.
    for (const TypeDescriptor& d : kNotesLinkTypes)
        if (!e && !IsRegisteredBlockType(d.typeCode)) e = RegisterBlockTypes(&d, 1);
    return e ? ReportError(e, nullptr, 0) : 0;
}
