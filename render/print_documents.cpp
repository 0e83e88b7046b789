/*
 * Gives the printing code its access to documents through a table of functions. Pages opened here
 * are returned through ReleasePage, while printer blocks are copies in global memory that pass to
 * the caller. Page and block outputs are cleared first, so a failed call leaves them null.
 */
#include "render/print_documents.h"

#include <cstring>

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/printers/print_setup.h"
#include "document/store/file_store.h"
#include "platform/kernel/memory.h"
#include "render/print_request.h"
#include "fields/document_dates.h"

namespace {

DocumentRecord* DocumentOfStore(BlockRef* store) { return DocumentOfObject(store); }

// A copy of a print part in new global memory; 1 when the part holds nothing.
ErrorCode CopyPart(BlockRef* root, WORD type, HGLOBAL* out) {
    *out = 0;
    BlockRef* part = nullptr;
    ErrorCode err = OpenBlockByType(root, &part, type, 0);
    if (err == kErrNoElement) return kErrNoElement;
    if (!err && (!part->address || !part->size)) err = kErrNoElement;
    if (!err) err = CopyBlockToGlobal(part, out);
    // The part is released on every path that opened it, since out holds a separate copy.
    if (part) ReleaseBlock(&part, nullptr, 0);
    return err;
}

ErrorCode GetPrinterBlocks(DocumentRecord* document, HGLOBAL* names, HGLOBAL* mode) {
    *names = *mode = 0;
    if (!document || !document->root) return kErrNullRef;
    ErrorCode err = CopyPart(document->root, kPrinterNamesType, names);
    if (err) return err;
    err = CopyPart(document->root, kPrinterModeType, mode);
    if (err == kErrNoElement) err = 0;  // names without a device mode: the driver's defaults
    // The two blocks succeed together or not at all: if the mode fails for another reason, the
    // names are freed. On success the mode may still be null.
    if (err) {
        GlobalFree(*names);
        *names = 0;
    }
    return err;
}

ErrorCode GetDocumentFileName(DocumentRecord* document, char* buffer, DWORD size) {
    if (!buffer || !size) return kErrBadArgument;
    buffer[0] = 0;
    const char* name = document && document->root ? StoreFileName(document->root) : nullptr;
    if (!name || !*name) return kErrUntitled;
    // strncpy adds no terminator when the name fills the space, so the next line does. A
    // 12-character name in an 8-byte buffer is cut to 7 characters and still counts as success.
    std::strncpy(buffer, name, size - 1);
    buffer[size - 1] = 0;
    return 0;
}

// No document is embedded in a container here (there is no OLE server yet).
ErrorCode GetContainerDocName(DocumentRecord*, char* buffer, DWORD size) {
    if (buffer && size) buffer[0] = 0;
    return kErrNoElement;
}

ErrorCode OpenPageByIndex(DocumentRecord* document, WORD index, BlockRef** page) {
    *page = nullptr;
    if (!document || !document->pageList) return kErrNullRef;
    return OpenBlockByIndex(document->pageList, page, index, 0);
}

void ReleasePage(BlockRef** page) {
    if (page && *page) ReleaseBlock(page, nullptr, 0);
}

ErrorCode OpenBackgroundPage(BlockRef* page, BlockRef** background) {
    *background = nullptr;
    if (!page || !page->address || page->size < 2 || !page->parent) return kErrNoElement;
    WORD id;
    // The page's data begins with the id of its background, a block under the same parent; 0xFFFF
    // means it has none.
    std::memcpy(&id, page->address, 2);
    if (id == 0xFFFF) return kErrNoElement;
    return OpenBlockById(page->parent, background, id, 0);
}

// A background page has no place in the page order, and the missing index identifies it.
// MeasureDrawn relies on this to stop its recursion.
bool IsBackgroundPage(BlockRef* page) { return page && page->type == kPageType && page->index == kNoIndex; }

ErrorCode StampPrintDate(DocumentRecord* document, WORD flags) {
    if (!document || !document->root) return kErrNullRef;
    return StampDocumentDates(document->root, false, flags);
}

// Entries are matched by position, so their order has to follow the fields of
// PrintDocumentServices.
const PrintDocumentServices kPrintDocuments = {
    DocumentOfStore,  GetPrintSetup, GetPrinterBlocks,  GetDocumentFileName, GetContainerDocName, OpenPageByIndex,
    ReleasePage,      GetObjectName, OpenBackgroundPage, IsBackgroundPage,   StampPrintDate,
};

}  // namespace

void InstallPrintDocumentServices() { RegisterPrintDocumentServices(&kPrintDocuments); }
