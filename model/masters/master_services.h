// What master instances, their replay and the style propagation ask of the
// subsystems built later: the documents' stores, a sheet's cached picture,
// group refitting and sheet bounds (geometry), and Automation's event
// suspension. Filled in at those subsystems' start-up. With nothing
// registered a document has no stores to walk, no sheet has a cache to drop,
// no Automation event is held back (none is sent), and the operations that
// need a group refit or a sheet's bounds fail with 2419.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;
struct SheetCursor;
struct UndoLog;

// Passes of ForEachDocumentStore: the page stores, the master stores, the
// document's own sheet store.
constexpr WORD kStorePassPages = 1;
constexpr WORD kStorePassMasters = 2;
constexpr WORD kStorePassOwn = 4;

using DocumentStoreCallback = ErrorCode (*)(BlockRef* store, WORD pass, void* context);

struct MasterServices {
    // Calls back with every sheet store of the document in the passes of the
    // mask; the first failure of a callback ends the walk.
    ErrorCode (*ForEachDocumentStore)(DocumentRecord* document, WORD passMask, DocumentStoreCallback callback,
                                      void* context);
    // Drops the sheet's cached child (block type 66).
    ErrorCode (*DropSheetCache)(SheetCursor* sheet);
    // Refits a group sheet to its members.
    ErrorCode (*UpdateGroupShape)(SheetCursor* group, UndoLog* undoLog);
    // The sheet's local point (x, y) in its parent's coordinates.
    ErrorCode (*LocalToParent)(SheetCursor* sheet, double x, double y, double* outX, double* outY);
    // Holds Automation events back (true) and lets them go again (false);
    // nested calls count.
    void (*SuspendAutomationEvents)(bool suspend);
};

void RegisterMasterServices(const MasterServices* services);
const MasterServices* MasterSvc();

// The calls through the table, with what is done when nothing is registered.
ErrorCode ForEachDocumentStore(DocumentRecord* document, WORD passMask, DocumentStoreCallback callback, void* context);
ErrorCode DropSheetCache(SheetCursor* sheet);
ErrorCode UpdateGroupShape(SheetCursor* group, UndoLog* undoLog);
ErrorCode LocalToParent(SheetCursor* sheet, double x, double y, double* outX, double* outY);

// Automation events held back for the life of the object.
class AutomationEventsSuspended {
public:
    AutomationEventsSuspended();
    ~AutomationEventsSuspended();
    AutomationEventsSuspended(const AutomationEventsSuspended&) = delete;
    AutomationEventsSuspended& operator=(const AutomationEventsSuspended&) = delete;
};
