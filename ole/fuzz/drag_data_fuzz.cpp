// The drag data a drop target and a drag's data object take from outside:
// the input as another program's drag record and Object Descriptor, read by
// the drop target's readers, and as the stencil and drawing windows' drag
// info handed into the program's own drag data object. A record is taken
// only whole with its length word, with no window or object of its own; a
// descriptor's extent only from a sound descriptor; drag info only at its
// size.
#include <cstring>
#include <vector>

#include "ole/drag_data_object.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/kernel/memory.h"
#include "shell/documents/transfer_formats.h"

namespace {

HGLOBAL BlockOf(const uint8_t* data, size_t size) {
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, size ? size : 1);
    if (h && size) {
        std::memcpy(GlobalLock(h), data, size);
        GlobalUnlock(h);
    }
    return h;
}

// Another program's data object that gives the input for every format.
struct InputData final : DataObjectBase {
    InputData(const uint8_t* d, size_t n) : data(d), size(n) {}
    STDMETHODIMP QueryInterface(REFIID iid, void** out) override {
        if (iid != IID_IUnknown && iid != IID_IDataObject) return *out = nullptr, E_NOINTERFACE;
        *out = this;
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP GetData(FORMATETC*, STGMEDIUM* m) override {
        m->tymed = TYMED_HGLOBAL;
        m->hGlobal = BlockOf(data, size);
        m->pUnkForRelease = nullptr;
        return m->hGlobal ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP QueryGetData(FORMATETC*) override { return S_OK; }
    const uint8_t* data;
    size_t size;
};

bool Check(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);  // exactly their size
    DragRecord record;
    const bool read = ReadForeignDragRecord(bytes.data(), size, &record);
    if (read != (size >= kDragRecordSize && (data[0] | data[1] << 8) == kDragRecordSize))
        return FuzzCheckFailed("a drag record is read only whole, with its length word");
    if (read && (record.source || record.target || record.previous || record.restrictTo || record.dataObject ||
                 record.track.window || record.track.pressWindow || record.track.previousWindow))
        return FuzzCheckFailed("a foreign record keeps no window or object");
    InputData foreign(data, size);
    LONG extent[2], grab[2];
    ReadForeignDragExtent(&foreign, extent, grab);
    if (extent[0] <= 0 || extent[1] <= 0) return FuzzCheckFailed("an extent is positive");
    // The same bytes as drag info handed into the program's own object.
    static ShapeDragRecord head{};
    static ShapeDragRequest request{};
    IDataObject* own = MakeDragDataObject({0, nullptr, &request, &head, nullptr, 0});
    if (!own) return true;
    const TransferFormatBlock* b = GetTransferFormats();
    for (int slot : {kSlotStencilDragInfo, kSlotDrawingDragInfo}) {
        FORMATETC f{b->slots[slot], nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
        STGMEDIUM m{TYMED_HGLOBAL, {}, nullptr};
        m.hGlobal = BlockOf(data, size);
        if (!m.hGlobal) continue;
        const size_t held = GlobalSize(m.hGlobal);  // what the block holds, its slack included
        const HRESULT hr = own->GetDataHere(&f, &m);
        const size_t need = slot == kSlotStencilDragInfo ? kStencilDragInfoSize : kDrawingDragInfoSize;
        if (SUCCEEDED(hr) != (held >= need)) return FuzzCheckFailed("drag info is kept only at its size");
        ReleaseStgMedium(&m);
    }
    own->Release();
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    RegisterTransferFormats();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
