/*
 * Resolves a stored reference to its open document and then to the sheet, folding each failure
 * into one code.
 */
#include "automation/base/reference_store.h"

#include "automation/base/document_content_object.h"
#include "automation/road/document_walks.h"
#include "automation/road/request_context.h"
#include "core/base/errors.h"
#include "document/documents/document_record.h"

WORD OpenReferenceStore(const ObjectReference& reference, BlockRef** store) {
    *store = nullptr;
    DocumentRecord* document = DocumentOfRef(reference.document);
    // Success with a null store counts as a failure too, so a zero return guarantees a store.
    if (!document || OpenRefSheet(document, reference.kind, reference.index, store) || !*store) {
        *store = nullptr;
        // The caller gets only the one code, so the inner error's trace is dropped.
        ClearErrorTrace();
        return kErrAutoException;
    }
    return 0;
}
