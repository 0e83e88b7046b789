// The compound-file layout: the in-memory tree of a compound file's elements,
// read from its bytes (every index, count and chain checked) and written back
// as a fresh version-3 image. Used by the storage and stream objects only.
//
// Opening reads the header, the allocation tables and the directory, and
// checks every chain there and then; a stream's bytes are read from the byte
// array only when the stream is first opened or copied.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/storage_interfaces.h"

struct StgOpenElement;
struct CfbLazyBytes;

// The byte array a tree was read from, while streams of it are still to be
// read. Detach reads every such stream still wanted and lets the array go;
// it must come before the array is written and when its root is released.
class CfbSource {
public:
    CfbSource(ILockBytes* lockBytes, uint64_t length);  // AddRef'd here
    CfbSource(const BYTE* bytes, size_t length);        // must outlive the source's use
    ~CfbSource();
    CfbSource(const CfbSource&) = delete;
    CfbSource& operator=(const CfbSource&) = delete;

    uint64_t Length() const { return length_; }
    // Reads count bytes at offset; what lies past the end reads as zeros.
    HRESULT Read(uint64_t offset, BYTE* out, size_t count) const;
    void Adopt(const std::shared_ptr<CfbLazyBytes>& pending) { pending_.push_back(pending); }
    HRESULT Detach();

private:
    ILockBytes* lockBytes_ = nullptr;
    const BYTE* bytes_ = nullptr;
    uint64_t length_ = 0;
    bool detached_ = false;
    std::vector<std::weak_ptr<CfbLazyBytes>> pending_;
};
using CfbSourcePtr = std::shared_ptr<CfbSource>;

// A stream's bytes still in the byte array: where they lie (checked when the
// file was opened), read once and then shared by every copy of the node.
struct CfbLazyBytes {
    struct Run {
        uint64_t offset;
        uint64_t length;
    };
    CfbSourcePtr source;  // null once read
    uint64_t size = 0;
    std::vector<Run> runs;
    std::shared_ptr<std::vector<BYTE>> bytes;  // once read
    HRESULT Load();
};

// One element: a storage (with children) or a stream (with data). Stream data
// is shared between copies of a tree and copied on the first write, so a
// transacted copy costs little until it changes.
struct StgNode {
    std::u16string name;
    DWORD type = STGTY_STORAGE;  // STGTY_STORAGE or STGTY_STREAM; the root is a storage
    CLSID clsid{};
    DWORD stateBits = 0;
    FILETIME ctime{};
    FILETIME mtime{};
    std::vector<std::shared_ptr<StgNode>> children;
    // A stream's bytes: data, or lazy while they are still in the file.
    std::shared_ptr<std::vector<BYTE>> data;
    std::shared_ptr<CfbLazyBytes> lazy;
    // The open object that has this element open, if any (not copied).
    StgOpenElement* opener = nullptr;
};
using StgNodePtr = std::shared_ptr<StgNode>;

// Storages nest at most this deep; deeper files are refused as damaged.
constexpr int kStgMaxDepth = 256;

// Reads a compound file from bytes, streams and all. Not a compound file
// (short, or no signature): STG_E_FILEALREADYEXISTS; bad header fields:
// STG_E_INVALIDHEADER; bad chains, directory or sizes: STG_E_DOCFILECORRUPT.
HRESULT CfbParse(const BYTE* bytes, size_t length, StgNodePtr* root);
// Reads a byte array's directory, with the same checks; its streams are read
// from the source (which the caller keeps and detaches) when first wanted.
HRESULT CfbOpenLockBytes(ILockBytes* lockBytes, StgNodePtr* root, CfbSourcePtr* source);
// Lays the tree out as a version-3 image (512-byte sectors); reads what
// streams are still in their file.
HRESULT CfbBuildImage(const StgNode& root, std::vector<BYTE>* image);
// Writes an image over a byte array's whole contents.
HRESULT CfbWriteLockBytes(ILockBytes* lockBytes, const std::vector<BYTE>& image);

// A new, empty root storage.
StgNodePtr CfbNewRoot();
StgNodePtr CfbNewNode(const std::u16string& name, DWORD type);
// A copy of a subtree; stream data is shared until written.
StgNodePtr CfbCloneTree(const StgNode& node);
// A stream's size, read or not.
uint64_t CfbStreamSize(const StgNode& node);
// A stream's bytes, read from the file if they were not yet.
HRESULT CfbStreamBytes(const StgNode& node, std::shared_ptr<std::vector<BYTE>>* out);
// Makes the node's data its bytes (read if need be): before a stream is opened.
HRESULT CfbLoadStream(StgNode& node);
// Makes a stream's data (read by CfbLoadStream) private to this node before
// it is changed.
std::vector<BYTE>& CfbWritableData(StgNode& node);

// Names: the format's order (shorter first, then by upper-cased characters)
// and the equality of names without case.
int CfbCompareNames(const std::u16string& a, const std::u16string& b);
bool CfbNamesEqual(const std::u16string& a, const std::u16string& b);
// STG_E_INVALIDNAME for an empty name or one longer than 31 characters, and
// for a new name (creating) with '/', '\\', ':' or '!'; names read from a
// file may have those. STG_E_INVALIDPOINTER for null.
HRESULT CfbCheckName(LPCOLESTR name, bool creating, std::u16string* out);
// The child of a storage with this name, or null.
StgNodePtr CfbFindChild(const StgNode& storage, const std::u16string& name);
