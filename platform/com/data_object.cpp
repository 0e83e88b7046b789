/*
 * Keeps lists of advise sinks and tells them of changes, frees storage mediums by kind, and packs
 * object descriptors into global blocks and reads them back. Both holders keep one reference for
 * each listed sink and send notices from a copy of the list, so a notice may change the list
 * itself. Their enumerators work on a snapshot with references of its own. A data notice fetches a
 * medium from the data object, shows it to the sink and then frees it through ReleaseStgMedium.
 * Freeing GDI handles depends on a shared table of functions, which must be set before such
 * mediums are released.
 */
#include "platform/com/data_object.h"

#include <cstring>
#include <new>
#include <vector>

#include "platform/com/ole_object.h"
#include "platform/com/storage_interfaces.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"
#include "platform/kernel/memory.h"

namespace {

// Borrowed, not copied: the table must outlive its use here. While it or the needed entry is null,
// GDI handles are left alone and the medium is still cleared.
const StgMediumGdiRelease* g_gdi = nullptr;

// Where a METAFILEPICT block keeps its metafile (after the mapping mode and
// the two extents).
constexpr size_t kPictureMetafileOffset = 12;

// A snapshot of a holder's list, so later Advise and Unadvise calls do not disturb it. Entries can
// be copied flat: both holders leave the format's ptd null, and the sink, never null, is the one
// member that needs a reference.
class StatDataEnumerator final : public UnknownImpl<IEnumSTATDATA, IID_IEnumSTATDATA> {
public:
    explicit StatDataEnumerator(std::vector<STATDATA> entries, size_t at = 0) : entries_(std::move(entries)), at_(at) {
        for (STATDATA& e : entries_) e.pAdvSink->AddRef();
    }
    ~StatDataEnumerator() override {
        for (STATDATA& e : entries_) e.pAdvSink->Release();
    }
    STDMETHODIMP Next(ULONG count, STATDATA* out, ULONG* fetched) override {
        // The fetched count may be left out only when at most one entry is asked for, as the
        // return code then tells how many came.
        if (!out || (count > 1 && !fetched)) return E_POINTER;
        ULONG n = 0;
        for (; n < count && at_ < entries_.size(); ++n, ++at_) {
            out[n] = entries_[at_];
            // The caller gets its own reference and must release it.
            out[n].pAdvSink->AddRef();
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    STDMETHODIMP Skip(ULONG count) override {
        const size_t left = entries_.size() - at_;
        // Stops at the end rather than passing it: with 5 entries and at_ at 3, Skip(4) moves to 5
        // and returns S_FALSE.
        at_ += count < left ? count : left;
        return count <= left ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override { return at_ = 0, S_OK; }
    STDMETHODIMP Clone(IEnumSTATDATA** out) override {
        if (!out) return E_POINTER;
        *out = new (std::nothrow) StatDataEnumerator(entries_, at_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::vector<STATDATA> entries_;
    size_t at_;
};

class DataAdviseHolder final : public UnknownImpl<IDataAdviseHolder, IID_IDataAdviseHolder> {
public:
    ~DataAdviseHolder() override {
        for (STATDATA& s : sinks_) s.pAdvSink->Release();
    }
    // Adds a sink under a new connection number. With ADVF_PRIMEFIRST and a data object it is told
    // at once; if ADVF_ONLYONCE is also set, that was its single notice and it is never listed.
    // Without a data object the first notice is skipped and the sink is listed, so ADVF_ONLYONCE
    // waits for the next change.
    STDMETHODIMP Advise(IDataObject* data, FORMATETC* format, DWORD flags, IAdviseSink* sink,
                        DWORD* connection) override {
        if (connection) *connection = 0;
        if (!format || !sink || !connection) return E_INVALIDARG;
        STATDATA s{*format, flags, sink, next_++};
        s.formatetc.ptd = nullptr;  // the caller's device is not kept past the call
        sink->AddRef();
        *connection = s.dwConnection;
        if ((flags & ADVF_PRIMEFIRST) && data) {
            Tell(data, s);
            if (flags & ADVF_ONLYONCE) {
                sink->Release();
                return S_OK;
            }
        }
        sinks_.push_back(s);
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD connection) override {
        for (size_t i = 0; i < sinks_.size(); ++i) {
            if (sinks_[i].dwConnection != connection) continue;
            IAdviseSink* sink = sinks_[i].pAdvSink;
            // The entry goes before the release, because the release may destroy the sink and run
            // code that calls back into this holder.
            sinks_.erase(sinks_.begin() + static_cast<std::ptrdiff_t>(i));
            sink->Release();
            return S_OK;
        }
        return OLE_E_NOCONNECTION;
    }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
        if (!out) return E_POINTER;
        *out = new (std::nothrow) StatDataEnumerator(sinks_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP SendOnDataChange(IDataObject* data, DWORD, DWORD) override {
        // A sink may unadvise from its notice: walk a copy, each held meanwhile.
        std::vector<STATDATA> now = sinks_;
        // References are taken for the whole list before the first notice, so a sink dropped by
        // another's notice stays alive and is still told this round. One added meanwhile waits for
        // the next.
        for (STATDATA& s : now) s.pAdvSink->AddRef();
        for (STATDATA& s : now) {
            Tell(data, s);
            // If the sink already unadvised itself, this finds nothing, and the result is ignored.
            if (s.advf & ADVF_ONLYONCE) Unadvise(s.dwConnection);
        }
        for (STATDATA& s : now) s.pAdvSink->Release();
        return S_OK;
    }

private:
    // Sends one notice. With ADVF_NODATA, no data object or a failed GetData, the sink still hears
    // of the change but gets an empty medium. The medium is freed on return, so a sink must copy
    // what it wants to keep.
    static void Tell(IDataObject* data, STATDATA& s) {
        STGMEDIUM medium{};
        FORMATETC format = s.formatetc;
        if (!(s.advf & ADVF_NODATA) && data && FAILED(data->GetData(&format, &medium))) medium = STGMEDIUM{};
        s.pAdvSink->OnDataChange(&format, &medium);
        ReleaseStgMedium(&medium);
    }

    std::vector<STATDATA> sinks_;
    // Starts at 1, so the 0 that a failed Advise stores is not the first connection's number.
    DWORD next_ = 1;
};

}  // namespace

void SetStgMediumGdiRelease(const StgMediumGdiRelease* release) { g_gdi = release; }

// Frees what the medium holds and zeroes it, so a second call on the same medium does nothing.
void ReleaseStgMedium(STGMEDIUM* medium) {
    if (!medium) return;
    // An owner object takes over the release: the handle itself is not freed here.
    if (medium->pUnkForRelease) {
        medium->pUnkForRelease->Release();
        *medium = STGMEDIUM{};
        return;
    }
    switch (medium->tymed) {
    case TYMED_HGLOBAL:
        if (medium->hGlobal) GlobalFree(medium->hGlobal);
        break;
    case TYMED_MFPICT:
        if (HGLOBAL h = medium->hMetaFilePict) {
            // The size is checked before locking, so a block too short to hold the metafile handle
            // is freed without reading past its end.
            const BYTE* p = GlobalSize(h) >= kPictureMetafileOffset + sizeof(HANDLE)
                                ? static_cast<const BYTE*>(GlobalLock(h))
                                : nullptr;
            if (p) {
                HANDLE mf;
                // Copied out by bytes, since offset 12 need not be aligned for a handle, and
                // before the block that holds it is freed.
                std::memcpy(&mf, p + kPictureMetafileOffset, sizeof mf);
                GlobalUnlock(h);
                if (mf && g_gdi && g_gdi->DeleteMetaFile) g_gdi->DeleteMetaFile(mf);
            }
            GlobalFree(h);
        }
        break;
    case TYMED_GDI:
        if (medium->hBitmap && g_gdi && g_gdi->DeleteObject) g_gdi->DeleteObject(medium->hBitmap);
        break;
    case TYMED_ENHMF:
        if (medium->hEnhMetaFile && g_gdi && g_gdi->DeleteEnhMetaFile) g_gdi->DeleteEnhMetaFile(medium->hEnhMetaFile);
        break;
    case TYMED_FILE:
        CoTaskMemFree(medium->lpszFileName);
        break;
    case TYMED_ISTREAM:
        if (medium->pstm) medium->pstm->Release();
        break;
    case TYMED_ISTORAGE:
        if (medium->pstg) medium->pstg->Release();
        break;
    default:
        break;
    }
    *medium = STGMEDIUM{};
}

namespace {

// The sinks of an object's close, save and rename notices; entries carry
// no format.
class OleAdviseHolder final : public UnknownImpl<IOleAdviseHolder, IID_IOleAdviseHolder> {
public:
    ~OleAdviseHolder() override {
        for (STATDATA& s : sinks_) s.pAdvSink->Release();
    }
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override {
        if (connection) *connection = 0;
        if (!sink || !connection) return E_INVALIDARG;
        STATDATA s{};
        s.pAdvSink = sink;
        s.dwConnection = next_++;
        sink->AddRef();
        sinks_.push_back(s);
        *connection = s.dwConnection;
        return S_OK;
    }
    STDMETHODIMP Unadvise(DWORD connection) override {
        for (size_t i = 0; i < sinks_.size(); ++i) {
            if (sinks_[i].dwConnection != connection) continue;
            IAdviseSink* sink = sinks_[i].pAdvSink;
            sinks_.erase(sinks_.begin() + static_cast<std::ptrdiff_t>(i));
            sink->Release();
            return S_OK;
        }
        return OLE_E_NOCONNECTION;
    }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
        if (!out) return E_POINTER;
        *out = new (std::nothrow) StatDataEnumerator(sinks_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP SendOnRename(IMoniker* moniker) override {
        return Each([moniker](IAdviseSink* s) { s->OnRename(moniker); });
    }
    STDMETHODIMP SendOnSave() override {
        return Each([](IAdviseSink* s) { s->OnSave(); });
    }
    STDMETHODIMP SendOnClose() override {
        return Each([](IAdviseSink* s) { s->OnClose(); });
    }

private:
    // A sink may unadvise from its notice: walk a copy, each held meanwhile.
    template <class Tell>
    HRESULT Each(Tell tell) {
        std::vector<STATDATA> now = sinks_;
        for (STATDATA& s : now) s.pAdvSink->AddRef();
        for (STATDATA& s : now) tell(s.pAdvSink);
        for (STATDATA& s : now) s.pAdvSink->Release();
        return S_OK;
    }

    std::vector<STATDATA> sinks_;
    DWORD next_ = 1;
};

}  // namespace

HRESULT CreateOleAdviseHolder(IOleAdviseHolder** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) OleAdviseHolder;
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT CreateDataAdviseHolder(IDataAdviseHolder** out) {
    if (!out) return E_POINTER;
    *out = new (std::nothrow) DataAdviseHolder;
    return *out ? S_OK : E_OUTOFMEMORY;
}

namespace {

size_t WideLength(LPCOLESTR s) {
    size_t n = 0;
    if (s)
        while (s[n]) ++n;
    return n;
}

// The string at offset within size bytes, ended by its zero.
bool ReadWideString(const BYTE* bytes, size_t size, DWORD offset, std::u16string* out) {
    // Offset 0 means no string and succeeds with an empty result. Other offsets must lie past the
    // fixed head and inside the block.
    out->clear();
    if (offset == 0) return true;
    if (offset < sizeof(OBJECTDESCRIPTOR) || offset >= size) return false;
    // Both bytes of a character must lie inside: with size 101 the last one read starts at 99.
    // Copying by bytes allows odd offsets.
    for (size_t at = offset; at + 1 < size; at += 2) {
        char16_t c;
        std::memcpy(&c, bytes + at, 2);
        if (c == 0) return true;
        out->push_back(c);
    }
    // No zero was found before the end, so the partial text is dropped.
    out->clear();
    return false;
}

}  // namespace

// Builds one block: head, type name, source, each string with its zero. A 3-character type name
// takes 8 bytes, so the source starts at sizeof d + 8. A null string takes no room and gets offset
// 0. The caller owns the returned handle; 0 means failure.
HGLOBAL MakeObjectDescriptor(const OBJECTDESCRIPTOR& head, LPCOLESTR typeName, LPCOLESTR source) {
    const size_t typeBytes = typeName ? (WideLength(typeName) + 1) * 2 : 0;
    const size_t sourceBytes = source ? (WideLength(source) + 1) * 2 : 0;
    const size_t size = sizeof head + typeBytes + sourceBytes;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    BYTE* p = h ? static_cast<BYTE*>(GlobalLock(h)) : nullptr;
    if (!p) {
        if (h) GlobalFree(h);
        return 0;
    }
    OBJECTDESCRIPTOR d = head;
    // The size and both offsets are worked out here; whatever head held in them is replaced.
    d.cbSize = static_cast<DWORD>(size);
    d.dwFullUserTypeName = typeName ? static_cast<DWORD>(sizeof d) : 0;
    d.dwSrcOfCopy = source ? static_cast<DWORD>(sizeof d + typeBytes) : 0;
    std::memcpy(p, &d, sizeof d);
    if (typeName) std::memcpy(p + d.dwFullUserTypeName, typeName, typeBytes);
    if (source) std::memcpy(p + d.dwSrcOfCopy, source, sourceBytes);
    GlobalUnlock(h);
    return h;
}

// Reverses MakeObjectDescriptor. The outputs are cleared first and head is filled only at the end,
// so a failure leaves all three empty.
bool ReadObjectDescriptor(const void* bytes, size_t size, OBJECTDESCRIPTOR* head, std::u16string* typeName,
                          std::u16string* source) {
    *head = OBJECTDESCRIPTOR{};
    typeName->clear();
    source->clear();
    if (!bytes || size < sizeof(OBJECTDESCRIPTOR)) return false;
    const auto* b = static_cast<const BYTE*>(bytes);
    OBJECTDESCRIPTOR d;
    std::memcpy(&d, b, sizeof d);
    // The block may be larger than the descriptor says (global blocks round
    // up), never smaller.
    if (d.cbSize < sizeof d || d.cbSize > size) return false;
    // Strings are bounded by cbSize, not by the block's size, so padding after the descriptor is
    // never read as text.
    if (!ReadWideString(b, d.cbSize, d.dwFullUserTypeName, typeName) ||
        !ReadWideString(b, d.cbSize, d.dwSrcOfCopy, source)) {
        typeName->clear();
        source->clear();
        return false;
    }
    *head = d;
    return true;
}
