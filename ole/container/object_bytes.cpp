#include "ole/container/object_bytes.h"

#include <algorithm>
#include <cstring>

#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "platform/com/storage_objects.h"
#include "platform/com/task_memory.h"
#include "sheet/sheet_record.h"

namespace {

constexpr SHORT kLine = 31200;  // trace lines of this file: kLine + n
constexpr SHORT kOpenLine = 882;
constexpr SHORT kSplitLine = 725;
constexpr ULONGLONG kLimit = 0xFFFFFFFFull;

ErrorCode Report(ErrorCode e, SHORT line) { return ReportError(e, nullptr, line); }

void Drop(BlockRef*& ref) {
    if (ref) ReleaseBlock(&ref, nullptr, 0);
    ref = nullptr;
}

// Offsets and sizes travel as 64 bits; the array is 32-bit, so anything that
// does not fit, or an end that would wrap, is refused.
bool Fits(ULONGLONG offset, ULONGLONG count) { return offset <= kLimit && count <= kLimit - offset; }

// Opens the page of the array that holds byte offset o.
HRESULT OpenPage(BlockRef* data, DWORD page, BlockRef** out) {
    if (page > 0xFFFE || OpenBlockById(data, out, static_cast<WORD>(page), 0) != 0) return STG_E_ACCESSDENIED;
    if ((*out)->size < kDataPageBytes) {
        Drop(*out);
        return STG_E_ACCESSDENIED;
    }
    return S_OK;
}

const TypeDescriptor kPageTypes[] = {
    {kDataPageType, 0, 1, kKindArray, 0, "object data page", nullptr},
};
// The same as the picture module's, for a program or a test without it.
const TypeDescriptor kDataTypes[] = {
    {kOnePieceDataType, 0, 0, kKindGlobal10, 9, "picture data", nullptr},
    {kPagedDataType, 8, 0, kKindContainer, 1, "OLE object data", nullptr},
};

}  // namespace

ErrorCode RegisterObjectBytesBlockTypes() {
    ErrorCode e = IsRegisteredBlockType(kDataPageType) ? 0 : RegisterBlockTypes(kPageTypes, 1);
    for (const TypeDescriptor& d : kDataTypes)
        if (!e && !IsRegisteredBlockType(d.typeCode)) e = RegisterBlockTypes(&d, 1);
    return e ? Report(e, kLine + __LINE__) : 0;
}

PagedDataHeader* ObjectBytes::Header() const {
    if (!IsBoundRef(data_) || data_->type != kPagedDataType || data_->size < sizeof(PagedDataHeader)) return nullptr;
    return reinterpret_cast<PagedDataHeader*>(data_->address);
}

HRESULT ObjectBytes::ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* read) {
    if (read) *read = 0;
    if (!pv) return E_INVALIDARG;
    if (!Fits(offset.QuadPart, cb)) return STG_E_INVALIDPARAMETER;
    const DWORD at = static_cast<DWORD>(offset.QuadPart);
    if (IsBoundRef(data_) && data_->type == kOnePieceDataType) {
        // The one-piece form before its split: read in place.
        if (at >= data_->size) return STG_E_ACCESSDENIED;
        const DWORD n = std::min<DWORD>(cb, data_->size - at);
        std::memcpy(pv, data_->address + at, n);
        if (read) *read = n;
        return S_OK;
    }
    const PagedDataHeader* h = Header();
    if (!h || at >= h->size) return STG_E_ACCESSDENIED;
    DWORD left = std::min<DWORD>(cb, h->size - at);
    DWORD done = 0;
    while (left) {
        const DWORD o = at + done;
        BlockRef* page = nullptr;
        HRESULT hr = OpenPage(data_, o >> kDataPageShift, &page);
        if (FAILED(hr)) return hr;
        const DWORD in = o & (kDataPageBytes - 1);
        const DWORD n = std::min(left, kDataPageBytes - in);
        std::memcpy(static_cast<BYTE*>(pv) + done, page->address + in, n);
        Drop(page);
        done += n;
        left -= n;
        if (read) *read = done;
    }
    return S_OK;
}

HRESULT ObjectBytes::MakePages(WORD from, WORD to) {
    for (DWORD id = from; id < to; ++id) {
        BlockRef* page = nullptr;
        ErrorCode e = CreateBlock(data_, &page, kDataPageType, static_cast<WORD>(id), kNoIndex);
        if (!e) e = ResizeBlock(page, kDataPageBytes);
        if (!e) std::memset(page->address, 0, kDataPageBytes);
        if (e && page) DeleteBlock(page);
        Drop(page);
        if (e) {
            // The pages made by this call go again, so the count stays true.
            for (DWORD k = from; k < id; ++k) {
                BlockRef* made = nullptr;
                if (OpenBlockById(data_, &made, static_cast<WORD>(k), 0) == 0) DeleteBlock(made);
                Drop(made);
            }
            return STG_E_MEDIUMFULL;
        }
    }
    return S_OK;
}

HRESULT ObjectBytes::WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* written) {
    if (written) *written = 0;
    if (!pv) return E_INVALIDARG;
    // Without data nothing can be kept: refused, as a read is, so that the
    // storage above does not take its bytes for written.
    if (!IsBoundRef(data_)) return STG_E_ACCESSDENIED;
    if (!Fits(offset.QuadPart, cb)) return STG_E_INVALIDPARAMETER;
    PagedDataHeader* h = Header();
    if (!h) return STG_E_ACCESSDENIED;
    if (cb == 0) return S_OK;
    const DWORD at = static_cast<DWORD>(offset.QuadPart);
    const DWORD end = at + cb;
    const DWORD needed = ((end - 1) >> kDataPageShift) + 1;
    if (needed > 0xFFFF) return STG_E_MEDIUMFULL;
    if (needed > h->pageCount) {
        HRESULT hr = MakePages(h->pageCount, static_cast<WORD>(needed));
        if (FAILED(hr)) return hr;
        h = Header();
        h->pageCount = static_cast<WORD>(needed);
    }
    if (end > h->size) h->size = end;
    SetBlockFlags(data_, kFlagModified);
    DWORD done = 0;
    while (done < cb) {
        const DWORD o = at + done;
        BlockRef* page = nullptr;
        HRESULT hr = OpenPage(data_, o >> kDataPageShift, &page);
        if (FAILED(hr)) return hr;
        const DWORD in = o & (kDataPageBytes - 1);
        const DWORD n = std::min(cb - done, kDataPageBytes - in);
        std::memcpy(page->address + in, static_cast<const BYTE*>(pv) + done, n);
        SetBlockFlags(page, kFlagModified);
        Drop(page);
        done += n;
    }
    if (written) *written = cb;
    return S_OK;
}

HRESULT ObjectBytes::SetSize(ULARGE_INTEGER cb) {
    if (!IsBoundRef(data_)) return STG_E_ACCESSDENIED;
    if (cb.QuadPart > kLimit) return STG_E_INVALIDPARAMETER;
    PagedDataHeader* h = Header();
    if (!h) return STG_E_ACCESSDENIED;
    const DWORD size = static_cast<DWORD>(cb.QuadPart);
    const DWORD needed = static_cast<DWORD>((static_cast<ULONGLONG>(size) + kDataPageBytes - 1) >> kDataPageShift);
    if (needed > 0xFFFF) return STG_E_MEDIUMFULL;
    if (needed > h->pageCount) {
        HRESULT hr = MakePages(h->pageCount, static_cast<WORD>(needed));
        if (FAILED(hr)) return hr;
        h = Header();
    } else {
        for (DWORD id = needed; id < h->pageCount; ++id) {
            BlockRef* page = nullptr;
            if (OpenBlockById(data_, &page, static_cast<WORD>(id), 0) == 0) DeleteBlock(page);
            Drop(page);
        }
    }
    h->size = size;
    h->pageCount = static_cast<WORD>(needed);
    SetBlockFlags(data_, kFlagModified);
    return S_OK;
}

HRESULT ObjectBytes::Stat(STATSTG* out, DWORD flags) {
    if (!out) return STG_E_INVALIDPOINTER;
    if (!IsBoundRef(data_)) return STG_E_ACCESSDENIED;  // the record stays as it was
    std::memset(out, 0, sizeof *out);
    if (flags == STATFLAG_DEFAULT) {
        std::u16string name(reinterpret_cast<const char16_t*>(site_->itemName));
        name = name.substr(0, std::min<size_t>(name.size(), 31));
        HRESULT hr = StgBeginStat(out, flags, STGTY_LOCKBYTES, name);
        if (FAILED(hr)) return S_OK;
    }
    out->type = STGTY_LOCKBYTES;
    const PagedDataHeader* h = Header();
    out->cbSize.QuadPart = h ? h->size : (data_->type == kOnePieceDataType ? data_->size : 0);
    out->grfMode = mode_;
    return S_OK;
}

namespace {

// The object data of an open shape: type 12, else 13.
ErrorCode OpenShapeData(BlockRef* shape, BlockRef** out) {
    ErrorCode e = OpenBlockByType(shape, out, kOnePieceDataType, 0);
    if (e == kErrNoElement) e = OpenBlockByType(shape, out, kPagedDataType, 0);
    return e;
}

// A stored paged block is used only when its header and pages agree: the
// page size 8192, the page count the size needs, and each of those pages
// there with its 8192 bytes. Anything else is damaged data, which the
// compound-file code must not read or grow into.
bool PagedBlockSound(BlockRef* data) {
    if (data->size < sizeof(PagedDataHeader)) return false;
    PagedDataHeader h;
    std::memcpy(&h, data->address, sizeof h);
    const DWORD needed = static_cast<DWORD>((static_cast<ULONGLONG>(h.size) + kDataPageBytes - 1) >> kDataPageShift);
    if (h.pageSize != kDataPageBytes || h.pageCount != needed) return false;
    for (DWORD id = 0; id < needed; ++id) {
        BlockRef* page = nullptr;
        const bool ok = OpenBlockById(data, &page, static_cast<WORD>(id), 0) == 0 && page->type == kDataPageType &&
                        page->size == kDataPageBytes;
        Drop(page);
        if (!ok) return false;
    }
    return true;
}

}  // namespace

ErrorCode OpenObjectBytes(ObjectBytes* b, bool create, bool allowConversion, bool* fromMaster) {
    if (fromMaster) *fromMaster = false;
    if (!b || !b->site_) return Report(kErrNullRef, kOpenLine);
    CloseObjectBytes(b);
    b->mode_ = kOpenAccessMode;
    ObjectSiteIds* site = b->site_;
    ErrorCode e = OpenDocumentObject(site->document, site->sheetType, site->sheetId, &b->sheet_);
    if (!e) e = OpenBlockById(b->sheet_, &b->shape_, site->shapeId, 0);
    WORD sheetType = site->sheetType;
    bool master = false;
    if (!e && create) {
        e = CreateBlock(b->shape_, &b->data_, kPagedDataType, kNoId, kNoIndex);
        if (!e && b->data_->size >= sizeof(PagedDataHeader)) {
            PagedDataHeader h{0, 0, static_cast<WORD>(kDataPageBytes)};
            std::memcpy(b->data_->address, &h, sizeof h);
            SetBlockFlags(b->data_, kFlagModified);
        }
        b->mode_ = kCreateAccessMode;
    } else if (!e) {
        e = OpenShapeData(b->shape_, &b->data_);
        if (e == kErrNoElement) {
            // An instance of a master shape uses the master shape's data.
            SheetRecord r{};
            if (b->shape_->size >= sizeof r) std::memcpy(&r, b->shape_->address, sizeof r);
            const WORD masterIndex = r.masterId, masterShape = r.masterSheet;
            Drop(b->shape_);
            Drop(b->sheet_);
            e = masterIndex == 0xFFFF || masterShape == 0xFFFF ? kErrNoElement : 0;
            if (!e) e = OpenDocumentObject(site->document, kPartMaster, masterIndex, &b->sheet_);
            if (!e) e = OpenBlockById(b->sheet_, &b->shape_, masterShape, 0);
            if (!e) e = OpenShapeData(b->shape_, &b->data_);
            sheetType = kPartMaster;
            master = true;
        }
    }
    if (!e && (create || b->data_->type != kPagedDataType || PagedBlockSound(b->data_))) {
        b->sheetId_ = b->sheet_->id;
        b->sheetType_ = sheetType;
        b->shapeId_ = b->shape_->id;
        b->dataId_ = b->data_->id;
        site->sheetRef = b->sheet_;
        site->sheetType = sheetType;
        site->sheetId = b->sheet_->id;
        SheetRecord r{};
        if (b->shape_->size >= sizeof r) std::memcpy(&r, b->shape_->address, sizeof r);
        site->groupId = r.parent;
        site->shapeId = b->shape_->id;
        if (fromMaster) *fromMaster = master;
        if (allowConversion && b->data_->type == kOnePieceDataType) e = SplitStorageImage(b);
        if (!e) return 0;
    } else if (!e) {
        e = kErrBadDisk;  // a damaged paged block
    }
    CloseObjectBytes(b);
    if (fromMaster) *fromMaster = false;
    return Report(e, kOpenLine);
}

void CloseObjectBytes(ObjectBytes* b) {
    if (!b) return;
    Drop(b->data_);
    b->dataId_ = 0xFFFF;
    Drop(b->shape_);
    b->shapeId_ = 0xFFFF;
    Drop(b->sheet_);
    b->sheetId_ = b->sheetType_ = 0xFFFF;
    if (b->site_) b->site_->sheetRef = nullptr;
}

ErrorCode SplitStorageImage(ObjectBytes* b) {
    if (!b || !IsBoundRef(b->data_) || b->data_->type != kOnePieceDataType || !IsBoundRef(b->shape_))
        return Report(kErrNullRef, kSplitLine);
    BlockRef* paged = nullptr;
    const DWORD size = b->data_->size;
    const DWORD count = size >= kDataPageBytes ? (size >> kDataPageShift) + 1 : 1;
    ErrorCode e = count > 0xFFFF ? kErrBadArgument : CreateBlock(b->shape_, &paged, kPagedDataType, kNoId, kNoIndex);
    if (!e && paged->size < sizeof(PagedDataHeader)) e = kErrBadArgument;
    if (!e) {
        PagedDataHeader h{size, static_cast<WORD>(count), static_cast<WORD>(kDataPageBytes)};
        std::memcpy(paged->address, &h, sizeof h);
        SetBlockFlags(paged, kFlagModified);
    }
    for (DWORD id = 0; !e && id < count; ++id) {
        BlockRef* page = nullptr;
        e = CreateBlock(paged, &page, kDataPageType, static_cast<WORD>(id), kNoIndex);
        if (!e) e = ResizeBlock(page, kDataPageBytes);
        if (!e) {
            // The old block's bytes are read again each page: resizing may move memory.
            const DWORD from = id << kDataPageShift;
            const DWORD n = from < size ? std::min(kDataPageBytes, size - from) : 0;
            std::memset(page->address, 0, kDataPageBytes);
            if (n) std::memcpy(page->address, b->data_->address + from, n);
            SetBlockFlags(page, kFlagModified);
        }
        Drop(page);
    }
    if (e) {
        if (paged) DeleteBlock(paged);
        Drop(paged);
        return Report(e, kSplitLine);
    }
    DeleteBlock(b->data_);
    Drop(b->data_);
    b->data_ = paged;
    b->dataId_ = paged->id;
    return 0;
}
