#include "model/services/shape_edit_services.h"

#include "core/base/service_tables.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/formula_sheet_services.h"

namespace {
const ShapeEditServices* g_services = nullptr;
}

void RegisterShapeEditServices(const ShapeEditServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ShapeEditServices, g_services);
const ShapeEditServices* ShapeEdit() { return g_services; }

ErrorCode SetSheetStylesChecked(SheetCursor* cursor, WORD line, WORD fill, WORD text, UndoLog* undoLog) {
    const SheetRecord* r = CursorSheetRecord(cursor);
    if (!r) return kErrNullRef;
    auto same = [](WORD wanted, WORD now) { return wanted == 0xFFFE || wanted == now; };
    if (same(line, r->lineStyle) && same(fill, r->fillStyle) && same(text, r->textStyle)) return 0;
    if (!g_services || !g_services->SetSheetStyles) return kErrNotSupportedForRow;
    return g_services->SetSheetStyles(cursor, line, fill, text, undoLog);
}
