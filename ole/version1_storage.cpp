/*
 * Reads the image stream and then the optional item stream of a converted storage through one
 * helper, which checks the stored length before it sizes a buffer by it. The helper fills either a
 * global memory block, for the image, or a byte vector, for the item text. The results are
 * gathered in a local Version1Contents and moved to the caller at the end, so a failure leaves the
 * caller with empty contents. The image is read first and has to be freed on each later failure.
 */
#include "ole/version1_storage.h"

#include <cstring>
#include <vector>

#include "core/component/hresult_map.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/memory.h"

namespace {

constexpr char kSource[] = "OLE10";

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// The stream's 32-bit length and that many bytes after it, checked against
// the stream's size and the cap before anything is read.
ErrorCode ReadCounted(IStorage* storage, LPCOLESTR name, DWORD cap, std::vector<BYTE>* bytes, HGLOBAL* global,
                      bool* present) {
    // Becomes true once the stream opens, so the caller can tell an open that failed from damage
    // found afterwards.
    if (present) *present = false;
    IStream* s = nullptr;
    HRESULT hr = storage->OpenStream(name, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
    if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
    if (present) *present = true;
    STATSTG st{};
    DWORD length = 0;
    ULONG read = 0;
    ErrorCode e = 0;
    hr = s->Stat(&st, STATFLAG_NONAME);
    if (SUCCEEDED(hr)) hr = s->Read(&length, sizeof length, &read);
    // The short-read test comes first: four bytes read mean a size of at least 4, so the
    // subtraction cannot wrap. For "IMAGE" under a length of 6 the stream has 9 bytes, 9 - 4 = 5,
    // and 6 is beyond that.
    if (FAILED(hr)) {
        e = Fail(HresultToError(hr), __LINE__);
    } else if (read != sizeof length || length > cap || length > st.cbSize.QuadPart - sizeof length) {
        e = Fail(kErrVersion1Damaged, __LINE__);
    } else if (global) {
        *global = GlobalAlloc(GMEM_MOVEABLE, length ? length : 1);
        // An empty image still gets a one-byte block, so a null handle means that memory ran out.
        void* p = *global ? GlobalLock(*global) : nullptr;
        if (!p) {
            e = Fail(2, __LINE__);
        } else {
            hr = length ? s->Read(p, length, &read) : S_OK;
            GlobalUnlock(*global);
            if (FAILED(hr) || (length && read != length)) e = Fail(FAILED(hr) ? HresultToError(hr) : kErrVersion1Damaged, __LINE__);
        }
        if (e && *global) {
            GlobalFree(*global);
            *global = 0;
        }
    } else {
        bytes->resize(length);
        hr = length ? s->Read(bytes->data(), length, &read) : S_OK;
        if (FAILED(hr) || (length && read != length)) e = Fail(FAILED(hr) ? HresultToError(hr) : kErrVersion1Damaged, __LINE__);
    }
    s->Release();
    return e;
}

}  // namespace

ErrorCode ReadVersion1Storage(IStorage* storage, Version1Contents* out) {
    *out = Version1Contents{};
    if (!storage) return Fail(kErrVersion1Damaged, __LINE__);
    HGLOBAL image = 0;
    if (ErrorCode e = ReadCounted(storage, kVersion1NativeStream, kVersion1ImageCap, nullptr, &image, nullptr)) return e;

    std::vector<BYTE> text;
    bool present = false;
    if (ErrorCode e = ReadCounted(storage, kVersion1ItemStream, kVersion1ItemNameCap, &text, nullptr, &present)) {
        if (present) {
            GlobalFree(image);
            return e;
        }
        ClearErrorTrace();  // no item stream: the page a new view shows
    }
    Version1Contents c;
    c.image = image;
    c.hasItemName = present;
    // strnlen stops at the stored size, as the text need not end in a zero.
    const size_t n = text.empty() ? 0 : strnlen(reinterpret_cast<const char*>(text.data()), text.size());
    if (n) {
        c.itemName.resize(n);
        // Room for n units suffices, as a multi-byte character gives no more UTF-16 units than it
        // has bytes; the resize below drops the surplus.
        const int got = MultiByteToWideChar(CP_ACP, 0, reinterpret_cast<const char*>(text.data()), static_cast<int>(n),
                                            reinterpret_cast<LPWSTR>(c.itemName.data()), static_cast<int>(n));
        if (got <= 0) {
            GlobalFree(image);
            return Fail(kErrVersion1Damaged, __LINE__);
        }
        c.itemName.resize(static_cast<size_t>(got));
    }
    *out = std::move(c);
    return 0;
}
