// The compound-file layout: the in-memory tree of a compound file's elements,
// read from its bytes (every index, count and chain checked) and written back
// as a fresh version-3 image. Used by the storage and stream objects only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/storage_interfaces.h"

struct StgOpenElement;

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
    std::shared_ptr<std::vector<BYTE>> data;  // never null for a stream
    // The open object that has this element open, if any (not copied).
    StgOpenElement* opener = nullptr;
};
using StgNodePtr = std::shared_ptr<StgNode>;

// Storages nest at most this deep; deeper files are refused as damaged.
constexpr int kStgMaxDepth = 256;

// Reads a compound file from bytes. Not a compound file (short, or no
// signature): STG_E_FILEALREADYEXISTS; bad header fields: STG_E_INVALIDHEADER;
// bad chains, directory or sizes: STG_E_DOCFILECORRUPT.
HRESULT CfbParse(const BYTE* bytes, size_t length, StgNodePtr* root);
// Reads the whole of a byte array and parses it.
HRESULT CfbReadLockBytes(ILockBytes* lockBytes, StgNodePtr* root);
// Lays the tree out as a version-3 image (512-byte sectors).
HRESULT CfbBuildImage(const StgNode& root, std::vector<BYTE>* image);
// Writes an image over a byte array's whole contents.
HRESULT CfbWriteLockBytes(ILockBytes* lockBytes, const std::vector<BYTE>& image);

// A new, empty root storage.
StgNodePtr CfbNewRoot();
StgNodePtr CfbNewNode(const std::u16string& name, DWORD type);
// A copy of a subtree; stream data is shared until written.
StgNodePtr CfbCloneTree(const StgNode& node);
// Makes a stream's data private to this node before it is changed.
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
