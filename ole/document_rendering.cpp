#include "ole/document_rendering.h"

#include <cmath>
#include <cstring>
#include <string>

#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/memory_image.h"
#include "document/documents/document_block_types.h"
#include "document/merge/duplicate_command.h"
#include "document/merge/merge_fragment.h"
#include "document/transfer_blocks.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/memory.h"
#include "render/pictures.h"
#include "render/shape_extents.h"
#include "textlayout/shape_text_services.h"
#include "core/store/string_block.h"

namespace {

// The rendering document, made first for a user document's content.
DocumentRecord* RenderedDocument(DataObjectState* s) {
    if (!s->sourceIsTransferCopy && !s->rendered && RenderTransferDocument(s) != 0) ClearErrorTrace();
    return RenderingDocument(s);
}

// The page of the rendering document that holds the content's shapes (a
// transfer document has one), with a new reference.
BlockRef* OpenContentPage(DataObjectState* s) {
    DocumentRecord* d = RenderedDocument(s);
    BlockRef* page = nullptr;
    if (!d || !d->pageList || s->transferKind == kContentStyles) return nullptr;
    if (OpenBlockByIndex(d->pageList, &page, 0, 0) != 0) return nullptr;
    return page;
}

// The text of a shape of the page (its fields made into their texts).
std::string ShapeText(BlockRef* page, WORD shape) {
    BlockRef* text = nullptr;
    std::string out;
    if (GetShapeTextString(page, shape, &text) == 0 && text) {
        out.assign(reinterpret_cast<const char*>(GetBlockPayload(text)), GetStringLength(text));
        out.resize(std::strlen(out.c_str()));
    }
    if (text) DeleteStringBlock(&text);
    return out;
}

// The content's text: the shape the transfer header names, else the text
// of every shape of the page that has some, a line each, in page order.
std::string ContentText(DataObjectState* s) {
    BlockRef* page = OpenContentPage(s);
    if (!page) return {};
    const TransferHeader h = ReadDocumentTransferHeader(RenderingDocument(s)->root, s->formatSet, page->id, 0);
    std::string text;
    if (h.textShape != kNoTextShape) {
        text = ShapeText(page, h.textShape);
    } else {
        BlockRef* c = nullptr;
        for (WORD e = OpenBlockStep(page, &c, 0, kStepFirst); e == 0; e = StepBlockRef(c, kStepNext)) {
            if (c->type < kFirstSheetType || c->type > kLastSheetType) continue;
            const std::string one = ShapeText(page, c->id);
            if (one.empty()) continue;
            if (!text.empty()) text += "\r\n";
            text += one;
        }
        if (c) ReleaseBlock(&c, nullptr, 0);
    }
    ReleaseBlock(&page, nullptr, 0);
    ClearErrorTrace();
    return text;
}

HRESULT RenderContentText(DataObjectState* s, HGLOBAL* out) {
    // Whether a user document's content has text is not asked of a copy
    // made for the question alone.
    if (!out && !RenderingDocument(s)) return DV_E_FORMATETC;
    const std::string text = ContentText(s);
    if (text.empty()) return DV_E_FORMATETC;
    if (!out) return S_OK;
    *out = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    if (!*out) return E_OUTOFMEMORY;
    std::memcpy(GlobalLock(*out), text.c_str(), text.size() + 1);
    GlobalUnlock(*out);
    return S_OK;
}

// The page of the rendering document drawn whole against the screen.
HRESULT RenderContentPicture(DataObjectState* s, FORMATETC*, HGLOBAL* out) {
    *out = 0;
    BlockRef* page = OpenContentPage(s);
    if (!page) return DV_E_FORMATETC;
    HDC screen = GetDC(0);
    const ErrorCode e = MakeMetafilePicture(page, 0, true, screen, out, nullptr);
    ReleaseDC(0, screen);
    ReleaseBlock(&page, nullptr, 0);
    return e ? DV_E_FORMATETC : S_OK;
}

// The box of the content's shapes in drawing units (left, right, bottom,
// top): of the rendering document's page, else of the selection on the
// user document's page or master.
bool ComputeContentAlignBox(DataObjectState* s, AlignBox* box) {
    BlockRef* page = nullptr;
    BlockRef* selection = nullptr;
    if (RenderingDocument(s)) {
        page = OpenContentPage(s);
    } else if (s->source && (s->contentKind == kContentPage || s->contentKind == kContentMaster)) {
        if (OpenDocumentObject(s->source, s->contentKind, s->partIndex, &page) != 0) page = nullptr;
        selection = s->selection;
    }
    if (!page) {
        ClearErrorTrace();
        return false;
    }
    double r[4] = {0, 0, 0, 0};
    const ErrorCode e = GetTopShapesExtents(page, selection, false, r);
    ReleaseBlock(&page, nullptr, 0);
    ClearErrorTrace();
    if (e || !(r[0] < r[1]) || !(r[2] < r[3]) || !std::isfinite(r[0] + r[1] + r[2] + r[3])) return false;
    *box = {r[0], r[1], r[2], r[3]};
    return true;
}

HRESULT RenderNative(DataObjectState* s, int, DWORD version, HGLOBAL* out) {
    *out = 0;
    DocumentRecord* d = RenderedDocument(s);
    if (!d || !d->root) return DV_E_FORMATETC;
    return SaveBlockToMemory(d->root, out, version) ? DV_E_FORMATETC : S_OK;
}

const DataObjectRendering kDocumentRendering = [] {
    DataObjectRendering r{};
    r.RenderNative = RenderNative;
    r.RenderContentText = RenderContentText;
    r.RenderContentPicture = RenderContentPicture;
    r.ComputeAlignBox = ComputeContentAlignBox;
    return r;
}();

}  // namespace

const DataObjectRendering* DocumentContentRendering() { return &kDocumentRendering; }

DocumentRecord* RenderingDocument(const DataObjectState* s) { return s->sourceIsTransferCopy ? s->source : s->rendered; }

ErrorCode RenderTransferDocument(DataObjectState* s) {
    if (s->sourceIsTransferCopy || s->rendered) return 0;
    if (!s->source) return ReportError(kErrNullRef, nullptr, __LINE__);
    MergeEndpoint from;
    from.document = s->source;
    from.formatSet = s->formatSet;
    from.objectKind = s->contentKind;
    from.objectIndex = s->partIndex;
    from.selection = s->selection;
    DocumentRecord* copy = nullptr;
    WORD kind = 0, index = 0;
    if (const ErrorCode e = BuildTransferDocument(from, &copy, &kind, &index)) return ReportError(e, nullptr, __LINE__);
    const TransferHeader header{s->formatSet, kind, index, s->furtherIndex, kNoTextShape};
    if (const ErrorCode e = WriteTransferBlocks(copy->root, header, nullptr)) {
        copy->LastWindowClosed();
        copy->Release();
        return ReportError(e, nullptr, __LINE__);
    }
    s->rendered = copy;
    s->transferKind = kind, s->transferPart = index, s->transferFurther = s->furtherIndex;
    // The copy's shapes decide the box of a selection.
    if (s->selection && (s->contentKind == kContentPage || s->contentKind == kContentMaster)) {
        s->alignBox = AlignBox{};
        ComputeAlignBox(s, nullptr);
    }
    return 0;
}

ErrorCode LoadNativeImage(BlockRef* parent, HGLOBAL image, WORD formatIndex, WORD firstPage, WORD styleList,
                          BlockRef** root, TransferHeader* header) {
    *root = nullptr;
    *header = DefaultTransferHeader(formatIndex, firstPage, styleList);
    if (const ErrorCode e = OpenMemoryAsStore(parent, root, image, kNoId, kNoIndex)) return e;
    *header = ReadDocumentTransferHeader(*root, formatIndex, firstPage, styleList);
    return 0;
}
