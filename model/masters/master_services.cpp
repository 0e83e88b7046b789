/*
 * Forwards calls through a table of function pointers, so this layer needs no direct link to the
 * code behind them. RegisterMasterServices keeps the pointer it is given, not a copy, so the table
 * must outlive its use. Each wrapper tests both the table and its own entry, so a partly filled
 * table counts as unregistered for the entries left null.
 */
#include "model/masters/master_services.h"

#include "core/base/service_tables.h"
#include "formula/eval/formula_sheet_services.h"

namespace {
const MasterServices* g_services = nullptr;
}  // namespace

void RegisterMasterServices(const MasterServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(MasterServices, g_services);
const MasterServices* MasterSvc() { return g_services; }

ErrorCode ForEachDocumentStore(DocumentRecord* document, WORD passMask, DocumentStoreCallback callback, void* context) {
    if (!g_services || !g_services->ForEachDocumentStore) return 0;
    return g_services->ForEachDocumentStore(document, passMask, callback, context);
}

ErrorCode DropSheetCache(SheetCursor* sheet) {
    return g_services && g_services->DropSheetCache ? g_services->DropSheetCache(sheet) : 0;
}

ErrorCode UpdateGroupShape(SheetCursor* group, UndoLog* undoLog) {
    return g_services && g_services->UpdateGroupShape ? g_services->UpdateGroupShape(group, undoLog)
                                                      : kErrNotSupportedForRow;
}

ErrorCode LocalToParent(SheetCursor* sheet, double x, double y, double* outX, double* outY) {
    return g_services && g_services->LocalToParent ? g_services->LocalToParent(sheet, x, y, outX, outY)
                                                   : kErrNotSupportedForRow;
}

// Each object makes one call with true and one with false, so nested objects stay balanced as long
// as the table is registered before the first is built.
AutomationEventsSuspended::AutomationEventsSuspended() {
    if (g_services && g_services->SuspendAutomationEvents) g_services->SuspendAutomationEvents(true);
}
AutomationEventsSuspended::~AutomationEventsSuspended() {
    if (g_services && g_services->SuspendAutomationEvents) g_services->SuspendAutomationEvents(false);
}
