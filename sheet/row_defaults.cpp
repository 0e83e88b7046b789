/*
 * Fills a row with the default formulas of its type: the row type's descriptor gives the resource
 * id, and the registered formula engine compiles the texts into the cells.
 */
#include "sheet/row_defaults.h"

#include "core/base/service_tables.h"
#include "sheet/row_types.h"
#include "sheet/sheet_errors.h"

namespace {

const RowDefaultsServices* g_services = nullptr;

}  // namespace

void RegisterRowDefaultsServices(const RowDefaultsServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(RowDefaultsServices, g_services);

ErrorCode SetRowDefaults(SheetCursor* c, WORD previousRowType, BlockRef* undoLog) {
    if (!c || !IsBoundRef(c->rowRef) || c->row == kNoRow) return ReportError(kErrNoCursorTarget, nullptr, 2403);
    const RowTypeDescriptor* d = GetRowTypeDescriptor(c->rowType);
    if (!d || !d->descriptorCount) return ReportError(kErrUnknownRowType, nullptr, 2403);
    if (!d->defaultsId) return kErrNone;
    WORD skip = 0;
    // Going from type 138 (2 cells) to type 140 (3 cells) skips 2 texts, so only the third cell is
    // filled; the same type again skips none.
    if (previousRowType != kNoPreviousRowType && previousRowType != c->rowType) skip = GetRowCellCount(previousRowType);
    if (!g_services || !g_services->LoadRowDefaults) return ReportError(kErrNoRowDefaultsList, nullptr, 2403);
    ErrorCode e = g_services->LoadRowDefaults(c, c->section, c->row, static_cast<WORD>(d->defaultsId), skip, undoLog);
    return e ? ReportError(e, nullptr, 2403) : kErrNone;
}
