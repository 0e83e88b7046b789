#include "fields/field_links.h"

#include "document/documents/document_record.h"
#include "fields/document_dates.h"
#include "formula/functions/text_functions.h"

namespace {

constexpr BYTE kCurrentDateCode = 2;  // the date code of the current date

// The document's current date, stamped at opening and periodically; none
// outside a document (or in a document whose date field is damaged).
bool CurrentDateOf(BlockRef* store, double* serial) {
    const double date = GetDocumentDate(store, kCurrentDateCode);
    if (date == 0) return false;
    *serial = date;
    return true;
}

ErrorCode MarkOwnerDirty(BlockRef* store) {
    MarkObjectDirty(store);
    return 0;
}

const DocumentFunctionServices kDocumentFunctions = {CurrentDateOf, MarkOwnerDirty, nullptr};

}  // namespace

void InstallFieldLinks() { RegisterDocumentFunctionServices(&kDocumentFunctions); }
void RemoveFieldLinks() { RegisterDocumentFunctionServices(nullptr); }
