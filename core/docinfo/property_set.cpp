#include "core/docinfo/property_set.h"

#include <cstring>
#include <vector>

#include "core/base/heap.h"
#include "core/base/small_helpers.h"

namespace {

constexpr DWORD kSectionSlack = 128;    // spare bytes every section buffer keeps
constexpr DWORD kNewSectionBytes = 136; // a new section: size 8, count 0 and the slack
constexpr DWORD kEntrySize = sizeof(PropertyIdOffset);
// Sections and values stay well below the 32-bit range.
constexpr DWORD kLargestSection = 0x7FFF0000u;


DWORD SectionSize(const BYTE* s) { return ReadU32(s); }
DWORD PropertyCount(const BYTE* s) { return ReadU32(s + 4); }
BYTE* EntryAt(BYTE* s, DWORD i) { return s + 8 + kEntrySize * i; }
const BYTE* EntryAt(const BYTE* s, DWORD i) { return s + 8 + kEntrySize * i; }

// The checks a section read from a stream must pass: its table and every
// value lie within its size, after the table.
bool SectionFits(const BYTE* s, DWORD size) {
    if (size < 8 || SectionSize(s) != size) return false;
    DWORD count = PropertyCount(s);
    if (count > (size - 8) / kEntrySize) return false;
    DWORD tableEnd = 8 + kEntrySize * count;
    for (DWORD i = 0; i < count; ++i) {
        DWORD offset = ReadU32(EntryAt(s, i) + 4);
        if (offset < tableEnd || offset > size) return false;
        if (PropertyValueSize(s + offset, size - offset) == 0) return false;
    }
    return true;
}

bool ReadAll(IStream* stream, void* buffer, ULONG count, HRESULT* hr) {
    ULONG got = 0;
    *hr = stream->Read(buffer, count, &got);
    return SUCCEEDED(*hr) && got == count;
}

}  // namespace

DWORD PropertyValueSize(const BYTE* value, DWORD room) {
    if (room < 4) return 0;
    DWORD type = ReadU32(value);
    DWORD size;
    switch (type) {
    case kPropTypeI2:
    case kPropTypeI4: size = 8; break;
    case kPropTypeText:
    case kPropTypeBlob:
    case kPropTypeClipboard: {
        if (room < 8) return 0;
        DWORD length = ReadU32(value + 4);
        if (length > room - 8) return 0;
        size = 8 + (type == kPropTypeText ? ((length + 3) & ~3u) : length);
        // The padding of the last text of a section may be missing.
        if (size > room) size = 8 + length;
        break;
    }
    default: size = 4; break;
    }
    return size <= room ? size : 0;
}

CPropertySet::~CPropertySet() { FreePropertySet(); }

void CPropertySet::FreePropertySet() {
    if (header_ && sections_) {
        for (DWORD i = 0; i < header_->sectionCount; ++i) MemFreeCounted(sections_[i].bytes);
    }
    MemFreeCounted(header_);
    MemFreeCounted(table_);
    MemFreeCounted(sections_);
    header_ = nullptr;
    table_ = nullptr;
    sections_ = nullptr;
    capacity_ = 0;
    dirty_ = false;
}

HRESULT CPropertySet::InitNewPropertySet() {
    FreePropertySet();
    header_ = static_cast<PropertySetHeader*>(MemAllocCounted(sizeof(PropertySetHeader), nullptr));
    table_ = static_cast<PropertySectionEntry*>(MemAllocCounted(sizeof(PropertySectionEntry), nullptr));
    sections_ = static_cast<Section*>(MemAllocCounted(sizeof(Section), nullptr));
    if (!header_ || !table_ || !sections_) {
        FreePropertySet();
        return E_OUTOFMEMORY;
    }
    *header_ = PropertySetHeader{0xFFFE, 0, 4, 2, GUID{}, 0};
    capacity_ = 1;
    return S_OK;
}

const BYTE* CPropertySet::SectionBytes(DWORD section) const {
    return header_ && section < header_->sectionCount ? sections_[section].bytes : nullptr;
}

HRESULT CPropertySet::ReadChecked(IStream* stream) {
    STATSTG stat{};
    HRESULT hr = stream->Stat(&stat, STATFLAG_NONAME);
    if (FAILED(hr)) return hr;
    ULONGLONG length = stat.cbSize.QuadPart;
    LARGE_INTEGER zero{};
    ULARGE_INTEGER start{};
    hr = stream->Seek(zero, STREAM_SEEK_CUR, &start);
    if (FAILED(hr)) return hr;
    if (start.QuadPart > length) return S_FALSE;
    length -= start.QuadPart;

    PropertySetHeader head{};
    if (length < sizeof head) return S_FALSE;
    if (!ReadAll(stream, &head, sizeof head, &hr)) return FAILED(hr) ? hr : S_FALSE;
    DWORD count = head.sectionCount;
    if (count > (length - sizeof head) / sizeof(PropertySectionEntry)) return S_FALSE;

    // Sections lie anywhere in the stream: read it whole, within its length.
    if (length > kLargestSection) return S_FALSE;
    std::vector<BYTE> bytes;
    bytes.resize(static_cast<size_t>(length));
    std::memcpy(bytes.data(), &head, sizeof head);
    if (!ReadAll(stream, bytes.data() + sizeof head, static_cast<ULONG>(length - sizeof head), &hr))
        return FAILED(hr) ? hr : S_FALSE;

    FreePropertySet();
    DWORD capacity = count ? count : 1;
    header_ = static_cast<PropertySetHeader*>(MemAllocCounted(sizeof head, nullptr));
    table_ = static_cast<PropertySectionEntry*>(MemAllocCounted(sizeof(PropertySectionEntry) * capacity, nullptr));
    sections_ = static_cast<Section*>(MemAllocCounted(sizeof(Section) * capacity, nullptr));
    if (!header_ || !table_ || !sections_) return E_OUTOFMEMORY;
    *header_ = head;
    header_->sectionCount = 0;
    capacity_ = capacity;
    std::memcpy(table_, bytes.data() + sizeof head, sizeof(PropertySectionEntry) * count);
    for (DWORD i = 0; i < count; ++i) {
        DWORD offset = table_[i].offset;
        if (offset > length || length - offset < 8) return S_FALSE;
        DWORD size = ReadU32(bytes.data() + offset);
        if (size < 8 || size > length - offset) return S_FALSE;
        if (!SectionFits(bytes.data() + offset, size)) return S_FALSE;
        BYTE* s = static_cast<BYTE*>(MemAllocCounted(size + kSectionSlack, nullptr));
        if (!s) return E_OUTOFMEMORY;
        std::memcpy(s, bytes.data() + offset, size);
        sections_[i] = Section{s, size + kSectionSlack};
        header_->sectionCount = i + 1;
    }
    return S_OK;
}

HRESULT CPropertySet::ReadPropertySet(IStream* stream) {
    FreePropertySet();
    if (!stream) return E_INVALIDARG;
    HRESULT hr = ReadChecked(stream);
    if (hr == S_OK) {
        dirty_ = false;
        return S_OK;
    }
    // A set that does not fit, or a failed read, leaves the empty set.
    HRESULT empty = InitNewPropertySet();
    return hr == S_FALSE ? empty : hr;
}

HRESULT CPropertySet::WritePropertySet(IStream* stream) {
    if (!stream) return E_INVALIDARG;
    if (!header_) return E_UNEXPECTED;
    LARGE_INTEGER zero{};
    HRESULT hr = stream->Seek(zero, STREAM_SEEK_SET, nullptr);
    if (FAILED(hr)) return hr;
    DWORD count = header_->sectionCount;
    DWORD offset = sizeof(PropertySetHeader) + sizeof(PropertySectionEntry) * count;
    for (DWORD i = 0; i < count; ++i) {
        table_[i].offset = offset;
        offset += SectionSize(sections_[i].bytes);
    }
    ULONG written = 0;
    hr = stream->Write(header_, sizeof(PropertySetHeader), &written);
    if (SUCCEEDED(hr) && written != sizeof(PropertySetHeader)) hr = STG_E_MEDIUMFULL;
    if (SUCCEEDED(hr) && count) {
        ULONG want = sizeof(PropertySectionEntry) * count;
        hr = stream->Write(table_, want, &written);
        if (SUCCEEDED(hr) && written != want) hr = STG_E_MEDIUMFULL;
    }
    for (DWORD i = 0; SUCCEEDED(hr) && i < count; ++i) {
        ULONG want = SectionSize(sections_[i].bytes);
        hr = stream->Write(sections_[i].bytes, want, &written);
        if (SUCCEEDED(hr) && written != want) hr = STG_E_MEDIUMFULL;
    }
    if (FAILED(hr)) return hr;
    // Nothing of a longer earlier set stays readable behind the new one.
    ULARGE_INTEGER size{};
    size.QuadPart = offset;
    hr = stream->SetSize(size);
    if (FAILED(hr)) return hr;
    dirty_ = false;
    return S_OK;
}

int CPropertySet::FindSection(REFGUID formatId) const {
    if (!header_) return -1;
    for (DWORD i = 0; i < header_->sectionCount; ++i)
        if (table_[i].formatId == formatId) return static_cast<int>(i);
    return -1;
}

int CPropertySet::FindProperty(DWORD section, DWORD id) const {
    const BYTE* s = sections_[section].bytes;
    for (DWORD i = 0; i < PropertyCount(s); ++i)
        if (ReadU32(EntryAt(s, i)) == id) return static_cast<int>(i);
    return -1;
}

const BYTE* CPropertySet::GetPropertyValue(REFGUID formatId, DWORD id) {
    if (!header_) return nullptr;
    for (DWORD i = 0; i < header_->sectionCount; ++i) {
        if (!(table_[i].formatId == formatId)) continue;
        int e = FindProperty(i, id);
        if (e < 0) continue;
        const BYTE* s = sections_[i].bytes;
        return s + ReadU32(EntryAt(s, static_cast<DWORD>(e)) + 4);
    }
    return nullptr;
}

HRESULT CPropertySet::GrowSectionBuffer(DWORD section, DWORD bytes) {
    Section& s = sections_[section];
    DWORD size = SectionSize(s.bytes);
    if (bytes > kLargestSection - size) return E_OUTOFMEMORY;
    if (size + bytes <= s.allocated) return S_OK;
    DWORD want = size + bytes + kSectionSlack;
    BYTE* grown = static_cast<BYTE*>(MemReallocCounted(s.bytes, want));
    if (!grown) return E_OUTOFMEMORY;
    s.bytes = grown;
    s.allocated = want;
    return S_OK;
}

HRESULT CPropertySet::AddSection(REFGUID formatId, DWORD* index) {
    if (!header_) {
        HRESULT hr = InitNewPropertySet();
        if (FAILED(hr)) return hr;
    }
    DWORD count = header_->sectionCount;
    if (count == capacity_) {
        DWORD capacity = capacity_ + 1;
        auto* table = static_cast<PropertySectionEntry*>(
            MemReallocCounted(table_, sizeof(PropertySectionEntry) * capacity));
        if (!table) return E_OUTOFMEMORY;
        table_ = table;
        auto* sections = static_cast<Section*>(MemReallocCounted(sections_, sizeof(Section) * capacity));
        if (!sections) return E_OUTOFMEMORY;
        sections_ = sections;
        capacity_ = capacity;
    }
    BYTE* s = static_cast<BYTE*>(MemAllocCounted(kNewSectionBytes, nullptr));
    if (!s) return E_OUTOFMEMORY;
    WriteU32(s, 8);
    WriteU32(s + 4, 0);
    sections_[count] = Section{s, kNewSectionBytes};
    table_[count] = PropertySectionEntry{formatId, 0};
    header_->sectionCount = count + 1;
    *index = count;
    return S_OK;
}

HRESULT CPropertySet::AddProperty(DWORD section, DWORD id, DWORD* entry) {
    HRESULT hr = GrowSectionBuffer(section, kEntrySize + 4);
    if (FAILED(hr)) return hr;
    BYTE* s = sections_[section].bytes;
    DWORD size = SectionSize(s);
    DWORD count = PropertyCount(s);
    DWORD tableEnd = 8 + kEntrySize * count;
    // The values move behind the longer table.
    std::memmove(s + tableEnd + kEntrySize, s + tableEnd, size - tableEnd);
    for (DWORD i = 0; i < count; ++i) WriteU32(EntryAt(s, i) + 4, ReadU32(EntryAt(s, i) + 4) + kEntrySize);
    WriteU32(EntryAt(s, count), id);
    WriteU32(EntryAt(s, count) + 4, size + kEntrySize);
    WriteU32(s + size + kEntrySize, kPropTypeEmpty);
    WriteU32(s, size + kEntrySize + 4);
    WriteU32(s + 4, count + 1);
    *entry = count;
    return S_OK;
}

HRESULT CPropertySet::ResizePropertyValue(DWORD section, DWORD entry, DWORD newSize) {
    BYTE* s = sections_[section].bytes;
    DWORD size = SectionSize(s);
    DWORD offset = ReadU32(EntryAt(s, entry) + 4);
    DWORD oldSize = PropertyValueSize(s + offset, size - offset);
    if (newSize > oldSize) {
        HRESULT hr = GrowSectionBuffer(section, newSize - oldSize);
        if (FAILED(hr)) return hr;
        s = sections_[section].bytes;
    }
    DWORD tail = offset + oldSize;
    std::memmove(s + offset + newSize, s + tail, size - tail);
    for (DWORD i = 0; i < PropertyCount(s); ++i) {
        DWORD o = ReadU32(EntryAt(s, i) + 4);
        if (i == entry || o <= offset) continue;
        // Values behind move along; one overlapping the old value keeps its start.
        WriteU32(EntryAt(s, i) + 4, o >= tail ? o - oldSize + newSize : offset);
    }
    WriteU32(s, size - oldSize + newSize);
    return S_OK;
}

HRESULT CPropertySet::SetPropertyValue(REFGUID formatId, DWORD id, const BYTE* value) {
    if (!value) return E_INVALIDARG;
    DWORD type = ReadU32(value);
    if (type != kPropTypeText && type != kPropTypeBlob && type != kPropTypeClipboard) return E_NOTIMPL;
    DWORD length = ReadU32(value + 4);
    if (length > kLargestSection - 16) return E_OUTOFMEMORY;
    DWORD room = type == kPropTypeText ? ((length + 3) & ~3u) : length;

    int sectionIndex = -1;
    int entryIndex = -1;
    if (header_) {
        for (DWORD i = 0; i < header_->sectionCount && entryIndex < 0; ++i) {
            if (!(table_[i].formatId == formatId)) continue;
            if (sectionIndex < 0) sectionIndex = static_cast<int>(i);
            int e = FindProperty(i, id);
            if (e >= 0) {
                sectionIndex = static_cast<int>(i);
                entryIndex = e;
            }
        }
    }
    HRESULT hr = S_OK;
    DWORD section = static_cast<DWORD>(sectionIndex);
    if (sectionIndex < 0) {
        hr = AddSection(formatId, &section);
        if (FAILED(hr)) return hr;
    }
    DWORD entry = static_cast<DWORD>(entryIndex);
    if (entryIndex < 0) {
        hr = AddProperty(section, id, &entry);
        if (FAILED(hr)) return hr;
    }
    hr = ResizePropertyValue(section, entry, 8 + room);
    if (FAILED(hr)) return hr;
    BYTE* s = sections_[section].bytes;
    BYTE* v = s + ReadU32(EntryAt(s, entry) + 4);
    WriteU32(v, type);
    WriteU32(v + 4, length);
    std::memcpy(v + 8, value + 8, length);
    std::memset(v + 8 + length, 0, room - length);
    dirty_ = true;
    return S_OK;
}

HRESULT CPropertySet::RemoveProperty(REFGUID formatId, DWORD id) {
    if (!header_) return S_OK;
    for (DWORD i = 0; i < header_->sectionCount; ++i) {
        if (!(table_[i].formatId == formatId)) continue;
        int e = FindProperty(i, id);
        if (e < 0) continue;
        DWORD entry = static_cast<DWORD>(e);
        ResizePropertyValue(i, entry, 0);
        BYTE* s = sections_[i].bytes;
        DWORD size = SectionSize(s);
        DWORD count = PropertyCount(s);
        BYTE* at = EntryAt(s, entry);
        std::memmove(at, at + kEntrySize, size - static_cast<DWORD>(at + kEntrySize - s));
        for (DWORD k = 0; k + 1 < count; ++k) WriteU32(EntryAt(s, k) + 4, ReadU32(EntryAt(s, k) + 4) - kEntrySize);
        WriteU32(s, size - kEntrySize);
        WriteU32(s + 4, count - 1);
        dirty_ = true;
        return S_OK;
    }
    return S_OK;
}
