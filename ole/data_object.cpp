/*
 * Offers drawing content to other programs through IDataObject. ContentDataObject forwards its
 * calls to the DataObject functions, which work on one DataObjectState: a request's clipboard
 * format is turned into a slot, and the slot picks a cached block or a function of the state's
 * rendering table. That table and its entries may be null, which mostly comes out as a format not
 * offered. An Init function fills the state first, the created object takes over a copy of it, and
 * its destructor frees what the state holds.
 */
#include "ole/data_object.h"

#include "ole/data_change.h"
#include "ole/clipboard_queries.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>

#include "core/component/interface_object.h"
#include "document/documents/document_record.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"
#include "render/pictures.h"

namespace {

bool NeedsGlobal(const FORMATETC* f) { return (f->tymed & TYMED_HGLOBAL) != 0; }

// The medium each slot is handed over in (0: none).
DWORD MediumOfSlot(int slot) {
    const TransferFormatBlock* b = GetTransferFormats();
    // A medium of 0 has no bit in common with any request, so DataObjectQueryGetData then answers
    // DV_E_TYMED.
    if (slot < kPasteEntryCount) return b ? b->entries[slot].format.tymed : 0;
    switch (slot) {
    case kSlotStencilDragImage: case kSlotStencilDragMask: case kSlotDrawingDragImage: return TYMED_GDI;
    case kSlotCursorInfo: return 0;
    default: return TYMED_HGLOBAL;
    }
}

// A copy of a global block in new movable memory; 0 when out of memory.
HGLOBAL CopyGlobal(HGLOBAL from, size_t size) {
    const void* p = from ? GlobalLock(from) : nullptr;
    if (!p) return 0;
    // At least one byte is asked for, because a movable block of size 0 is a discarded one and
    // cannot be locked.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size ? size : 1);
    void* q = h ? GlobalLock(h) : nullptr;
    if (q) {
        std::memcpy(q, p, size);
        GlobalUnlock(h);
    } else if (h) {
        GlobalFree(h);
        h = 0;
    }
    GlobalUnlock(from);
    return h;
}
// GlobalSize may be larger than the size once asked for, so the copy can carry extra bytes at its
// end.
HGLOBAL CopyGlobal(HGLOBAL from) { return from ? CopyGlobal(from, GlobalSize(from)) : 0; }

// Passes ownership of the block to the medium: with no pUnkForRelease the receiver frees it
// through ReleaseStgMedium. It serves metafile pictures too, since the handles share one union. A
// 0 handle is reported as out of memory, so callers for whom 0 means "not offered" test for it
// before they come here.
HRESULT Hand(STGMEDIUM* medium, DWORD tymed, HGLOBAL h) {
    if (!h) return E_OUTOFMEMORY;
    medium->tymed = tymed;
    medium->hGlobal = h;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

// A copy of a METAFILEPICT block with its own metafile.
HGLOBAL CopyPicture(HGLOBAL picture) {
    if (!picture || GlobalSize(picture) < sizeof(METAFILEPICT)) return 0;
    METAFILEPICT p;
    std::memcpy(&p, GlobalLock(picture), sizeof p);
    GlobalUnlock(picture);
    // The block holds only a handle to the metafile. A plain byte copy would share it, and the
    // receiver's ReleaseStgMedium would delete the metafile under the cached picture. The null
    // name makes the copy in memory.
    p.hMF = CopyMetaFileA(p.hMF, nullptr);
    if (!p.hMF) return 0;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof p);
    void* q = h ? GlobalLock(h) : nullptr;
    if (!q) {
        // The copied metafile has no owner yet and would be lost with the failed block.
        DeleteMetaFile(p.hMF);
        if (h) GlobalFree(h);
        return 0;
    }
    std::memcpy(q, &p, sizeof p);
    GlobalUnlock(h);
    return h;
}

// Goes through ReleaseStgMedium because TYMED_MFPICT makes it delete the metafile as well as the
// block; GlobalFree alone would leave the metafile behind.
void FreePicture(HGLOBAL* picture) {
    STGMEDIUM m{TYMED_MFPICT, {}, nullptr};
    m.hMetaFilePict = *picture;
    ReleaseStgMedium(&m);
    *picture = 0;
}

void FreeGlobal(HGLOBAL* h) {
    if (*h) GlobalFree(*h);
    *h = 0;
}

// The ANSI text turned into the OEM code page in a new block.
HGLOBAL AnsiToOemText(HGLOBAL ansi) {
    const char* a = static_cast<const char*>(GlobalLock(ansi));
    if (!a) return 0;
    // The length is bounded by the block, so text without a terminating zero ends at the block's
    // end.
    const std::string text(a, strnlen(a, GlobalSize(ansi)));
    GlobalUnlock(ansi);
    // The conversion below is given lengths and writes no terminator; the extra zeroed byte
    // supplies it.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    char* o = h ? static_cast<char*>(GlobalLock(h)) : nullptr;
    if (!o) {
        if (h) GlobalFree(h);
        return 0;
    }
    // Both conversion functions fail on a length of 0, so empty text stays the single zero byte.
    if (!text.empty()) {
        std::u16string wide(text.size(), u'\0');
        const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                                          static_cast<int>(wide.size()));
        WideCharToMultiByte(CP_OEMCP, 0, wide.data(), n, o, static_cast<int>(text.size()), nullptr, nullptr);
    }
    GlobalUnlock(h);
    return h;
}

// Any class other than the two older ones gets the current name, which matches the default in
// DataObjectClassId.
const char* TypeNameOfClass(const CLSID& id) {
    if (id == CLSID_PlexaDrawing2) return "PLEXA 2 Drawing";
    if (id == CLSID_PlexaDrawing3) return "PLEXA 3 Drawing";
    return "PLEXA 4 Drawing";
}

// Asked of the text rendering without a destination.
bool ContentHasText(DataObjectState* s) {
    const DataObjectRendering* r = s->rendering;
    return r && r->RenderContentText && SUCCEEDED(r->RenderContentText(s, nullptr));
}

// Four exact zeros stand for "no box yet"; GetContentExtent and UpdatePictureCaches compute the
// box when they see it.
bool BoxIsZero(const AlignBox& b) { return b.left == 0 && b.right == 0 && b.bottom == 0 && b.top == 0; }

// The slot of a request, or kNoFormatSlot.
int SlotOf(const FORMATETC* format) { return format ? GetFormatIndex(format->cfFormat) : kNoFormatSlot; }

HRESULT CopyDescriptor(DataObjectState* s, bool forLink, FORMATETC* format, STGMEDIUM* medium) {
    HGLOBAL& cache = forLink ? s->linkDescriptorCache : s->descriptorCache;
    // The receiver frees what it gets, so it is handed a copy and the cache stays with the state.
    if (cache) return Hand(medium, TYMED_HGLOBAL, CopyGlobal(cache));
    if (!NeedsGlobal(format)) return DV_E_TYMED;
    // An object of another program describes itself; the copy is kept.
    const DataObjectRendering* r = s->rendering;
    if (!forLink && IsSingleOleObject(s) && r && r->RenderSingleObjectData) {
        STGMEDIUM own{};
        if (SUCCEEDED(r->RenderSingleObjectData(s, kSlotObjectDescriptor, format, &own)) && own.tymed == TYMED_HGLOBAL)
            cache = CopyGlobal(own.hGlobal);
        // The medium is released whether or not it was usable, since the cache took a copy of its
        // block.
        ReleaseStgMedium(&own);
    }
    if (!cache) cache = BuildObjectDescriptor(s, forLink);
    // A link descriptor can come back as 0, when the content has no name to link to. That is a
    // format not offered, not a lack of memory, so it must not reach Hand.
    if (!cache) return DV_E_FORMATETC;
    return Hand(medium, TYMED_HGLOBAL, CopyGlobal(cache));
}

HRESULT RenderText(DataObjectState* s, int slot, STGMEDIUM* medium) {
    const DataObjectRendering* r = s->rendering;
    HGLOBAL text = 0;
    if (!r || !r->RenderContentText) return DV_E_FORMATETC;
    HRESULT hr = r->RenderContentText(s, &text);
    if (FAILED(hr)) return hr;
    if (!text) return DV_E_FORMATETC;
    if (slot == kSlotOemText) {
        HGLOBAL oem = AnsiToOemText(text);
        // The ANSI block is owned here and is freed whether or not the conversion worked. If it
        // failed, text becomes 0 and Hand reports out of memory.
        GlobalFree(text);
        text = oem;
    }
    return Hand(medium, TYMED_HGLOBAL, text);
}

HRESULT RenderPicture(DataObjectState* s, FORMATETC* format, STGMEDIUM* medium) {
    if (!(format->tymed & TYMED_MFPICT)) return DV_E_TYMED;
    if (s->formatSet == 1 || s->transferKind == kContentStyles) return DV_E_FORMATETC;  // styles have no picture
    const DataObjectRendering* r = s->rendering;
    HGLOBAL picture = 0;
    HRESULT hr = DV_E_FORMATETC;
    if (format->dwAspect == DVASPECT_CONTENT) {
        // The cache holds the content's appearance, so it answers only this aspect; every other
        // aspect goes to the icon branch. A copy is handed over because the receiver deletes the
        // metafile.
        if (s->pictureCache) return Hand(medium, TYMED_MFPICT, CopyPicture(s->pictureCache));
        if (IsSingleOleObject(s) && r && r->RenderSingleObjectData)
            return r->RenderSingleObjectData(s, kSlotMetafilePicture, format, medium);
        if (r && r->RenderContentPicture) hr = r->RenderContentPicture(s, format, &picture);
    } else {
        if (IsSingleOleObject(s) && r && r->RenderSingleObjectData)
            return r->RenderSingleObjectData(s, kSlotMetafilePicture, format, medium);
        if (r && r->RenderIconPicture) hr = r->RenderIconPicture(s, format, &picture);
    }
    if (FAILED(hr)) return hr;
    if (!picture) return DV_E_FORMATETC;
    // This picture was made for the request, so it goes to the receiver without a copy.
    return Hand(medium, TYMED_MFPICT, picture);
}

HRESULT RenderBitmap(DataObjectState* s, int slot, FORMATETC* format, STGMEDIUM* medium) {
    if (!(format->tymed & TYMED_GDI)) return DV_E_TYMED;
    // The drag bitmaps exist only during a drag, and the drag record marks one. The drag info that
    // the target stores through DataObjectGetDataHere must be there as well.
    if (!s->dragRecord) return DV_E_FORMATETC;
    const DataObjectRendering* r = s->rendering;
    HBITMAP bitmap = 0;
    if (slot == kSlotDrawingDragImage) {
        if (!s->drawingDragInfo || !r || !r->RenderDrawingDragImage) return DV_E_FORMATETC;
        const HRESULT hr = r->RenderDrawingDragImage(s, &bitmap);
        if (FAILED(hr)) {
            if (bitmap) DeleteObject(bitmap);
            return hr;
        }
    } else {
        if (!s->stencilDragInfo || !r || !r->RenderStencilDragImages) return DV_E_FORMATETC;
        // Both are drawn at once; each is handed over once and then drawn again.
        HBITMAP& wanted = slot == kSlotStencilDragImage ? s->dragImage : s->dragMask;
        // Say the image is asked for first: both are drawn, the image is handed over and its field
        // set to 0, and the mask waits. A request for the mask then draws nothing. A second
        // request for the image finds 0, deletes a mask still waiting and draws both again, so the
        // two always come from one drawing.
        if (!wanted) {
            if (s->dragImage) DeleteObject(s->dragImage);
            if (s->dragMask) DeleteObject(s->dragMask);
            s->dragImage = s->dragMask = 0;
            const HRESULT hr = r->RenderStencilDragImages(s, &s->dragImage, &s->dragMask);
            if (FAILED(hr)) return hr;
        }
        bitmap = wanted;
        // The bitmap now belongs to the receiver; a handle left here would be deleted again by
        // FreeDataObjectState.
        wanted = 0;
    }
    if (!bitmap) return DV_E_FORMATETC;
    medium->tymed = TYMED_GDI;
    medium->hBitmap = bitmap;
    medium->pUnkForRelease = nullptr;
    return S_OK;
}

HRESULT AlignBoxBlock(DataObjectState* s, STGMEDIUM* medium) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, kAlignBoxSize);
    BYTE* p = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
    if (!p) {
        if (h) GlobalFree(h);
        return E_OUTOFMEMORY;
    }
    WriteAlignBox(s->alignBox, p);
    GlobalUnlock(h);
    return Hand(medium, TYMED_HGLOBAL, h);
}

// Keeps a copy of the caller's stencil or drawing drag info.
HRESULT StoreDragInfo(DataObjectState* s, int slot, FORMATETC* format, STGMEDIUM* medium) {
    // The data runs backwards here: the caller's filled block is the input, and the medium stays
    // the caller's.
    if (format->tymed != TYMED_HGLOBAL || medium->tymed != TYMED_HGLOBAL || !medium->hGlobal) return DV_E_FORMATETC;
    const void* p = GlobalLock(medium->hGlobal);
    // DragDataSize checks the block against the slot; 0, also for a block that could not be
    // locked, refuses it. Otherwise only that many bytes are kept, not the whole block.
    const size_t n = DragDataSize(slot, p, p ? GlobalSize(medium->hGlobal) : 0);
    if (p) GlobalUnlock(medium->hGlobal);
    if (!n) return DV_E_FORMATETC;
    HGLOBAL copy = CopyGlobal(medium->hGlobal, n);
    if (!copy) return E_OUTOFMEMORY;
    HGLOBAL& kept = slot == kSlotStencilDragInfo ? s->stencilDragInfo : s->drawingDragInfo;
    // The old info is freed only once the copy exists, so running out of memory leaves the earlier
    // one in place.
    FreeGlobal(&kept);
    kept = copy;
    return S_OK;
}

// Walks a format list that Build makes once and that stays locked until the destructor. Build must
// succeed before the object is handed out; without it the count is 0 and Next finds nothing. The
// position never passes the count, which Skip relies on when it subtracts.
class FormatEnumerator final : public UnknownImpl<IEnumFORMATETC, IID_IEnumFORMATETC> {
public:
    FormatEnumerator(WORD set, bool embedded, bool linked, bool canLink, bool hasText)
        : set_(set), embedded_(embedded), linked_(linked), canLink_(canLink), hasText_(hasText) {}
    ~FormatEnumerator() override { FreeGlobalHandle(&list_, &locked_); }

    WORD Build() {
        return BuildTransferFormatList(set_, false, canLink_, embedded_ || linked_, true, hasText_, &list_, &locked_,
                                       &count_);
    }
    STDMETHODIMP Next(ULONG count, FORMATETC* out, ULONG* fetched) override {
        // The fetched count may be left out only when at most one format is asked for, as the
        // caller could not otherwise tell how many entries were filled.
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && at_ < count_; ++n, ++at_) out[n] = static_cast<const FORMATETC*>(locked_)[at_];
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const ULONG left = count_ - at_;
        // Moves by the smaller of the two, so the position stops at the end and a huge count
        // cannot wrap it. With 5 formats and position 3, Skip(4) finds 2 left, moves to 5 and
        // returns S_FALSE.
        at_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override { return at_ = 0, S_OK; }
    STDMETHODIMP Clone(IEnumFORMATETC** out) override {
        if (!out) return E_POINTER;
        return CreateFormatEnumerator(set_, embedded_, linked_, canLink_, hasText_, out);
    }

private:
    WORD set_;
    bool embedded_, linked_, canLink_, hasText_;
    HGLOBAL list_ = 0;
    void* locked_ = nullptr;
    WORD count_ = 0;
    ULONG at_ = 0;
};

// ContentDataObjectState takes a success on this id as proof of the C++ class and casts on it, so
// no other class may answer it.
constexpr IID kIidContentDataObject = {0x8C3D5E21, 0x4F0A, 0x4B77, {0x9A, 0x61, 0x2E, 0x13, 0x70, 0xC4, 0x5B, 0x08}};

class ContentDataObject final : public UnknownImpl<IDataObject, IID_IDataObject> {
public:
    // The state is copied member by member, so the handles and interface pointers pass to this
    // object without new references. Whoever filled the original must not free it as well. self is
    // set to this object, because the change notice names it as its source.
    explicit ContentDataObject(const DataObjectState& s) : state(s) { state.self = this; }
    ~ContentDataObject() override { FreeDataObjectState(&state); }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        // Made by this process: answers the program's own-object interface.
        if (out && (iid == kIidContentDataObject || iid == IID_IOwnObject)) return *out = this, AddRef(), S_OK;
        return UnknownImpl::QueryInterface(iid, out);
    }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override { return DataObjectGetData(&state, f, m); }
    STDMETHODIMP GetDataHere(FORMATETC* f, STGMEDIUM* m) override { return DataObjectGetDataHere(&state, f, m); }
    STDMETHODIMP QueryGetData(FORMATETC* f) override { return DataObjectQueryGetData(&state, f); }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
        return DataObjectGetCanonicalFormatEtc(&state, in, out);
    }
    STDMETHODIMP SetData(FORMATETC* f, STGMEDIUM* m, BOOL release) override {
        return DataObjectSetData(&state, f, m, release);
    }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        return DataObjectEnumFormatEtc(&state, direction, out);
    }
    STDMETHODIMP DAdvise(FORMATETC* f, DWORD flags, IAdviseSink* sink, DWORD* connection) override {
        return DataObjectDAdvise(&state, this, f, flags, sink, connection);
    }
    STDMETHODIMP DUnadvise(DWORD connection) override { return DataObjectDUnadvise(&state, connection); }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override { return DataObjectEnumDAdvise(&state, out); }

    DataObjectState state;
};

}  // namespace

HGLOBAL DuplicateGlobal(HGLOBAL block) { return CopyGlobal(block); }

CLSID DataObjectClassId(DWORD saveVersion) {
    if (saveVersion == 0x20000) return CLSID_PlexaDrawing2;
    if (saveVersion == 0x30003 || saveVersion == 0x30000) return CLSID_PlexaDrawing3;
    // Any version not listed above, 0 included, gets the current class.
    return CLSID_PlexaDrawing;
}

void FreeDataObjectState(DataObjectState* s) {
    // This comes first: a queued timer action finds the state by its handle and must not fire on
    // one that is being taken apart.
    CancelDataChange(s);
    if (s->adviseHolder) s->adviseHolder->Release();
    if (s->notesAdviseHolder) s->notesAdviseHolder->Release();
    if (s->linkMoniker) s->linkMoniker->Release();
    // The fields freed here are cleared as they go, so nothing in the state is left pointing at a
    // released object.
    s->adviseHolder = s->notesAdviseHolder = nullptr;
    s->linkMoniker = nullptr;
    FreeGlobal(&s->descriptorCache);
    FreeGlobal(&s->linkDescriptorCache);
    FreePicture(&s->pictureCache);
    FreeGlobal(&s->dragRecord);
    FreeGlobal(&s->stencilDragInfo);
    FreeGlobal(&s->drawingDragInfo);
    if (s->dragImage) DeleteObject(s->dragImage);
    if (s->dragMask) DeleteObject(s->dragMask);
    s->dragImage = s->dragMask = 0;
    // Each document is told that its last window closed before the reference is given up, as the
    // release may be the last one.
    for (DocumentRecord** d : {&s->rendered, &s->renderedMasters})
        if (*d) {
            (*d)->LastWindowClosed();
            (*d)->Release();
            *d = nullptr;
        }
}

SIZEL GetContentExtent(DataObjectState* s) {
    // A size set beforehand wins, but only when both numbers are non-zero.
    if (s->size[0] && s->size[1]) return {s->size[0], s->size[1]};
    const DataObjectRendering* r = s->rendering;
    // The first pass uses the box already in the state; if that is zero it computes one, and the
    // second pass measures it. The box is computed at most once per call.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!BoxIsZero(s->alignBox)) {
            const double scale = r && r->GetPageDrawingScale ? r->GetPageDrawingScale(s) : 1.0;
            // The extent is in hundredths of a millimetre, 2540 to the inch: a box 2 inches wide
            // at scale 1.0 gives 5080.
            const double cx = (s->alignBox.right - s->alignBox.left) * scale * 2540;
            const double cy = (s->alignBox.top - s->alignBox.bottom) * scale * 2540;
            // Only a size that fits the record's fields is a size.
            if (std::isfinite(cx) && std::isfinite(cy) && std::fabs(cx) < 2e9 && std::fabs(cy) < 2e9 &&
                static_cast<LONG>(cx) && static_cast<LONG>(cy))
                return {static_cast<LONG>(cx), static_cast<LONG>(cy)};
            // There is a box but its size is unusable, and computing it again is not tried; the
            // default extent is returned.
            break;
        }
        if (attempt || !ComputeAlignBox(s, nullptr)) break;
    }
    return {kDefaultContentExtent, kDefaultContentExtent};
}

HGLOBAL BuildObjectDescriptor(DataObjectState* s, bool forLink) {
    const DataObjectRendering* r = s->rendering;
    // A single object's own descriptor first.
    if ((s->embeddedObject || (forLink && s->linkedObject)) && r && r->RenderSingleObjectData) {
        FORMATETC f{GetTransferFormats()->slots[forLink ? kSlotLinkSourceDescriptor : kSlotObjectDescriptor], nullptr,
                    DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{};
        if (SUCCEEDED(r->RenderSingleObjectData(s, forLink ? kSlotLinkSourceDescriptor : kSlotObjectDescriptor, &f,
                                                &m)) &&
            m.tymed == TYMED_HGLOBAL && m.hGlobal && !m.pUnkForRelease)
            return m.hGlobal;
        // Reached when the object's answer cannot be adopted: another medium, no block, or a block
        // that its pUnkForRelease still owns. It is released and a descriptor is built from the
        // state.
        ReleaseStgMedium(&m);
    }
    OBJECTDESCRIPTOR d{};
    d.clsid = s->classId;
    d.dwDrawAspect = DVASPECT_CONTENT;
    // This may compute the align box and leave it in the state.
    d.sizel = GetContentExtent(s);
    d.pointl = {s->grabPoint[0], s->grabPoint[1]};
    // The status tells linking programs whether a link can be offered; it is set back to 0 below
    // when the moniker yields no name.
    d.dwStatus = s->canLink && s->sourceAllowsLinks ? OLEMISC_CANLINKBYOLE1 : 0;
    const char* type = TypeNameOfClass(s->classId);
    // Widens character by character, which is correct because the type names are plain ASCII.
    const std::u16string typeName(type, type + std::strlen(type));
    std::u16string source;
    LPOLESTR name = nullptr;
    IBindCtx* context = nullptr;
    if (s->linkMoniker && SUCCEEDED(CreateBindCtx(0, &context))) {
        // The name comes from the moniker and is freed with CoTaskMemFree once it has been copied.
        if (FAILED(s->linkMoniker->GetDisplayName(context, nullptr, &name))) name = nullptr;
        context->Release();
    }
    if (name) {
        source = name;
        CoTaskMemFree(name);
    } else {
        // Without a name nothing can link to the content.
        s->canLink = false;
        d.dwStatus = 0;
        // An object descriptor can do without a source name and shows the type name instead; a
        // link descriptor cannot.
        if (forLink) return 0;
        source = typeName;
    }
    return MakeObjectDescriptor(d, typeName.c_str(), source.c_str());
}

void InitDragDataObjectState(DataObjectState* s, const DragContent& c, DWORD saveVersion) {
    s->contentKind = s->transferKind = c.kind;
    s->partIndex = s->transferPart = c.partIndex;
    s->furtherIndex = s->transferFurther = c.word;
    s->classId = DataObjectClassId(saveVersion);
    // The number also serves as a slot: DataObjectQueryGetData offers just the native format whose
    // slot equals it. A dragged stencil gets 2, so only native slot 2 is answered.
    s->formatSet = c.kind == kContentStyles ? 1 : c.kind == kContentStencil ? 2 : c.textSelection ? 3 : 0;
    s->embeddedObject = s->linkedObject = s->canLink = s->hasText = false;
    // With two or more objects selected there is no single thing for a link to name.
    if (c.kind == kContentPage && c.selected <= 1) s->canLink = true;  // the page, or one object of it
    // Only a lone object can count as embedded or linked; with more, the first block's type says
    // nothing about the rest.
    if (c.selected == 1) {
        s->embeddedObject = c.firstBlockType == kBlockEmbeddedObject || c.firstBlockType == kBlockEmbeddedObjectOld;
        s->linkedObject = c.firstBlockType == kBlockLinkedObject || c.firstBlockType == kBlockLinkedObjectOld;
    }
    s->selectionCount = c.selected;
    const DataObjectRendering* r = s->rendering;
    // Runs after the content fields are set, because the builder is given the state to read. A
    // moniker already there is kept.
    if (!s->linkMoniker && r && r->BuildContentMoniker) s->linkMoniker = r->BuildContentMoniker(s);
    // Takes back the permission given above when there is nothing to link through.
    if (!s->linkMoniker) s->canLink = false;
    s->hasText = ContentHasText(s);
}

void InitTransferDataObjectState(DataObjectState* s, DocumentRecord* transfer, DocumentRecord* owner,
                                 const TransferContent& c, DWORD saveVersion) {
    s->source = transfer;
    // Marks a copy made for transfer. Such an object accepts advise requests without keeping them,
    // never gives an icon, and loses its links when the owner goes.
    s->sourceIsTransferCopy = true;
    s->owner = owner;
    s->formatSet = c.formatSet;
    s->contentKind = c.kind, s->partIndex = c.partIndex, s->furtherIndex = c.furtherIndex;
    s->transferKind = c.transferKind, s->transferPart = c.transferPart, s->transferFurther = c.transferFurther;
    s->embeddedObject = c.embedded, s->linkedObject = c.linked, s->canLink = c.canLink;
    s->classId = DataObjectClassId(saveVersion);
    // Must follow the class, the flags and the content fields, as the descriptors are built from
    // them. It can also clear canLink.
    UpdatePictureCaches(s);
    s->hasText = ContentHasText(s);
}

bool ComputeAlignBox(DataObjectState* s, const double* given) {
    // Four zeros count as no box given, and the box is then computed.
    if (given && (given[0] || given[1] || given[2] || given[3])) {
        // The caller's order differs from that of the fields: {1, 2, 3, 4} is stored as {1, 3, 4,
        // 2}.
        s->alignBox = {given[0], given[2], given[3], given[1]};
        return true;
    }
    AlignBox box{};
    const DataObjectRendering* r = s->rendering;
    // A renderer that fails may have filled part of the box, so it is set back to zero. Storing
    // that below also drops an older box.
    if (!r || !r->ComputeAlignBox || !r->ComputeAlignBox(s, &box)) box = AlignBox{};
    s->alignBox = box;
    return !BoxIsZero(box);
}

// Rebuilds the two descriptors; the cached picture itself is not touched. The moniker and the box
// come first because both descriptors read them.
void UpdatePictureCaches(DataObjectState* s) {
    const DataObjectRendering* r = s->rendering;
    if (!s->linkMoniker && r && r->BuildContentMoniker) s->linkMoniker = r->BuildContentMoniker(s);
    if (BoxIsZero(s->alignBox)) ComputeAlignBox(s, nullptr);
    FreeGlobal(&s->descriptorCache);
    s->descriptorCache = BuildObjectDescriptor(s, false);
    FreeGlobal(&s->linkDescriptorCache);
    // Tested only now, since building the first descriptor clears canLink when the content has no
    // name. The link cache then stays empty.
    if (s->canLink) s->linkDescriptorCache = BuildObjectDescriptor(s, true);
}

HRESULT DataObjectGetData(DataObjectState* s, FORMATETC* format, STGMEDIUM* medium) {
    if (!medium) return E_INVALIDARG;
    *medium = STGMEDIUM{};
    // A null format also gives kNoFormatSlot, so the lines after the check can read the format
    // freely.
    const int slot = SlotOf(format);
    if (slot == kNoFormatSlot) return DV_E_FORMATETC;
    const DataObjectRendering* r = s->rendering;
    // Native formats share one path, with the file version derived from the slot. The icon is let
    // through to the switch because it has conditions of its own.
    if (slot < kNativeSlotCount && slot != kSlotIcon) {
        if (!NeedsGlobal(format)) return DV_E_TYMED;
        HGLOBAL image = 0;
        if (!r || !r->RenderNative || FAILED(r->RenderNative(s, slot, NativeFormatFileVersion(slot), &image)) || !image)
            return DV_E_FORMATETC;
        return Hand(medium, TYMED_HGLOBAL, image);
    }
    switch (slot) {
    case kSlotIcon: {
        // An icon stands for exactly one selected stencil item, so none, several, or a transfer
        // copy give no icon.
        if (s->sourceIsTransferCopy || s->contentKind != kContentStencil || s->selectionCount != 1)
            return DV_E_FORMATETC;
        if (!NeedsGlobal(format)) return DV_E_TYMED;
        HGLOBAL icon = 0;
        if (!r || !r->RenderIcon || FAILED(r->RenderIcon(s, &icon)) || !icon) return DV_E_FORMATETC;
        return Hand(medium, TYMED_HGLOBAL, icon);
    }
    case kSlotEmbedSource:
        // A single object of another program is offered as itself through kSlotEmbeddedObject, so
        // the drawing is not offered for embedding around it.
        if (IsSingleOleObject(s) || s->transferKind == kContentStyles) return DV_E_FORMATETC;
        if (!(format->tymed & TYMED_ISTORAGE)) return DV_E_TYMED;
        return r && r->RenderEmbedSource ? r->RenderEmbedSource(s, format, medium) : DV_E_FORMATETC;
    case kSlotEmbeddedObject:
        if (!IsSingleOleObject(s)) return DV_E_FORMATETC;
        return r && r->RenderSingleObjectData ? r->RenderSingleObjectData(s, slot, format, medium) : DV_E_FORMATETC;
    case kSlotLinkSource:
        if (!s->canLink) return DV_E_FORMATETC;
        if (!(format->tymed & TYMED_ISTREAM)) return DV_E_TYMED;
        // An embedded object is asked for its own link source first; if it fails, the link is made
        // to the drawing's content.
        if (s->embeddedObject && r && r->RenderSingleObjectData &&
            SUCCEEDED(r->RenderSingleObjectData(s, slot, format, medium)))
            return S_OK;
        return r && r->RenderLinkSource ? r->RenderLinkSource(s, format, medium) : DV_E_FORMATETC;
    case kSlotObjectDescriptor:
        return CopyDescriptor(s, false, format, medium);
    case kSlotLinkSourceDescriptor:
        if (!s->canLink) return DV_E_FORMATETC;
        return CopyDescriptor(s, true, format, medium);
    case kSlotNotesNote:
    case kSlotNotesDocAction: {
        if (slot == kSlotNotesDocAction && !NeedsGlobal(format)) return DV_E_TYMED;
        auto get = r ? (slot == kSlotNotesNote ? r->GetNotesNote : r->GetNotesAction) : nullptr;
        HGLOBAL h = 0;
        if (!get || FAILED(get(s, &h)) || !h) return DV_E_FORMATETC;
        return Hand(medium, TYMED_HGLOBAL, h);
    }
    case kSlotMetafilePicture:
        return RenderPicture(s, format, medium);
    case kSlotAnsiText:
    case kSlotOemText:
        // hasText was found when the state was filled, so the text is not rendered just to learn
        // that there is none.
        if (!s->hasText) return DV_E_FORMATETC;
        if (!NeedsGlobal(format)) return DV_E_TYMED;
        return RenderText(s, slot, medium);
    case kSlotStencilDragImage:
    case kSlotStencilDragMask:
    case kSlotDrawingDragImage:
        return RenderBitmap(s, slot, format, medium);
    case kSlotTrackInfo:
        if (!s->dragRecord) return DV_E_FORMATETC;
        if (!NeedsGlobal(format)) return DV_E_TYMED;
        // The record stays in the state for further requests, so a copy goes out.
        return Hand(medium, TYMED_HGLOBAL, CopyGlobal(s->dragRecord));
    case kSlotAlignBox:
        if (!NeedsGlobal(format)) return DV_E_TYMED;
        return AlignBoxBlock(s, medium);
    default:
        // The bitmaps and the enhanced metafile are not rendered.
        return DV_E_FORMATETC;
    }
}

HRESULT DataObjectGetDataHere(DataObjectState* s, FORMATETC* format, STGMEDIUM* medium) {
    const int slot = SlotOf(format);
    if (slot == kNoFormatSlot || !medium) return DV_E_FORMATETC;
    if (!(format->dwAspect & DVASPECT_CONTENT)) return DV_E_FORMATETC;
    const DataObjectRendering* r = s->rendering;
    if (slot < kNativeSlotCount) {
        // Native content goes straight into the caller's storage, so format and medium must both
        // name exactly that; a wider mask in the format is refused here.
        if (format->tymed != TYMED_ISTORAGE || medium->tymed != TYMED_ISTORAGE || !medium->pstg) return DV_E_TYMED;
        return r && r->RenderNativeIntoStorage ? r->RenderNativeIntoStorage(s, slot, medium->pstg) : DV_E_FORMATETC;
    }
    switch (slot) {
    case kSlotEmbedSource:
        // Into the caller's storage, which stays in the medium.
        if (medium->tymed != TYMED_ISTORAGE || !medium->pstg) return DV_E_TYMED;
        if (IsSingleOleObject(s) || s->transferKind == kContentStyles) return DV_E_FORMATETC;
        return r && r->RenderEmbedSource ? r->RenderEmbedSource(s, format, medium) : DV_E_FORMATETC;
    case kSlotEmbeddedObject:
    case kSlotLinkSource: {
        // Into the caller's storage or stream: the medium is kept.
        const DWORD wanted = slot == kSlotLinkSource ? TYMED_ISTREAM : TYMED_ISTORAGE;
        // Testing pstg covers the stream too, because the storage and stream pointers share the
        // medium's union.
        if (medium->tymed != wanted || !medium->pstg) return DV_E_TYMED;
        if (slot == kSlotEmbeddedObject && !IsSingleOleObject(s)) return DV_E_FORMATETC;
        if (slot == kSlotLinkSource && !s->canLink) return DV_E_FORMATETC;
        if (slot == kSlotEmbeddedObject)
            return r && r->RenderSingleObjectData ? r->RenderSingleObjectData(s, slot, format, medium) : DV_E_FORMATETC;
        return r && r->RenderLinkSource ? r->RenderLinkSource(s, format, medium) : DV_E_FORMATETC;
    }
    case kSlotStencilDragInfo:
    case kSlotDrawingDragInfo:
        // The drop target uses this call to hand in its drag info, which the drag images are later
        // drawn from.
        return StoreDragInfo(s, slot, format, medium);
    default:
        return DV_E_FORMATETC;
    }
}

HRESULT DataObjectQueryGetData(DataObjectState* s, FORMATETC* format) {
    const int slot = SlotOf(format);
    if (slot == kNoFormatSlot || slot > kSlotTrackInfo) return DV_E_FORMATETC;
    // Tracking requests go to the mailbox, which gets the caller's lindex and whether a drag is
    // under way. They are answered without a look at the medium.
    if (slot == kSlotTrackInfo) return QueryTrackingMailbox(&s->mailbox, s->dragRecord != 0, format->lindex);
    bool answered;
    switch (slot) {
    case kSlotIcon: case kSlotStencilDragInfo: case kSlotStencilDragImage: case kSlotStencilDragMask:
        answered = s->transferKind == kContentStencil;
        break;
    case kSlotEmbedSource:
        // Format set 3 is a text selection, which is not offered for embedding.
        answered = !IsSingleOleObject(s) && s->transferKind != kContentStyles && s->formatSet != 3;
        break;
    case kSlotEmbeddedObject: answered = IsSingleOleObject(s); break;
    case kSlotLinkSource: case kSlotLinkSourceDescriptor: answered = s->canLink; break;
    // Styles have no picture to give.
    case kSlotMetafilePicture: answered = s->formatSet != 1 && s->transferKind != kContentStyles; break;
    case kSlotObjectDescriptor: answered = true; break;
    case kSlotNotesNote: answered = s->rendering && s->rendering->HoldsNotesNote && s->rendering->HoldsNotesNote(s); break;
    case kSlotAnsiText: case kSlotOemText: answered = s->hasText; break;
    case kSlotDrawingDragInfo: case kSlotDrawingDragImage: answered = s->transferKind == kContentPage; break;
    // Of the native formats only the one matching the format set is announced, for example slot 0
    // for an ordinary page selection.
    default: answered = slot < kNativeSlotCount && slot == s->formatSet; break;
    }
    if (!answered) return DV_E_FORMATETC;
    // One common bit is enough, so a caller may ask for several media at once. The medium is
    // looked at last, so DV_E_TYMED means the format itself is offered.
    return format->tymed & MediumOfSlot(slot) ? S_OK : DV_E_TYMED;
}

HRESULT DataObjectGetCanonicalFormatEtc(DataObjectState*, FORMATETC* in, FORMATETC*) {
    return SlotOf(in) == kNoFormatSlot ? DV_E_FORMATETC : S_OK;
}

HRESULT DataObjectSetData(DataObjectState* s, FORMATETC* format, STGMEDIUM* medium, BOOL release) {
    // Notes document info is the one format accepted here. The slot is tested first, so a null
    // format is refused before its tymed is read.
    if (SlotOf(format) != kSlotNotesDocInfo || !medium || format->tymed != TYMED_HGLOBAL ||
        medium->tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    const DataObjectRendering* r = s->rendering;
    // An empty block or an absent setter counts as a failure and ends as DV_E_FORMATETC.
    const HRESULT hr = r && r->SetNotesInfo && medium->hGlobal ? r->SetNotesInfo(s, medium->hGlobal) : E_FAIL;
    if (release) ReleaseStgMedium(medium);
    return SUCCEEDED(hr) ? S_OK : DV_E_FORMATETC;
}

HRESULT CreateFormatEnumerator(WORD formatSet, bool embedded, bool linked, bool canLink, bool hasText,
                               IEnumFORMATETC** out) {
    *out = nullptr;
    auto* e = new (std::nothrow) FormatEnumerator(formatSet, embedded, linked, canLink, hasText);
    if (!e) return E_OUTOFMEMORY;
    // A non-zero result means the list could not be made. Release then drops the only reference,
    // and the destructor frees whatever was allocated. The output is still null at that point.
    if (e->Build()) {
        e->Release();
        return E_OUTOFMEMORY;
    }
    *out = e;
    return S_OK;
}

HRESULT DataObjectEnumFormatEtc(DataObjectState* s, DWORD, IEnumFORMATETC** out) {
    if (!out) return E_POINTER;
    if (FAILED(CreateFormatEnumerator(s->formatSet, s->embeddedObject, s->linkedObject, s->canLink, s->hasText, out)))
        return S_FALSE;
    return S_OK;
}

HRESULT DataObjectDAdvise(DataObjectState* s, IDataObject* self, FORMATETC* format, DWORD flags, IAdviseSink* sink,
                          DWORD* connection) {
    if (!connection) return E_POINTER;
    *connection = 0;
    const int slot = SlotOf(format);
    if (slot == kNoFormatSlot) return DV_E_FORMATETC;
    // The request is accepted but not kept: the connection stays 0 and no notice will come.
    if (s->sourceIsTransferCopy) return S_OK;
    const bool notes = slot == kSlotNotesDocAction;
    // A reference to the field, so that a holder created below is stored in the state and found by
    // later calls.
    IDataAdviseHolder*& holder = notes ? s->notesAdviseHolder : s->adviseHolder;
    if (!holder && FAILED(CreateDataAdviseHolder(&holder))) {
        holder = nullptr;
        return S_OK;
    }
    const HRESULT hr = holder->Advise(self, format, flags, sink, connection);
    // The two holders number their connections independently, so the same number can come from
    // both. The added bit tells them apart: a 5 from the notes holder goes out as 5 with the bit
    // set.
    if (SUCCEEDED(hr) && notes) *connection |= kNotesAdviseBit;
    return hr;
}

HRESULT DataObjectDUnadvise(DataObjectState* s, DWORD connection) {
    if (s->sourceIsTransferCopy) return S_OK;
    IDataAdviseHolder* holder = connection & kNotesAdviseBit ? s->notesAdviseHolder : s->adviseHolder;
    // The bit is taken off again, as the holder knows only its own number.
    return holder ? holder->Unadvise(connection & ~kNotesAdviseBit) : OLE_E_NOCONNECTION;
}

HRESULT DataObjectEnumDAdvise(DataObjectState* s, IEnumSTATDATA** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (s->sourceIsTransferCopy) return S_OK;
    // Only one holder's connections are listed: the notes holder is asked only when the other is
    // absent, fails or gives nothing.
    if (s->adviseHolder && SUCCEEDED(s->adviseHolder->EnumAdvise(out)) && *out) return S_OK;
    *out = nullptr;
    return s->notesAdviseHolder ? s->notesAdviseHolder->EnumAdvise(out) : S_OK;
}

void ForgetOwnerDocument(DataObjectState* s) {
    s->owner = nullptr;
    // GetData tests canLink before it looks at the cached link descriptor, so clearing it is
    // enough to stop the link formats even when the cache is filled.
    if (s->sourceIsTransferCopy) s->canLink = false;
}

// Returns null when out of memory. No object took over the handles then, so the caller still has
// to free its state.
IDataObject* CreateContentDataObject(const DataObjectState& state) {
    return new (std::nothrow) ContentDataObject(state);
}

DataObjectState* ContentDataObjectState(IDataObject* data) {
    void* own = nullptr;
    if (!data || FAILED(data->QueryInterface(kIidContentDataObject, &own))) return nullptr;
    auto* d = static_cast<ContentDataObject*>(static_cast<IDataObject*>(own));
    // QueryInterface added a reference, which is given back at once. The returned state is
    // borrowed and lives only as long as the caller holds the data object.
    d->Release();
    return &d->state;
}
