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

#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/com/compound_file.h"
#include "platform/com/storage.h"
#include "platform/com/unknown_impl.h"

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

class StorageObject final : public UnknownImpl<IStorage, IID_IStorage>, public StgOpenElement {
public:
    // A root over a byte array (AddRef'd here). file is the same object when
    // the root opened the file itself. source: where streams of the tree not
    // read yet lie (null when there are none).
    static StorageObject* NewRoot(ILockBytes* lockBytes, FileLockBytes* file, StgNodePtr tree,
                                  CfbSourcePtr source, DWORD mode, std::u16string displayName);
    // Writes the tree as the root's bytes (used right after creating).
    HRESULT WriteRoot(bool sync);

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
    ~StorageObject() override;
    StorageObject* Domain();
    HRESULT CheckChildMode(DWORD mode, bool isStream) const;
    // The checks of creating (type STGTY_STREAM or STGTY_STORAGE) and the new
    // element, in place of one of that name with STGM_CREATE.
    HRESULT NewChild(LPCOLESTR name, DWORD mode, DWORD type, StgNodePtr* out);
    // The checks of opening and the element to open.
    HRESULT FindChildToOpen(LPCOLESTR name, DWORD mode, DWORD type, StgNodePtr* out) const;
    HRESULT OpenChildStorage(const StgNodePtr& node, DWORD mode, IStorage** out);
    void RevertChildren();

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
    CfbSourcePtr source_;
    std::u16string displayName_;
};

// A stream element: the state its clones share, and the objects with a seek
// pointer each.
IStream* StgNewElementStream(StorageObject* parent, const StgNodePtr& node, DWORD mode);

// A copy of a text in the task allocator; null on failure.
LPOLESTR StgAllocName(const std::u16string& name);
// The start of every Stat: STG_E_INVALIDFLAG for unknown flags, *out
// cleared, the type set and, unless STATFLAG_NONAME, a copy of the name
// (none for an empty one; STG_E_INSUFFICIENTMEMORY when it cannot be had).
HRESULT StgBeginStat(STATSTG* out, DWORD flags, DWORD type, const std::u16string& name = {});
// A system time as a FILETIME (100 ns units since 1601).
FILETIME StgFileTime(const timespec& ts);
FILETIME StgNow();

// Streams stay below 2 GB so every size fits the format's 32-bit field.
constexpr uint64_t kStgMaxStreamSize = 0x7FFFFFFF;
