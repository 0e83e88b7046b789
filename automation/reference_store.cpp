/*
 * Turns an object reference into an opened page or master store, folding every failure into one
 * automation error with a null result.
 */
#include "automation/reference_store.h"

#include "automation/document_content_object.h"
#include "automation/request_context.h"
#include "automation/request_records.h"
#include "core/base/errors.h"
#include "document/documents/document_record.h"

WORD OpenReferenceStore(const ObjectReference& reference, BlockRef** store) {
    *store = nullptr;
    DocumentRecord* document = DocumentOfRef(reference.document);
    const WORD part = reference.kind == kContainerPage ? kPartPage : reference.kind == kContainerMaster ? kPartMaster : 0;
    // Part 0 marks any other kind and fails before an open is tried.
    if (!document || !part || OpenDocumentObject(document, part, reference.index, store) || !*store) {
        *store = nullptr;
        ClearErrorTrace();
        return kErrAutoException;
    }
    return 0;
}
