// The storage and stream objects over a compound file's in-memory tree, and
// the helpers they share. Used inside platform/com only.
//
// A storage object edits one node of the tree. A direct storage edits the
// node in its parent's tree; a transacted one edits a copy and on Commit puts
// the copy in place of the parent's node (the root: writes the file). Changes
// are counted on the nearest transacted storage or the root (the "domain"); a
// direct root writes its bytes when an element is committed and when the
// root is released. Every open element keeps its parent alive, so the root
// goes last.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/com/compound_file.h"
#include "platform/com/storage.h"

class FileLockBytes;

// An open element that its parent can invalidate (Revert, DestroyElement).
struct StgOpenElement {
    virtual void MarkReverted() = 0;

protected:
    ~StgOpenElement() = default;
};

// Mode checks shared by roots and elements.
bool StgModeReads(DWORD mode);
bool StgModeWrites(DWORD mode);
DWORD StgShareOf(DWORD mode);
// STG_E_INVALIDFLAG for unknown or contradictory bits, STG_E_INVALIDFUNCTION
// for modes this layer does not offer (convert, simple, priority, SWMR).
HRESULT StgCheckMode(DWORD mode);

class StorageObject final : public IStorage, public StgOpenElement {
public:
    // A root over a byte array (AddRef'd here). file is the same object when
    // the root opened the file itself.
    static StorageObject* NewRoot(ILockBytes* lockBytes, FileLockBytes* file, StgNodePtr tree, DWORD mode,
                                  std::u16string displayName);
    // Writes the tree as the root's bytes (used right after creating).
    HRESULT WriteRoot(bool sync);

    // IUnknown
    STDMETHOD(QueryInterface)(REFIID riid, void** ppv) override;
    STDMETHOD_(ULONG, AddRef)() override;
    STDMETHOD_(ULONG, Release)() override;
    // IStorage
    STDMETHOD(CreateStream)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStream** out) override;
    STDMETHOD(OpenStream)(LPCOLESTR name, void* reserved1, DWORD mode, DWORD reserved2, IStream** out) override;
    STDMETHOD(CreateStorage)(LPCOLESTR name, DWORD mode, DWORD reserved1, DWORD reserved2, IStorage** out) override;
    STDMETHOD(OpenStorage)(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD reserved,
                           IStorage** out) override;
    STDMETHOD(CopyTo)(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* dest) override;
    STDMETHOD(MoveElementTo)(LPCOLESTR name, IStorage* dest, LPCOLESTR newName, DWORD flags) override;
    STDMETHOD(Commit)(DWORD flags) override;
    STDMETHOD(Revert)() override;
    STDMETHOD(EnumElements)(DWORD reserved1, void* reserved2, DWORD reserved3, IEnumSTATSTG** out) override;
    STDMETHOD(DestroyElement)(LPCOLESTR name) override;
    STDMETHOD(RenameElement)(LPCOLESTR oldName, LPCOLESTR newName) override;
    STDMETHOD(SetElementTimes)(LPCOLESTR name, const FILETIME* ctime, const FILETIME* atime,
                               const FILETIME* mtime) override;
    STDMETHOD(SetClass)(REFCLSID clsid) override;
    STDMETHOD(SetStateBits)(DWORD bits, DWORD mask) override;
    STDMETHOD(Stat)(STATSTG* out, DWORD flags) override;

    void MarkReverted() override;

    // For the streams opened here.
    bool Reverted() const { return reverted_; }
    DWORD Mode() const { return mode_; }
    void Touch();  // something under this storage changed
    HRESULT FlushIfDirect(bool sync);
    void AdoptChild(StgOpenElement* child) { openChildren_.push_back(child); }
    void ForgetChild(StgOpenElement* child);

private:
    StorageObject() = default;
    ~StorageObject();
    StorageObject* Domain();
    HRESULT CheckChildMode(DWORD mode, bool isStream) const;
    HRESULT OpenChildStorage(const StgNodePtr& node, DWORD mode, IStorage** out);
    void RevertChildren();

    ULONG refs_ = 1;
    StorageObject* parent_ = nullptr;  // AddRef'd; null for the root
    StgNodePtr node_;                  // the node edited
    StgNodePtr base_;                  // transacted: the committed version
    DWORD mode_ = 0;
    bool transacted_ = false;
    bool reverted_ = false;
    bool dirty_ = false;  // on a domain: changes not committed or written
    int depth_ = 0;
    std::vector<StgOpenElement*> openChildren_;
    // Root only.
    ILockBytes* lockBytes_ = nullptr;
    FileLockBytes* file_ = nullptr;
    std::u16string displayName_;
};

// A stream element: the state its clones share, and the objects with a seek
// pointer each.
IStream* StgNewElementStream(StorageObject* parent, const StgNodePtr& node, DWORD mode);

// Copies cb bytes (or up to the end) from src's seek pointer to dest's.
HRESULT StgCopyStreamBytes(IStream* src, IStream* dest, ULARGE_INTEGER cb, ULARGE_INTEGER* pcbRead,
                           ULARGE_INTEGER* pcbWritten);
// A copy of a text in the task allocator; null on failure.
LPOLESTR StgAllocName(const std::u16string& name);
FILETIME StgNow();

// Streams stay below 2 GB so every size fits the format's 32-bit field.
constexpr uint64_t kStgMaxStreamSize = 0x7FFFFFFF;
