// The stream side of the objects that own children: little-endian fields,
// the bytes a stream has left, the nesting guard, and saving and loading one
// child through its IPersistStream.
//
// Streams come from files, documents and clients: a short read, an id of
// 65,536 or more or nesting past 32 blocks gives STG_E_DOCFILECORRUPT, never
// a read past the stream. Streams need not seek.
#pragma once

#include "core/component/child_object.h"
#include "platform/com/persist.h"
#include "platform/com/storage_interfaces.h"

constexpr DWORD kMaxStoredChildId = 0xFFFF;
constexpr int kMaxBlockNesting = 32;

// Exactly size bytes, or the stream's error; fewer bytes: STG_E_DOCFILECORRUPT.
HRESULT ReadStreamBytes(IStream* stream, void* data, ULONG size);
// All size bytes, or the stream's error; fewer: STG_E_MEDIUMFULL.
HRESULT WriteStreamBytes(IStream* stream, const void* data, ULONG size);
HRESULT ReadStreamU16(IStream* stream, WORD* value);
HRESULT WriteStreamU16(IStream* stream, WORD value);
HRESULT ReadStreamU32(IStream* stream, DWORD* value);
HRESULT WriteStreamU32(IStream* stream, DWORD value);
// A class identifier in its 16-byte stored layout.
HRESULT ReadStreamClsid(IStream* stream, CLSID* value);
HRESULT WriteStreamClsid(IStream* stream, REFCLSID value);
// The bytes between the stream's position and its end, for a stream that
// seeks; the stream's error otherwise.
HRESULT StreamRemainingBytes(IStream* stream, ULONGLONG* left);

// One level of block nesting while it lives; Entered() is false past the limit.
class BlockNestingGuard {
public:
    BlockNestingGuard() { ++depth_; }
    ~BlockNestingGuard() { --depth_; }
    BlockNestingGuard(const BlockNestingGuard&) = delete;
    BlockNestingGuard& operator=(const BlockNestingGuard&) = delete;
    bool Entered() const { return depth_ <= kMaxBlockNesting; }

private:
    static int depth_;
};

// The head of a block: E_POINTER without stream, STG_E_DOCFILECORRUPT past
// the nesting limit, else the block's count.
HRESULT ReadBlockCount(IStream* stream, const BlockNestingGuard& level, DWORD* count);

// The child link of a framework object (its framework table, lookup kind 6),
// holding one internal reference; E_INVALIDARG for an object without one.
HRESULT ChildLinkOf(IUnknown* object, IVChildLink** out);
// The class identifier a child is stored under (its IPersistStream's).
HRESULT StoredClassOf(IVChildLink* child, CLSID* out);
// Saves the child's own record (not its class).
HRESULT SaveChildRecord(IStream* stream, IVChildLink* child, BOOL clearDirty);
// Creates an object of the class through the class directory, loads it from
// the stream and gives its child link (one internal reference). On failure
// the object is released.
HRESULT LoadChildRecord(IStream* stream, REFCLSID clsid, IVChildLink** out);
