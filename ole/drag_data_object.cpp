/*
 * Wraps a content data object for a drag, adding the drag's record, a private copy of the source's
 * extra bytes and a 32-bit handle. Other programs see a plain IDataObject whose data calls go to
 * the inner object. This process gets back to the wrapper by a private interface query or by the
 * handle, and both ways are checked against a shared set of live objects. The rest reads drag data
 * that comes from elsewhere and passes cursor values through QueryGetData.
 */
#include "ole/drag_data_object.h"

#include <atomic>
#include <cstring>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "document/file_header.h"
#include "model/shapes/selection_blocks.h"
#include "ole/data_object.h"
#include "ole/document_rendering.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "shell/documents/transfer_formats.h"
#include "stencil/drag/master_drag.h"

namespace {

// Asks a data object whether it is one of this program's drags.
constexpr IID kIidDragData = {0x6D1B5E0A, 0x4C2F, 0x4F59, {0x9B, 0x1E, 0x2A, 0x7C, 0x3D, 0x8E, 0x5F, 0x10}};

// Holds the address of each wrapper from its constructor to its destructor. Lookups compare
// addresses with this set before they use a pointer as an OwnDragObject.
std::set<const OwnDragObject*>& Live() {
    static std::set<const OwnDragObject*> live;
    return live;
}

// The index goes into lindex, which the track-info slot uses to carry a value and not a page
// number. Without a format block the format is 0, so callers test GetTransferFormats first.
FORMATETC FormatOfSlot(int slot, LONG index) {
    const TransferFormatBlock* b = GetTransferFormats();
    return FORMATETC{b ? b->slots[slot] : WORD{0}, nullptr, DVASPECT_CONTENT, index, TYMED_HGLOBAL};
}

// The drag record the object holds: the head of the drag's record, with the
// length word of the 200 bytes it is.
HGLOBAL DragRecordBlock(const DragRecord& head) {
    static_assert(sizeof(DragRecord) == kDragRecordSize);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof head);
    void* p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h) GlobalFree(h);
        return 0;
    }
    DragRecord copy = head;
    copy.track.size = sizeof copy;
    std::memcpy(p, &copy, sizeof copy);
    GlobalUnlock(h);
    return h;
}

// What the content is: the page or master shown with the selection's
// count and the type of its one object, or the stencil's masters.
DragContent ContentOf(const DragDataSource& from, BlockRef* selection) {
    // These defaults stand when the request has no page and no selection: a page, index 0, nothing
    // selected.
    DragContent c{kContentPage, 0, 0, false, 0, 0};
    const ShapeDragRequest* r = from.request;
    if (r->dragKind == kDragMasters) {
        c.kind = kContentStencil;
        c.partIndex = kStencilPartIndex;
        // The extra bytes are read as a stencil record only if their size matches exactly.
        // Otherwise the count is 0, which also keeps MakeDragDataObject from reading the pressed
        // master, since it does so only for a count of 1.
        const auto* stencil = from.extraSize == sizeof(StencilDragRecord)
                                  ? static_cast<const StencilDragRecord*>(from.extra) : nullptr;
        c.selected = stencil ? stencil->count : 0;
        return c;
    }
    if (r->page) {
        c.kind = r->page->type;
        c.partIndex = r->page->id;
    }
    if (const SelectionHeader* h = selection ? SelectionHeaderOf(selection) : nullptr) {
        c.selected = h->topItems;
        // A type is given only for a single object. One selected item with topForeign14 set gives
        // kBlockEmbeddedObject; two such items leave the type 0.
        if (h->topItems == 1) c.firstBlockType = h->topForeign14 ? kBlockEmbeddedObject : h->topForeign12 ? kBlockLinkedObject : 0;
    }
    return c;
}

}  // namespace

// Owns one reference to the inner object and starts with one of its own, which goes to the maker's
// caller. The extra bytes are copied, so the source's buffer may go away after construction.
struct OwnDragObject final : IDataObject {
    OwnDragObject(IDataObject* content, const ShapeDragRecord& r, const void* bytes, size_t size)
        : inner(content), record(r),
          extra(static_cast<const BYTE*>(bytes), static_cast<const BYTE*>(bytes) + (bytes ? size : 0)) {
        handle = AddressToHandle32(this);
        Live().insert(this);
    }
    ~OwnDragObject() {
        // Runs while the vector still holds the bytes. The function gets a pointer into that
        // vector, so it may let go of what the bytes refer to but must not free the block itself.
        if (releaseExtra && !extra.empty()) releaseExtra(extra.data(), extra.size());
        Live().erase(this);
        ReleaseHandle32(handle);
        inner->Release();
    }
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        // The private identifier yields the same IDataObject pointer as the public one;
        // OwnDragData relies on this when it casts back.
        if (iid == IID_IUnknown || iid == IID_IDataObject || iid == kIidDragData) {
            *out = static_cast<IDataObject*>(this);
            AddRef();
            return S_OK;
        }
        // The content object answers for the rest (its state, the program's own mark).
        return inner->QueryInterface(iid, out);
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override {
        const ULONG left = --refs;
        if (!left) delete this;
        return left;
    }
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override { return inner->GetData(f, m); }
    STDMETHODIMP GetDataHere(FORMATETC* f, STGMEDIUM* m) override { return inner->GetDataHere(f, m); }
    STDMETHODIMP QueryGetData(FORMATETC* f) override { return inner->QueryGetData(f); }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC* in, FORMATETC* out) override {
        return inner->GetCanonicalFormatEtc(in, out);
    }
    STDMETHODIMP SetData(FORMATETC* f, STGMEDIUM* m, BOOL release) override { return inner->SetData(f, m, release); }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        return inner->EnumFormatEtc(direction, out);
    }
    STDMETHODIMP DAdvise(FORMATETC* f, DWORD flags, IAdviseSink* sink, DWORD* connection) override {
        return inner->DAdvise(f, flags, sink, connection);
    }
    STDMETHODIMP DUnadvise(DWORD connection) override { return inner->DUnadvise(connection); }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override { return inner->EnumDAdvise(out); }

    std::atomic<ULONG> refs{1};
    IDataObject* inner;
    ShapeDragRecord record;
    std::vector<BYTE> extra;
    DWORD handle = 0;
    void (*releaseExtra)(BYTE*, size_t) = nullptr;
};

// Fills a content state, gives it to the content object and wraps that object. Until
// CreateContentDataObject succeeds the state's handles belong to this function, so both earlier
// failures free them; afterwards releasing the content object is enough.
IDataObject* MakeDragDataObject(const DragDataSource& from) {
    if (!from.request || !from.record) return nullptr;
    const ShapeDragRequest& r = *from.request;
    DataObjectState s;
    s.rendering = DocumentContentRendering();
    s.source = s.owner = from.document;
    BlockRef* selection =
        r.dragKind == kDragMasters ? nullptr : static_cast<BlockRef*>(r.selection ? Handle32ToAddress(r.selection) : nullptr);
    s.selection = selection;
    const DragContent what = ContentOf(from, selection);
    InitDragDataObjectState(&s, what, kFileVersion4);
    // One master dragged: the one its stencil window pressed.
    if (r.dragKind == kDragMasters && what.selected == 1)
        s.singleMaster = static_cast<const StencilDragRecord*>(from.extra)->pressed;
    s.size[0] = r.width, s.size[1] = r.height;
    s.grabPoint[0] = r.grabX, s.grabPoint[1] = r.grabY;
    const double box[4] = {r.box.left, r.box.top, r.box.right, r.box.bottom};
    // A box of four zeros means that none was given, so no align box is computed.
    if (box[0] || box[1] || box[2] || box[3]) ComputeAlignBox(&s, box);
    s.dragRecord = DragRecordBlock(from.record->head);
    if (!s.dragRecord) {
        FreeDataObjectState(&s);
        return nullptr;
    }
    IDataObject* content = CreateContentDataObject(s);  // takes the state's handles
    if (!content) {
        FreeDataObjectState(&s);
        return nullptr;
    }
    auto* d = new (std::nothrow) OwnDragObject(content, *from.record, from.extra, from.extraSize);
    if (!d) content->Release();
    return d;
}

// The result is borrowed: the reference from the query is dropped at once, and the caller's own
// reference on the data keeps the object alive. An object that answers the private query but isn't
// in the live set gives null.
OwnDragObject* OwnDragData(IDataObject* data) {
    void* own = nullptr;
    if (!data || FAILED(data->QueryInterface(kIidDragData, &own)) || !own) return nullptr;
    auto* d = static_cast<OwnDragObject*>(static_cast<IDataObject*>(own));
    d->Release();
    return Live().count(d) ? d : nullptr;
}

OwnDragObject* OwnDragDataOfHandle(DWORD handle) {
    void* p = handle ? Handle32ToAddress(handle) : nullptr;
    if (!p) return nullptr;
    // The handle names an address; only a live drag object's is taken.
    for (const OwnDragObject* d : Live())
        if (d == p) return const_cast<OwnDragObject*>(d);
    return nullptr;
}

DWORD HandleOfDragData(const OwnDragObject* d) { return d ? d->handle : 0; }
IDataObject* InterfaceOfDragData(OwnDragObject* d) { return d; }
// Unlike its neighbours this takes no null; the reference it returns is good only as long as the
// object lives.
const ShapeDragRecord& RecordOfDragData(const OwnDragObject* d) { return d->record; }
DataObjectState* StateOfDragData(OwnDragObject* d) { return d ? ContentDataObjectState(d->inner) : nullptr; }

const BYTE* ExtraOfDragData(const OwnDragObject* d, size_t* size) {
    if (size) *size = d ? d->extra.size() : 0;
    return d && !d->extra.empty() ? d->extra.data() : nullptr;
}

void SetDragDataExtraRelease(OwnDragObject* d, void (*release)(BYTE*, size_t)) {
    if (d) d->releaseExtra = release;
}

// Clears the pointers in the inner object's state, not in the wrapper, because rendering works
// from that state. The drag record and the extra bytes stay readable.
void DetachDragDataSource(OwnDragObject* d) {
    DataObjectState* s = StateOfDragData(d);
    if (!s) return;
    s->selection = nullptr;
    s->source = s->owner = nullptr;
}

// The query itself is the message: the value travels as the index and the result is ignored. A
// drop target sends a cursor number while it tracks, and -1 when the drag leaves.
void OffersDragTrackInfo(IDataObject* data, LONG value) {
    if (!data || !GetTransferFormats()) return;
    FORMATETC f = FormatOfSlot(kSlotTrackInfo, value);
    data->QueryGetData(&f);
}

WORD ReadDragTrackInfo(IDataObject* data) {
    if (!data || !GetTransferFormats()) return 0;
    FORMATETC f = FormatOfSlot(kSlotTrackInfo, 0);
    const HRESULT hr = data->QueryGetData(&f);
    // An error's low word is no cursor.
    return FAILED(hr) ? 0 : LOWORD(static_cast<DWORD>(hr));
}

bool ReadForeignDragRecord(const void* bytes, size_t size, DragRecord* out) {
    *out = DragRecord{};
    // The size must pass before the copy, which reads a whole DragRecord from the block. The
    // output is already zeroed, so a refusal leaves no old fields behind.
    if (DragDataSize(kSlotTrackInfo, bytes, size) != sizeof(DragRecord)) return false;
    std::memcpy(out, bytes, sizeof *out);
    out->track.size = sizeof *out;
    // Windows and objects of another process name nothing here.
    out->track.window = out->track.previousWindow = out->track.pressWindow = 0;
    out->restrictTo = out->source = out->previous = out->target = 0;
    out->dataObject = 0;
    return true;
}

void ReadForeignDragExtent(IDataObject* data, LONG size[2], LONG grab[2]) {
    // The defaults go in first, so each early return and each unusable descriptor leaves a
    // complete answer.
    size[0] = size[1] = kForeignDragExtent;
    grab[0] = grab[1] = kForeignDragGrab;
    if (!data || !GetTransferFormats()) return;
    FORMATETC f = FormatOfSlot(kSlotObjectDescriptor, -1);
    STGMEDIUM m{};
    if (FAILED(data->GetData(&f, &m))) return;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        const void* p = GlobalLock(m.hGlobal);
        OBJECTDESCRIPTOR d{};
        std::u16string type, source;
        // Size and grab point are taken together or not at all. A descriptor of 5000 by 0 is
        // refused, and the result stays 2540 by 2540 grabbed at 1270, 1270.
        if (p && ReadObjectDescriptor(p, GlobalSize(m.hGlobal), &d, &type, &source) && d.sizel.cx > 0 &&
            d.sizel.cy > 0) {
            size[0] = d.sizel.cx, size[1] = d.sizel.cy;
            grab[0] = d.pointl.x, grab[1] = d.pointl.y;
        }
        if (p) GlobalUnlock(m.hGlobal);
    }
    // Reached for each medium GetData delivered, even one of another type, and after the unlock,
    // since this may free the memory.
    ReleaseStgMedium(&m);
}
