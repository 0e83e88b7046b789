/*
 * Answers questions about a data object by two routes. An object that answers the own-object
 * interface is read through its in-process state, so owner, content and align box come straight
 * from fields. Any other object is asked through QueryGetData or GetData, with format ids taken
 * from the shared transfer format table. Blocks received that way are read within their
 * GlobalSize, unlocked and then released with their medium. Native data loaded from another object
 * becomes a transfer document whose header supplies the same content fields that the state gives
 * for an own object.
 */
#include "ole/clipboard_queries.h"

#include <cstring>

#include "core/component/hresult_map.h"
#include "core/component/interface_object.h"
#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/merge/merge_fragment.h"
#include "document/transfer_blocks.h"
#include "ole/data_object.h"
#include "ole/document_storage.h"
#include "platform/com/ole_clipboard.h"
#include "platform/kernel/memory.h"

namespace {

// Added to __LINE__ to form the reported position: __LINE__ 100 gives 31500. The sum must fit a
// SHORT (at most 32767), so __LINE__ may reach 1367 here.
constexpr SHORT kLine = 31400;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

// Without a format table the request carries format 0. Index -1 asks for the whole content.
FORMATETC Request(int slot, DWORD tymed = TYMED_HGLOBAL) {
    const TransferFormatBlock* b = GetTransferFormats();
    return FORMATETC{b ? b->slots[slot] : WORD{0}, nullptr, DVASPECT_CONTENT, -1, tymed};
}

// The state of the program's own object; null for any other.
DataObjectState* OwnState(IDataObject* data) { return IsOwnDataObject(data) ? ContentDataObjectState(data) : nullptr; }

// The first page's id (the page a new view shows) and the style list's.
void DefaultParts(DocumentRecord* d, WORD* firstPage, WORD* styleList) {
    *firstPage = 0;
    *styleList = d->styleList ? d->styleList->id : WORD{0};
    BlockRef* page = nullptr;
    if (d->pageList && OpenFirstInOrder(d->pageList, kPageType, &page) == 0 && page) {
        *firstPage = page->id;
        ReleaseBlock(&page, nullptr, 0);
    }
    // A document without a first page is not an error here: firstPage stays 0 and the trace of the
    // attempt is dropped.
    ClearErrorTrace();
}

}  // namespace

HRESULT GetOwnClipboardObject(IDataObject** out) {
    *out = nullptr;
    IDataObject* data = nullptr;
    const HRESULT hr = OleGetClipboard(&data);
    if (FAILED(hr)) return hr;
    IUnknown* own = nullptr;
    if (data && SUCCEEDED(data->QueryInterface(IID_IOwnObject, reinterpret_cast<void**>(&own)))) {
        IDataObject* direct = nullptr;
        // The reference to the direct object replaces the one to the clipboard's object, so the
        // caller has exactly one to release either way. If this query fails, the clipboard's
        // object is kept and handed out.
        if (SUCCEEDED(own->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&direct)))) {
            data->Release();
            data = direct;
        }
        own->Release();
    }
    *out = data;
    return hr;
}

bool IsOwnDataObject(IDataObject* data) {
    IUnknown* own = nullptr;
    if (!data || FAILED(data->QueryInterface(IID_IOwnObject, reinterpret_cast<void**>(&own))) || !own) return false;
    own->Release();
    return true;
}

bool IsDataObjectFromDocument(IDataObject* data, DocumentRecord* document) {
    const DataObjectState* s = OwnState(data);
    return s && document && s->owner == document;
}

bool IsOwnDataObjectFromSheet(IDataObject* data, DocumentRecord* document, BlockRef* sheet) {
    const DataObjectState* s = OwnState(data);
    // The sheet is matched by type and id together, within the owner document.
    return s && sheet && document && s->owner == document && s->contentKind == sheet->type &&
           s->partIndex == sheet->id;
}

bool IsDataObjectOfDocument(IDataObject* data, DocumentRecord* document) {
    const DataObjectState* s = OwnState(data);
    return s && document && (s->source == document || s->owner == document);
}

bool FindNativeFormat(IDataObject* data, WORD* index) {
    if (index) *index = kNoNativeFormat;
    if (!data) return false;
    // Slots are tried in ascending order and the first hit wins: an object offering slots 3 and 5
    // gives 3. Success codes other than S_OK, such as S_FALSE, count as not offered.
    for (int slot = 0; slot < kNativeSlotCount; ++slot) {
        FORMATETC f = Request(slot);
        if (data->QueryGetData(&f) == S_OK) {
            if (index) *index = static_cast<WORD>(slot);
            return true;
        }
    }
    return false;
}

bool CanLinkFromData(IDataObject* data) {
    if (!data) return false;
    // Asked in the medium a link source comes in: a request of no medium is
    // one that no format can answer.
    FORMATETC f = Request(kSlotLinkSource, TYMED_ISTREAM);
    f.dwAspect = 0;
    f.lindex = 0;
    return data->QueryGetData(&f) == S_OK;
}

bool ReadObjectDescriptor(IDataObject* data, OBJECTDESCRIPTOR* out) {
    *out = OBJECTDESCRIPTOR{};
    if (!data) return false;
    FORMATETC f = Request(kSlotObjectDescriptor);
    STGMEDIUM m{};
    if (data->GetData(&f, &m) != S_OK) return false;
    bool read = false;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        const void* bytes = GlobalLock(m.hGlobal);
        std::u16string type, source;
        // The two strings are needed only for the bounds check and are dropped; the caller gets
        // the fixed head alone.
        read = bytes && ReadObjectDescriptor(bytes, GlobalSize(m.hGlobal), out, &type, &source);
        if (bytes) GlobalUnlock(m.hGlobal);
    }
    ReleaseStgMedium(&m);
    return read;
}

bool IsStaticObjectData(IDataObject* data) {
    OBJECTDESCRIPTOR d;
    return ReadObjectDescriptor(data, &d) && d.clsid == CLSID_PlexaDrawing1;
}

ErrorCode GetDataObjectContent(IDataObject* data, DataObjectContent* out) {
    *out = DataObjectContent{};
    DataObjectState* s = OwnState(data);
    if (!s) return Fail(kErrNullRef, __LINE__);
    out->formatSet = s->formatSet;
    out->value = s->commandValue;
    // A transfer copy is described by its source document and transfer fields, and returns before
    // the selection step, so its selection stays null.
    if (s->sourceIsTransferCopy) {
        out->document = s->source;
        out->kind = s->transferKind, out->partIndex = s->transferPart, out->furtherIndex = s->transferFurther;
        return 0;
    }
    out->document = s->owner ? s->owner : s->source;
    out->kind = s->contentKind, out->partIndex = s->partIndex, out->furtherIndex = s->furtherIndex;
    if (s->selection)
        if (const ErrorCode e = DuplicateBlockRef(s->selection, &out->selection)) return Fail(e, __LINE__);
    // On success the caller must release the duplicated selection, if there is one.
    return 0;
}

ErrorCode ReadTransferHeader(DocumentRecord* document, WORD formatIndex, DataObjectContent* out, WORD* textShape,
                             TransferStamp* stamp) {
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    WORD firstPage = 0, styleList = 0;
    DefaultParts(document, &firstPage, &styleList);
    // The first page and style list ids go in as the defaults for a document without a header.
    // Selection and value in the content are left as the caller had them.
    const TransferHeader h = ReadDocumentTransferHeader(document->root, formatIndex, firstPage, styleList);
    out->document = document;
    out->formatSet = h.formatIndex;
    out->kind = h.contentKind, out->partIndex = h.partIndex, out->furtherIndex = h.furtherIndex;
    if (textShape) *textShape = h.textShape;
    if (stamp && !ReadDocumentTransferStamp(document->root, stamp)) *stamp = TransferStamp{};
    return 0;
}

ErrorCode LoadNativeDataObject(IDataObject* data, WORD formatIndex, DataObjectContent* out,
                               DocumentRecord** document) {
    *document = nullptr;
    *out = DataObjectContent{};
    // Valid indexes end below kNativeSlotCount, so kNoNativeFormat (99) from a failed
    // FindNativeFormat is refused here.
    if (!data || formatIndex >= kNativeSlotCount) return Fail(kErrNullRef, __LINE__);
    FORMATETC f = Request(formatIndex);
    STGMEDIUM m{};
    const HRESULT hr = data->GetData(&f, &m);
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    ErrorCode e = 0;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        e = LoadFromGlobal(m.hGlobal, document);
        if (!e) e = ReadTransferHeader(*document, formatIndex, out, nullptr);
        if (e) {
            // A document that loaded but failed its header is closed, and the content is cleared
            // because it may already point to that document. On success the caller owns the
            // document and must close it.
            CloseTransferDocument(document);
            *out = DataObjectContent{};
        }
    }
    ReleaseStgMedium(&m);
    return e ? Fail(e, __LINE__) : 0;
}

ErrorCode ReadAlignBox(IDataObject* data, AlignBox* out) {
    *out = AlignBox{};
    // No native data is a success with an all-zero box, so a result of 0 alone does not prove a
    // box exists.
    if (!FindNativeFormat(data, nullptr)) return 0;
    if (const DataObjectState* s = OwnState(data)) {
        *out = s->alignBox;
        return 0;
    }
    FORMATETC f = Request(kSlotAlignBox);
    STGMEDIUM m{};
    const HRESULT hr = data->GetData(&f, &m);
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    bool read = false;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        const void* bytes = GlobalLock(m.hGlobal);
        read = bytes && ReadAlignBox(bytes, GlobalSize(m.hGlobal), out);
        if (bytes) GlobalUnlock(m.hGlobal);
    }
    ReleaseStgMedium(&m);
    // Once GetData has succeeded, a medium other than global memory or an unreadable block is
    // reported as damaged data.
    return read ? 0 : Fail(kErrBadDisk, __LINE__);
}

WORD GetSelectionItemCount(IDataObject* data) {
    const DataObjectState* s = OwnState(data);
    // Objects that are not the program's own give 0, the same as an empty selection.
    return s ? s->selectionCount : 0;
}
