/*
 * Keeps a document's summary texts and thumbnail in an in-memory property set and moves that set
 * to and from one stream of the document's storage. BindStorage fills the set from the stream, the
 * getters fetch a text on first use and cache it, and the setters change both cache and set.
 * Changes reach the storage only through SaveSummary, which writes the whole set. Bind before the
 * first get: a get without a set marks the text as loaded and empty.
 */
#include "core/docinfo/summary_info.h"

#include <cstring>

#include "core/base/heap.h"
#include "core/component/class_catalogue.h"
#include "core/docinfo/pictures.h"
#include "platform/kernel/memory.h"

const OLECHAR kSummaryStreamName[] = u"\005SummaryInformation";

namespace {

// Indexed by SummaryInfo's Member enum, so both must keep the same order: kTitle is 5 and picks
// kSummaryTitle, which is 2.
const DWORD kMemberIds[] = {kSummaryAuthor, kSummaryComments, kSummaryKeywords,
                            kSummarySubject, kSummaryTemplate, kSummaryTitle};
// GetText returns this static text when a property is missing, so callers get a readable empty
// string, which they must not free.
const WCHAR kEmptyWide[] = {0};

void FreeText(SummaryText* t) {
    MemFreeCounted(t->text);
    MemFreeCounted(t->wide);
    t->text = nullptr;
    t->wide = nullptr;
}

// Keeps a copy of the ANSI text (its wide copy is made again when asked).
HRESULT StoreText(SummaryText* t, const char* text, size_t length) {
    // The copy is made before the old text is freed, so a failed allocation leaves the entry as it
    // was. FreeText then drops the wide copy too, which would otherwise still show the old text.
    char* copy = static_cast<char*>(MemAllocCounted(length + 1, nullptr));
    if (!copy) return E_OUTOFMEMORY;
    std::memcpy(copy, text, length);
    copy[length] = 0;
    FreeText(t);
    t->text = copy;
    t->loaded = true;
    return S_OK;
}

}  // namespace

// --- SummaryInfo ----------------------------------------------------------------

PLX_DEFINE_CLASS(SummaryInfo, CVCOMObject, CLSID_SummaryInfo, IID_IVSummaryStorage, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(SummaryInfo)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVSummaryStorage, IVSummaryStorage)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVSummaryProperties, IVSummaryProperties)
PLX_INTERFACE_MAP_END()

SummaryInfo::~SummaryInfo() {
    for (SummaryText& t : texts_) FreeText(&t);
    // Unsaved changes are dropped here: the destructor does not call SaveSummary.
    delete set_;
    if (storage_) storage_->Release();
}

// On success the caller must release the stream. It is opened for exclusive use, so a stream left
// open would make the next open fail.
HRESULT SummaryInfo::OpenSummaryStream(bool create, IStream** out) {
    *out = nullptr;
    if (!storage_) return E_UNEXPECTED;
    constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
    HRESULT hr = storage_->OpenStream(kSummaryStreamName, nullptr, kMode, 0, out);
    if (hr == STG_E_FILENOTFOUND && create) hr = storage_->CreateStream(kSummaryStreamName, kMode | STGM_CREATE, 0, 0, out);
    // A storage that cannot be written still gives its summary.
    if (hr == STG_E_INVALIDFUNCTION || hr == STG_E_ACCESSDENIED)
        hr = storage_->OpenStream(kSummaryStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, out);
    return hr;
}

// A second storage is refused until HandsOffStorage has let go of the first. Without a storage the
// object still gets an empty set to work with.
STDMETHODIMP SummaryInfo::BindStorage(IStorage* storage, BOOL create) {
    if (storage_) return E_UNEXPECTED;
    bool made = false;
    if (!set_) {
        set_ = new (std::nothrow) CPropertySet;
        if (!set_) return E_OUTOFMEMORY;
        HRESULT hr = set_->InitNewPropertySet();
        if (FAILED(hr)) return hr;
        made = true;
    }
    if (!storage) return S_OK;
    storage->AddRef();
    storage_ = storage;
    IStream* stream = nullptr;
    HRESULT hr = OpenSummaryStream(create != FALSE, &stream);
    // Only a set made in this call is read from the stream. After a hand-off the existing set is
    // kept, so a later SaveSummary writes the current properties to the newly bound storage.
    if (SUCCEEDED(hr) && made) hr = set_->ReadPropertySet(stream);
    if (stream) stream->Release();
    // A missing stream is reported but leaves the storage bound, so that SaveSummary can create
    // the stream later. Other failures undo the binding.
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND) {
        storage_->Release();
        storage_ = nullptr;
    }
    return hr;
}

// The set and the cached texts stay, so getters and setters go on working without a storage.
STDMETHODIMP SummaryInfo::HandsOffStorage() {
    if (storage_) storage_->Release();
    storage_ = nullptr;
    return S_OK;
}

STDMETHODIMP SummaryInfo::SaveSummary() {
    if (!storage_ || !set_) return E_UNEXPECTED;
    IStream* stream = nullptr;
    HRESULT hr = OpenSummaryStream(true, &stream);
    if (FAILED(hr)) return hr;
    hr = set_->WritePropertySet(stream);
    stream->Release();
    return hr;
}

// A missing, non-text or zero-length property also counts as loaded, with text left null, so it is
// not looked up again.
HRESULT SummaryInfo::LoadMember(int member) {
    SummaryText& t = texts_[member];
    if (t.loaded) return S_OK;
    const BYTE* value = set_ ? set_->GetPropertyValue(FMTID_SummaryInformation, kMemberIds[member]) : nullptr;
    DWORD type = 0, length = 0;
    if (value) {
        // A value is a 4-byte type, a 4-byte length and then the bytes; copying the fields out
        // avoids relying on their alignment.
        std::memcpy(&type, value, 4);
        std::memcpy(&length, value + 4, 4);
    }
    if (type != kPropTypeText || length == 0) {
        t.loaded = true;
        return S_OK;
    }
    const char* text = reinterpret_cast<const char*>(value + 8);
    // The stored length may count the terminator and need not be trusted to end at one: strnlen
    // stops at the first zero or at that length.
    return StoreText(&t, text, strnlen(text, length));
}

HRESULT SummaryInfo::WriteTextProperty(DWORD id, const char* text) {
    if (!set_) return E_UNEXPECTED;
    // The length counts the terminator: "ab" gives 3, so the value takes 8 + 3 = 11 bytes. Texts
    // of up to 247 characters fit the stack buffer.
    size_t length = std::strlen(text) + 1;
    if (length > 0x7FFF0000u) return E_OUTOFMEMORY;
    // Short texts are built on the stack, longer ones in an allocated buffer.
    BYTE small[256];
    BYTE* value = 8 + length <= sizeof small ? small : static_cast<BYTE*>(MemAllocCounted(8 + length, nullptr));
    if (!value) return E_OUTOFMEMORY;
    DWORD type = kPropTypeText, n = static_cast<DWORD>(length);
    std::memcpy(value, &type, 4);
    std::memcpy(value + 4, &n, 4);
    std::memcpy(value + 8, text, length);
    HRESULT hr = set_->SetPropertyValue(FMTID_SummaryInformation, id, value);
    // The buffer goes right after the call, so this relies on the set having copied the value.
    if (value != small) MemFreeCounted(value);
    return hr;
}

// The returned pointer belongs to this object and lasts until the same text is set again or the
// object is destroyed.
HRESULT SummaryInfo::GetText(int member, LPCWSTR* out) {
    if (!out) return E_POINTER;
    HRESULT hr = LoadMember(member);
    if (FAILED(hr)) return hr;
    SummaryText& t = texts_[member];
    if (!t.text) {
        *out = kEmptyWide;
        return S_OK;
    }
    if (!t.wide) {
        size_t length = std::strlen(t.text);
        t.wide = static_cast<WCHAR*>(MemAllocCounted((length + 1) * sizeof(WCHAR), nullptr));
        if (!t.wide) return E_OUTOFMEMORY;
        // The cast to BYTE prevents sign extension: 0xE9 becomes 0x00E9, not 0xFFE9. The loop
        // includes the terminator.
        for (size_t i = 0; i <= length; ++i) t.wide[i] = static_cast<BYTE>(t.text[i]);
    }
    *out = t.wide;
    return S_OK;
}

HRESULT SummaryInfo::SetText(int member, LPCWSTR text) {
    size_t length = 0;
    if (text)
        while (text[length]) ++length;
    char* ansi = static_cast<char*>(MemAllocCounted(length + 1, nullptr));
    if (!ansi) return E_OUTOFMEMORY;
    // Only the low byte of a character is kept, so U+0141 is stored as 0x41, "A". A null text is
    // stored as an empty one.
    for (size_t i = 0; i < length; ++i) ansi[i] = static_cast<char>(text[i] & 0xFF);
    ansi[length] = 0;
    HRESULT hr = StoreText(&texts_[member], ansi, length);
    if (SUCCEEDED(hr)) hr = WriteTextProperty(kMemberIds[member], ansi);
    MemFreeCounted(ansi);
    return hr;
}

STDMETHODIMP SummaryInfo::GetThumbnail(HGLOBAL* out) {
    if (!out) return E_POINTER;
    *out = 0;
    const BYTE* value = set_ ? set_->GetPropertyValue(FMTID_SummaryInformation, kSummaryThumbnail) : nullptr;
    if (!value) return E_FAIL;
    CMetafilePicture picture;
    if (!picture.LoadFromValue(value)) return E_FAIL;
    *out = picture.CopyOut();
    return *out ? S_OK : E_FAIL;
}

// This changes the set in memory; SaveSummary must follow for the storage to get the picture.
STDMETHODIMP SummaryInfo::SetThumbnail(HGLOBAL handle) {
    if (!set_) return E_UNEXPECTED;
    if (!handle) return set_->RemoveProperty(FMTID_SummaryInformation, kSummaryThumbnail);
    CMetafilePicture picture;
    if (!picture.CopyFrom(handle)) return E_FAIL;
    const BYTE* value = picture.Serialize();
    if (!value) return E_OUTOFMEMORY;
    return set_->SetPropertyValue(FMTID_SummaryInformation, kSummaryThumbnail, value);
}

// --- AssocDocument ------------------------------------------------------------

PLX_DEFINE_CLASS(AssocDocument, CVCOMObject, CLSID_AssocDocument, IID_IVDMAssociation, kClassKindGeneral, 0)
PLX_INTERFACE_MAP_BEGIN(AssocDocument)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVDMAssociation, IVDMAssociation)
PLX_INTERFACE(kLookupQuery | kEntryInterface, IID_IVDocInfoAccess, IVDocInfoAccess)
PLX_AGGREGATE_GROUP(CLSID_SummaryInfo, summaryInner_)
PLX_AGGREGATE(kLookupQuery | kEntryAggregate, IID_IVSummaryStorage)
PLX_AGGREGATE(kLookupQuery | kEntryAggregate, IID_IVSummaryProperties)
PLX_INTERFACE_MAP_END()

AssocDocument::~AssocDocument() {
    // The information stream object is owned outright, while the internal object is a counted
    // reference.
    delete docInfo_;
    if (internal_) internal_->Release();
}
