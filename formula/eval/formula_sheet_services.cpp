/*
 * Forwards sheet operations through one shared table of function pointers. Each forwarding call
 * tests both the table and its own entry, so a partly filled table gets the fallback for just the
 * entries left null.
 */
#include "formula/eval/formula_sheet_services.h"

#include "core/base/service_tables.h"

namespace {
// Borrowed, not copied: the registered table must outlive every call made through it.
const FormulaSheetServices* g_services = nullptr;
}

void RegisterFormulaSheetServices(const FormulaSheetServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(FormulaSheetServices, g_services);
const FormulaSheetServices* GetFormulaSheetServices() { return g_services; }

BlockRef* MasterListOfStore(BlockRef* store) {
    // A null store is passed on to the entry unchecked.
    return g_services && g_services->MasterListOfStore ? g_services->MasterListOfStore(store) : nullptr;
}

BlockRef* StyleStoreOfStore(BlockRef* store) {
    if (!store) return nullptr;
    // Tested before the table, so a type 26 store returns itself even when an entry is registered.
    if (store->type == kDocumentSheetStoreType) return store;
    return g_services && g_services->StyleStoreOfStore ? g_services->StyleStoreOfStore(store) : nullptr;
}

ErrorCode CallMakeRowLocal(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, WORD operation, UndoLog* undoLog) {
    if (!g_services || !g_services->MakeRowLocal) return kErrNotSupportedForRow;
    return g_services->MakeRowLocal(cursor, section, row, cell, operation, undoLog);
}

WORD MapSheetThroughInstance(BlockRef* store, WORD instanceRoot, WORD masterSheet) {
    // The fallback is the identity: master sheet 7 comes back as 7.
    if (!g_services || !g_services->MapSheetThroughInstance) return masterSheet;
    return g_services->MapSheetThroughInstance(store, instanceRoot, masterSheet);
}

ErrorCode QueueChangeNotice(BlockRef* store, WORD sheetType, const CellRef& cell, WORD code, WORD flags) {
    // 0 here also means nothing was queued, so callers cannot tell the two apart.
    if (!g_services || !g_services->QueueChangeNotice) return 0;
    return g_services->QueueChangeNotice(store, sheetType, cell, code, flags);
}

ErrorCode CallInsertRows(SheetCursor* cursor, BYTE section, WORD rowType, WORD rowIndex, WORD entryId,
                         const char* name, UndoLog* undoLog) {
    if (!g_services || !g_services->InsertRows) return kErrNotSupportedForRow;
    return g_services->InsertRows(cursor, section, rowType, rowIndex, entryId, name, undoLog);
}
