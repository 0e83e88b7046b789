// Property set streams: the typed properties of the summary information and
// of the program's own document information stream, read into memory,
// changed there and written back.
//
// Stream layout: a 28-byte header (u16 byte order 0xFFFE, u16 format 0, u32
// OS version, 16-byte class id, u32 section count), a 20-byte entry per
// section (format id, u32 offset from the stream start), then the sections:
// u32 size, u32 property count, {u32 id, u32 offset from the section start}
// per property, then the values, each a u32 type and its data.
#pragma once

#include <cstddef>

#include "platform/com/storage_interfaces.h"

// Value types this program reads and writes.
constexpr DWORD kPropTypeEmpty = 1;
constexpr DWORD kPropTypeI2 = 2;
constexpr DWORD kPropTypeI4 = 3;
constexpr DWORD kPropTypeText = 30;       // counted ANSI text, terminator included, padded to 4
constexpr DWORD kPropTypeBlob = 65;
constexpr DWORD kPropTypeClipboard = 71;  // clipboard-format value

#pragma pack(push, 1)
struct PropertySetHeader {
    WORD byteOrder;  // 0xFFFE
    WORD format;     // 0
    WORD osVersionLow;   // 4
    WORD osVersionHigh;  // 2
    GUID classId;
    DWORD sectionCount;
};
struct PropertySectionEntry {
    GUID formatId;
    DWORD offset;
};
struct PropertyIdOffset {
    DWORD id;
    DWORD offset;
};
#pragma pack(pop)
static_assert(sizeof(PropertySetHeader) == 28);
static_assert(offsetof(PropertySetHeader, sectionCount) == 24);
static_assert(sizeof(PropertySectionEntry) == 20);
static_assert(sizeof(PropertyIdOffset) == 8);

// Size of a value with its type word, read only within `room` bytes; 0 when
// the value does not fit.
DWORD PropertyValueSize(const BYTE* value, DWORD room);

class CPropertySet {
public:
    CPropertySet() = default;
    virtual ~CPropertySet();
    CPropertySet(const CPropertySet&) = delete;
    CPropertySet& operator=(const CPropertySet&) = delete;

    // Writes the whole set from the stream's start and sets the stream's size
    // to what was written.
    virtual HRESULT WritePropertySet(IStream* stream);
    // Empties the set: header 0xFFFE, 0, version 4.2, zero class id, no sections.
    virtual HRESULT InitNewPropertySet();
    // Reads the set from the stream's current position. A stream that is
    // short, or whose sections or properties do not fit where they lie, reads
    // as the empty set (S_OK); a stream failure is returned with the set empty.
    virtual HRESULT ReadPropertySet(IStream* stream);
    // The value (type word first) of the first section of the format id that
    // holds the id; null when none.
    virtual const BYTE* GetPropertyValue(REFGUID formatId, DWORD id);
    // Stores a value of type 30, 65 or 71 (E_NOTIMPL for others); the
    // property and its section are made when missing.
    virtual HRESULT SetPropertyValue(REFGUID formatId, DWORD id, const BYTE* value);
    // Takes the property out of the set (nothing when it is not there).
    HRESULT RemoveProperty(REFGUID formatId, DWORD id);
    virtual void FreePropertySet();

    bool IsDirty() const { return dirty_; }
    DWORD SectionCount() const { return header_ ? header_->sectionCount : 0; }
    // The section's bytes (its size is its first word), null outside the set.
    const BYTE* SectionBytes(DWORD section) const;

private:
    struct Section {
        BYTE* bytes;      // size, count, id/offset table, values
        DWORD allocated;
    };
    int FindSection(REFGUID formatId) const;
    HRESULT AddSection(REFGUID formatId, DWORD* index);
    HRESULT AddProperty(DWORD section, DWORD id, DWORD* entry);
    HRESULT ResizePropertyValue(DWORD section, DWORD entry, DWORD newSize);
    HRESULT GrowSectionBuffer(DWORD section, DWORD bytes);
    int FindProperty(DWORD section, DWORD id) const;
    HRESULT ReadChecked(IStream* stream);

    PropertySetHeader* header_ = nullptr;
    PropertySectionEntry* table_ = nullptr;
    Section* sections_ = nullptr;
    DWORD capacity_ = 0;
    bool dirty_ = false;
};
