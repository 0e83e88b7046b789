// The byte array under an embedded or linked object's storage: the object's
// data kept as blocks of the drawing's own store under the object's shape,
// read and written through ILockBytes by the compound-file code.
//
// A paged data block (type 13) starts with its size (u32), its page count
// (u16) and its page size (u16, 8192); its children are the pages (type 31,
// 8192 bytes each), page n holding bytes n * 8192 to n * 8192 + 8191. The
// older one-piece form (type 12) holds the whole array, or an OLE 1 object's
// native data, in one block.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/storage.h"

struct DocumentRecord;

constexpr WORD kOnePieceDataType = 12;
constexpr WORD kPagedDataType = 13;
constexpr WORD kDataPageType = 31;
constexpr DWORD kDataPageBytes = 8192;
constexpr DWORD kDataPageShift = 13;
constexpr DWORD kOpenAccessMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;              // 0x12
constexpr DWORD kCreateAccessMode = STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE;  // 0x1012

#pragma pack(push, 1)
struct PagedDataHeader {
    DWORD size;
    WORD pageCount;
    WORD pageSize;
};
#pragma pack(pop)
static_assert(sizeof(PagedDataHeader) == 8);

// What the byte array needs of the client site that holds it: the shape it
// belongs to and, once opened, the sheet that holds the data (the master's
// when the data came from the master shape).
struct ObjectSiteIds {
    DocumentRecord* document = nullptr;
    BlockRef* sheetRef = nullptr;  // the byte array's own reference while the data is open
    WORD sheetId = 0xFFFF;
    WORD sheetType = 0xFFFF;  // 21 a page, 30 a master
    WORD groupId = 0xFFFF;
    WORD shapeId = 0xFFFF;
    OLECHAR itemName[32] = {};
};

// The ILockBytes part of a client site. Its references are the site's: it
// forwards AddRef, Release and QueryInterface to the owner.
class ObjectBytes final : public ILockBytes {
public:
    ObjectBytes(IUnknown* owner, ObjectSiteIds* site) : owner_(owner), site_(site) {}
    ~ObjectBytes() = default;
    ObjectBytes(const ObjectBytes&) = delete;
    ObjectBytes& operator=(const ObjectBytes&) = delete;

    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override { return owner_->QueryInterface(riid, ppv); }
    STDMETHODIMP_(ULONG) AddRef() override { return owner_->AddRef(); }
    STDMETHODIMP_(ULONG) Release() override { return owner_->Release(); }

    STDMETHODIMP ReadAt(ULARGE_INTEGER offset, void* pv, ULONG cb, ULONG* read) override;
    STDMETHODIMP WriteAt(ULARGE_INTEGER offset, const void* pv, ULONG cb, ULONG* written) override;
    STDMETHODIMP Flush() override { return S_OK; }
    STDMETHODIMP SetSize(ULARGE_INTEGER cb) override;
    STDMETHODIMP LockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    STDMETHODIMP UnlockRegion(ULARGE_INTEGER, ULARGE_INTEGER, DWORD) override { return S_OK; }
    STDMETHODIMP Stat(STATSTG* out, DWORD flags) override;

    ObjectSiteIds* Site() const { return site_; }
    BlockRef* Data() const { return data_; }
    BlockRef* Shape() const { return shape_; }
    DWORD AccessMode() const { return mode_; }

private:
    friend ErrorCode OpenObjectBytes(ObjectBytes* bytes, bool create, bool allowConversion, bool* fromMaster);
    friend void CloseObjectBytes(ObjectBytes* bytes);
    friend ErrorCode SplitStorageImage(ObjectBytes* bytes);

    PagedDataHeader* Header() const;
    HRESULT MakePages(WORD from, WORD to);

    IUnknown* owner_;
    ObjectSiteIds* site_;
    BlockRef* sheet_ = nullptr;
    BlockRef* shape_ = nullptr;
    BlockRef* data_ = nullptr;
    WORD sheetId_ = 0xFFFF, sheetType_ = 0xFFFF, shapeId_ = 0xFFFF, dataId_ = 0xFFFF;
    DWORD mode_ = kOpenAccessMode;
};

// Registers the page type (31), and the data types 12 and 13 where the
// picture module has not registered them yet (the same descriptors).
ErrorCode RegisterObjectBytesBlockTypes();

// Opens (or with create makes) the shape's object data under the byte array:
// the type-12 block, else the type-13 one, else for an instance of a master
// shape the master shape's (fromMaster 1). The site's sheet reference, sheet
// type and id, group id and shape id then name the shape that holds the
// data. With allowConversion a type-12 block is turned into the paged form.
// A failure leaves nothing open.
ErrorCode OpenObjectBytes(ObjectBytes* bytes, bool create, bool allowConversion, bool* fromMaster);
void CloseObjectBytes(ObjectBytes* bytes);
// The open type-12 block replaced by a type-13 block with its bytes in pages;
// on failure the old block stays the data.
ErrorCode SplitStorageImage(ObjectBytes* bytes);
