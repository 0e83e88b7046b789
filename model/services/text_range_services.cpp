#include "model/services/text_range_services.h"

#include "core/base/service_tables.h"
#include "formula/eval/formula_sheet_services.h"

namespace {
const TextRangeServices* g_services = nullptr;
}

void RegisterTextRangeServices(const TextRangeServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(TextRangeServices, g_services);
const TextRangeServices* TextRanges() { return g_services; }

ErrorCode ClampShapeTextRange(BlockRef* store, WORD shape, BYTE section, WORD* start, WORD* end) {
    if (!g_services || !g_services->ClampTextRange) return kErrNotSupportedForRow;
    return g_services->ClampTextRange(store, shape, section, start, end);
}

ErrorCode SplitShapeTextRuns(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first,
                             WORD* count, UndoLog* undoLog) {
    *first = 0;
    *count = 1;
    if (!g_services || !g_services->SplitTextRuns) return kErrNotSupportedForRow;
    return g_services->SplitTextRuns(store, shape, section, start, end, first, count, undoLog);
}

void FindShapeTextRunRows(BlockRef* store, WORD shape, BYTE section, WORD start, WORD end, WORD* first, WORD* count) {
    *first = 0;
    *count = 1;
    if (g_services && g_services->FindTextRunRows &&
        g_services->FindTextRunRows(store, shape, section, start, end, first, count) != 0) {
        *first = 0;
        *count = 1;
    }
}
