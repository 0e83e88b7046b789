#include "ole/document_rendering.h"

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/transfer_blocks.h"

namespace {

HRESULT RenderNative(DataObjectState* s, int, DWORD version, HGLOBAL* out) {
    *out = 0;
    DocumentRecord* d = RenderingDocument(s);
    if (!d || !d->root) return DV_E_FORMATETC;
    return SaveBlockToMemory(d->root, out, version) ? DV_E_FORMATETC : S_OK;
}

const DataObjectRendering kDocumentRendering = [] {
    DataObjectRendering r{};
    r.RenderNative = RenderNative;
    return r;
}();

}  // namespace

const DataObjectRendering* DocumentContentRendering() { return &kDocumentRendering; }

DocumentRecord* RenderingDocument(const DataObjectState* s) { return s->sourceIsTransferCopy ? s->source : s->rendered; }

ErrorCode LoadNativeImage(BlockRef* parent, HGLOBAL image, WORD formatIndex, WORD firstPage, WORD styleList,
                          BlockRef** root, TransferHeader* header) {
    *root = nullptr;
    *header = DefaultTransferHeader(formatIndex, firstPage, styleList);
    if (const ErrorCode e = OpenMemoryAsStore(parent, root, image, kNoId, kNoIndex)) return e;
    *header = ReadDocumentTransferHeader(*root, formatIndex, firstPage, styleList);
    return 0;
}
