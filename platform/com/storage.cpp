// Storage objects: elements of a compound file that hold other elements, with
// their direct and transacted modes, and the enumerator of their elements.
#include <algorithm>
#include <cstring>
#include <ctime>
#include <new>

#include "platform/com/lockbytes_file.h"
#include "platform/com/storage_objects.h"
#include "platform/com/task_memory.h"

// ---------------------------------------------------------------- helpers

bool StgModeReads(DWORD mode) { return (mode & 3) != STGM_WRITE; }
// STGM_READ is 0, so access is a two-bit number and not a set of flags: testing mode & STGM_READ
// would never be true. Both helpers compare the whole field, and STGM_READWRITE satisfies both.
bool StgModeWrites(DWORD mode) { return (mode & 3) == STGM_WRITE || (mode & 3) == STGM_READWRITE; }
DWORD StgShareOf(DWORD mode) { return mode & 0x70; }

// Checks what roots and elements have in common; CheckChildMode and CheckRootMode add their own
// rules on top. Bits outside the known set, or contradictory ones, give STG_E_INVALIDFLAG, while
// known modes that are not supported give STG_E_INVALIDFUNCTION. STGM_DELETEONRELEASE passes here,
// so each caller has to decide about it.
HRESULT StgCheckMode(DWORD mode) {
    constexpr DWORD kKnown = 3 | 0x70 | STGM_TRANSACTED | STGM_SIMPLE | STGM_PRIORITY | STGM_DELETEONRELEASE |
                             STGM_NOSCRATCH | STGM_CREATE | STGM_CONVERT | STGM_NOSNAPSHOT | STGM_DIRECT_SWMR;
    if (mode & ~kKnown) return STG_E_INVALIDFLAG;
    if ((mode & 3) == 3) return STG_E_INVALIDFLAG;
    // The share field is also a number: 0x10 to 0x40 are the defined modes and 0 means none was
    // given. 0x50, 0x60 and 0x70 fit the mask but name no mode. A share of 0 passes here and is
    // left to the stricter checks of the callers.
    if (StgShareOf(mode) > STGM_SHARE_DENY_NONE) return STG_E_INVALIDFLAG;
    if ((mode & STGM_CREATE) && (mode & STGM_CONVERT)) return STG_E_INVALIDFLAG;
    if (mode & (STGM_CONVERT | STGM_SIMPLE | STGM_PRIORITY | STGM_DIRECT_SWMR)) return STG_E_INVALIDFUNCTION;
    return S_OK;
}

// Returns a null-terminated copy in task memory, which the receiver frees with CoTaskMemFree; null
// when the allocation fails. An empty name gives a block holding just the terminator.
LPOLESTR StgAllocName(const std::u16string& name) {
    auto* out = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
    if (!out) return nullptr;
    std::memcpy(out, name.data(), name.size() * sizeof(OLECHAR));
    out[name.size()] = 0;
    return out;
}

// Starts a STATSTG: clears it, then fills in the name and type, leaving the caller to add the
// rest. Bad flags are refused before out is touched. pwcsName stays null for STATFLAG_NONAME and
// also for an empty name, so a reader must allow for null even when it asked for the name.
HRESULT StgBeginStat(STATSTG* out, DWORD flags, DWORD type, const std::u16string& name) {
    if (flags & ~(STATFLAG_NONAME | STATFLAG_NOOPEN)) return STG_E_INVALIDFLAG;
    std::memset(out, 0, sizeof *out);
    if (!(flags & STATFLAG_NONAME) && !name.empty()) {
        out->pwcsName = StgAllocName(name);
        if (!out->pwcsName) return STG_E_INSUFFICIENTMEMORY;
    }
    out->type = type;
    return S_OK;
}

// FILETIME counts 100 ns steps from the start of 1601 and timespec counts from 1970, hence the
// seconds added before scaling. Second 0 of 1970 becomes 116444736000000000, which is then split
// into low and high halves. Times between 1601 and 1970 also come out right, since the unsigned
// sum wraps back into range.
FILETIME StgFileTime(const timespec& ts) {
    uint64_t t = (static_cast<uint64_t>(ts.tv_sec) + 11644473600ull) * 10000000ull +
                 static_cast<uint64_t>(ts.tv_nsec) / 100;
    return FILETIME{static_cast<DWORD>(t), static_cast<DWORD>(t >> 32)};
}

FILETIME StgNow() {
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return StgFileTime(ts);
}

namespace {

// Write takes a 32-bit count, so the data goes out in pieces of at most 1 GiB: 2.5 GiB takes
// pieces of 1, 1 and 0.5 GiB. A short write is continued from where it stopped.
HRESULT WriteAllToStream(IStream* stream, const std::vector<BYTE>& data) {
    size_t done = 0;
    while (done < data.size()) {
        ULONG want = static_cast<ULONG>(std::min<size_t>(data.size() - done, 1u << 30));
        ULONG wrote = 0;
        HRESULT hr = stream->Write(data.data() + done, want, &wrote);
        if (FAILED(hr)) return hr;
        // A write that succeeds without taking a byte would otherwise keep this loop running
        // forever.
        if (wrote == 0) return STG_E_MEDIUMFULL;
        done += wrote;
    }
    return S_OK;
}

// The exclusion list is an array of name pointers ended by a null pointer. Names are compared with
// CfbNamesEqual, the comparison MoveElementTo uses as well.
bool NameExcluded(SNB exclude, const std::u16string& name) {
    if (!exclude) return false;
    for (OLECHAR** p = exclude; *p; ++p)
        if (CfbNamesEqual(std::u16string(*p), name)) return true;
    return false;
}

// Copies one stream under the given name, replacing an element of that name through STGM_CREATE.
// The share mode must be exclusive because CheckChildMode accepts no other for an element. The
// destination is created before the source bytes are fetched, so a failure later on leaves a new,
// incomplete stream there.
HRESULT CopyStreamNode(const StgNode& src, IStorage* dest, const std::u16string& name) {
    IStream* out = nullptr;
    HRESULT hr = dest->CreateStream(name.c_str(), STGM_CREATE | STGM_WRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &out);
    if (FAILED(hr)) return hr;
    std::shared_ptr<std::vector<BYTE>> bytes;
    hr = CfbStreamBytes(src, &bytes);
    if (SUCCEEDED(hr)) hr = WriteAllToStream(out, *bytes);
    out->Release();
    return hr;
}

HRESULT CopyChildren(const StgNode& src, IStorage* dest, bool noStreams, bool noStorages, SNB exclude);

// Fills dest (an open storage) with src's contents and class.
HRESULT FillStorage(const StgNode& src, IStorage* dest) {
    // Nested levels are copied whole: the filters given to CopyTo apply to the top level and are
    // not passed down here.
    HRESULT hr = CopyChildren(src, dest, false, false, nullptr);
    if (SUCCEEDED(hr)) hr = dest->SetClass(src.clsid);
    if (SUCCEEDED(hr)) hr = dest->SetStateBits(src.stateBits, 0xFFFFFFFF);
    // When dest belongs to a direct root this commit reaches the underlying bytes; inside a
    // transacted storage it just leaves the change with that storage.
    if (SUCCEEDED(hr)) hr = dest->Commit(STGC_DEFAULT);
    return hr;
}

// Copies the children one by one and stops at the first failure, leaving what was already copied
// at the destination. It recurses through FillStorage for storages. src must not change during the
// walk, which is why callers pass a cloned tree.
HRESULT CopyChildren(const StgNode& src, IStorage* dest, bool noStreams, bool noStorages, SNB exclude) {
    for (const auto& child : src.children) {
        if (NameExcluded(exclude, child->name)) continue;
        HRESULT hr;
        if (child->type == STGTY_STREAM) {
            if (noStreams) continue;
            hr = CopyStreamNode(*child, dest, child->name);
        } else {
            if (noStorages) continue;
            // Storages that exist at the destination are merged into.
            IStorage* sub = nullptr;
            hr = dest->OpenStorage(child->name.c_str(), nullptr, STGM_READWRITE | STGM_SHARE_EXCLUSIVE, nullptr, 0,
                                   &sub);
            // Opening fails when there is no such storage, and also when the name belongs to a
            // stream; STGM_CREATE then replaces that stream. If the element is open elsewhere,
            // creation is refused too and the copy stops with that error.
            if (FAILED(hr))
                hr = dest->CreateStorage(child->name.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0,
                                         0, &sub);
            if (SUCCEEDED(hr)) {
                hr = FillStorage(*child, sub);
                sub->Release();
            }
        }
        if (FAILED(hr)) return hr;
    }
    return S_OK;
}

// A snapshot of a storage's elements, in the directory's order.
class StatEnum final : public UnknownImpl<IEnumSTATSTG, IID_IEnumSTATSTG> {
public:
    struct Item {
        std::u16string name;
        DWORD type;
        uint64_t size;
        CLSID clsid;
        DWORD stateBits;
        FILETIME ctime, mtime;
    };
    // The items are shared and constant, so a clone costs one pointer and a position. Later
    // changes to the storage do not show in an enumerator already handed out.
    explicit StatEnum(std::shared_ptr<const std::vector<Item>> items, size_t pos = 0)
        : items_(std::move(items)), pos_(pos) {}

    // Fills up to celt entries and moves the position along. With 5 items and the position at 3,
    // asking for 4 gives 2 entries, sets fetched to 2 and returns S_FALSE. The caller owns the
    // returned names and frees them with CoTaskMemFree.
    STDMETHODIMP Next(ULONG celt, STATSTG* rgelt, ULONG* fetched) override {
        if (fetched) *fetched = 0;
        if (!rgelt) return STG_E_INVALIDPOINTER;
        // Without a fetched count the caller could not tell how many entries were filled, so null
        // is accepted for a single entry only, where the result code says it.
        if (!fetched && celt != 1) return STG_E_INVALIDPARAMETER;
        ULONG n = 0;
        while (n < celt && pos_ < items_->size()) {
            const Item& it = (*items_)[pos_];
            STATSTG& st = rgelt[n];
            std::memset(&st, 0, sizeof st);
            st.pwcsName = StgAllocName(it.name);
            if (!st.pwcsName) {
                // A failed call hands out nothing: the names made so far are freed and the
                // position goes back to where the call began, with fetched still 0 from the start.
                for (ULONG i = 0; i < n; ++i) CoTaskMemFree(rgelt[i].pwcsName);
                pos_ -= n;
                return E_OUTOFMEMORY;
            }
            st.type = it.type;
            st.cbSize.QuadPart = it.size;
            st.clsid = it.clsid;
            st.grfStateBits = it.stateBits;
            st.ctime = it.ctime;
            st.mtime = it.mtime;
            ++n;
            ++pos_;
        }
        if (fetched) *fetched = n;
        return n == celt ? S_OK : S_FALSE;
    }
    // pos_ never exceeds the item count, so the subtraction cannot wrap. With 5 items and the
    // position at 3, Skip(2) ends at 5 with S_OK, while Skip(3) also ends at 5 but returns
    // S_FALSE.
    STDMETHODIMP Skip(ULONG celt) override {
        size_t left = items_->size() - pos_;
        if (celt > left) {
            pos_ = items_->size();
            return S_FALSE;
        }
        pos_ += celt;
        return S_OK;
    }
    STDMETHODIMP Reset() override {
        pos_ = 0;
        return S_OK;
    }
    // The clone starts at the current position and moves independently from then on.
    STDMETHODIMP Clone(IEnumSTATSTG** out) override {
        if (!out) return STG_E_INVALIDPOINTER;
        *out = new (std::nothrow) StatEnum(items_, pos_);
        return *out ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<const std::vector<Item>> items_;
    size_t pos_;
};

}  // namespace

// ---------------------------------------------------------------- storage objects

StorageObject* StorageObject::NewRoot(ILockBytes* lockBytes, FileLockBytes* file, StgNodePtr tree,
                                      CfbSourcePtr source, DWORD mode, std::u16string displayName) {
    // The root takes its own reference on lockBytes and none on file. For a root on a file both
    // arguments are the same object, so that one reference keeps file_ valid; for a caller's byte
    // array file is null.
    auto* s = new StorageObject;
    s->source_ = std::move(source);
    s->lockBytes_ = lockBytes;
    lockBytes->AddRef();
    s->file_ = file;
    s->mode_ = mode;
    s->transacted_ = (mode & STGM_TRANSACTED) != 0;
    // A transacted storage has two trees: base_ is the committed state and node_ the working copy
    // that methods read and change. In direct mode node_ is the tree itself and base_ stays empty,
    // so code that uses base_ must first know that the storage is transacted.
    if (s->transacted_) {
        s->base_ = tree;
        s->node_ = CfbCloneTree(*tree);
    } else {
        s->node_ = tree;
    }
    s->displayName_ = std::move(displayName);
    return s;
}

StorageObject::~StorageObject() {
    // An element leaves its parent in this order: clear the opener mark so the node can be opened
    // again, drop out of the parent's list, then release the parent. The release comes last
    // because it may destroy the parent.
    if (parent_) {
        StgNode* opened = transacted_ ? base_.get() : node_.get();
        // The mark sits on the parent's node, which is base_ for a transacted storage, and is
        // cleared just when it still names this object.
        if (opened && opened->opener == this) opened->opener = nullptr;
        parent_->ForgetChild(this);
        parent_->Release();
        return;
    }
    // A direct root writes what changed; a transacted one drops what was not committed.
    if (!transacted_ && StgModeWrites(mode_) && dirty_) WriteRoot(true);
    // What a copy elsewhere still wants of the file is read before the file goes.
    node_.reset();
    base_.reset();
    if (source_) source_->Detach();
    source_.reset();
    lockBytes_->Release();
}

// Finds the storage that answers for changes made here: the nearest transacted one, counting this
// one, or else the root. With a direct root, a transacted A in it and a direct B in A, a change in
// B belongs to A and does not reach the root until A commits.
StorageObject* StorageObject::Domain() {
    StorageObject* d = this;
    while (!d->transacted_ && d->parent_) d = d->parent_;
    return d;
}

// Marks the domain as changed and not this object, so dirty_ on a direct child storage is not what
// decides a write. A method that changes node_ must call this, or Commit and the final release
// would skip the change.
void StorageObject::Touch() { Domain()->dirty_ = true; }

// Writes the file when this element's changes go straight to a direct root. If the domain is
// transacted it reports success without writing, as the changes wait for that storage's own
// Commit. A clean root still flushes its bytes when sync is asked for.
HRESULT StorageObject::FlushIfDirect(bool sync) {
    StorageObject* d = Domain();
    if (d->parent_ || d->transacted_ || d->reverted_ || !StgModeWrites(d->mode_)) return S_OK;
    if (d->dirty_) return d->WriteRoot(sync);
    return sync ? d->lockBytes_->Flush() : S_OK;
}

// Builds the whole compound file anew and writes it out. A transacted root writes base_, so Commit
// must put the new tree there before calling. After a failure dirty_ stays set, so a later commit
// tries again.
HRESULT StorageObject::WriteRoot(bool sync) {
    const StgNode& tree = transacted_ ? *base_ : *node_;
    // Streams not read yet are read before the bytes they lie in change.
    HRESULT hr = source_ ? source_->Detach() : S_OK;
    if (FAILED(hr)) return hr;
    source_.reset();
    std::vector<BYTE> image;
    hr = CfbBuildImage(tree, &image);
    if (FAILED(hr)) return hr;
    hr = file_ ? file_->Replace(image, sync) : CfbWriteLockBytes(lockBytes_, image);
    if (SUCCEEDED(hr) && !transacted_) dirty_ = false;
    return hr;
}

// Called from a child's destructor; a child not in the list is ignored.
void StorageObject::ForgetChild(StgOpenElement* child) {
    auto it = std::find(openChildren_.begin(), openChildren_.end(), child);
    if (it != openChildren_.end()) openChildren_.erase(it);
}

// Children stay in the list after being marked: they are still alive in their callers' hands and
// leave through ForgetChild when released.
void StorageObject::RevertChildren() {
    for (StgOpenElement* c : openChildren_) c->MarkReverted();
}

// From here on the object's methods answer STG_E_REVERTED, and so do storages opened below it. The
// object must still be released as usual.
void StorageObject::MarkReverted() {
    if (reverted_) return;
    reverted_ = true;
    RevertChildren();
}

// An element must be opened with exclusive sharing, streams have no transacted mode, and a child
// may not ask for more access than its parent has. A parent opened with STGM_READ refuses a
// STGM_READWRITE child, and one opened with STGM_WRITE refuses a child that reads.
HRESULT StorageObject::CheckChildMode(DWORD mode, bool isStream) const {
    HRESULT hr = StgCheckMode(mode);
    if (FAILED(hr)) return hr;
    if (StgShareOf(mode) != STGM_SHARE_EXCLUSIVE) return STG_E_INVALIDFLAG;
    if (isStream && (mode & STGM_TRANSACTED)) return STG_E_INVALIDFLAG;
    if (mode & STGM_DELETEONRELEASE) return STG_E_INVALIDFUNCTION;
    if ((StgModeReads(mode) && !StgModeReads(mode_)) || (StgModeWrites(mode) && !StgModeWrites(mode_)))
        return STG_E_ACCESSDENIED;
    return S_OK;
}

// Wraps a node already checked by NewChild or FindChildToOpen. The reference taken on the parent
// keeps the whole chain up to the root alive until the last element is released.
HRESULT StorageObject::OpenChildStorage(const StgNodePtr& node, DWORD mode, IStorage** out) {
    auto* s = new StorageObject;
    s->parent_ = this;
    AddRef();
    s->mode_ = mode;
    s->transacted_ = (mode & STGM_TRANSACTED) != 0;
    s->depth_ = depth_ + 1;
    if (s->transacted_) {
        s->base_ = node;
        s->node_ = CfbCloneTree(*node);
    } else {
        s->node_ = node;
    }
    // The mark goes on the node in the parent's tree and not on a transacted clone, because that
    // node is the one the parent looks up when someone opens, replaces, renames or destroys the
    // element.
    node->opener = s;
    openChildren_.push_back(s);
    *out = s;
    return S_OK;
}

// Checks everything first and changes the tree last, so a refused call leaves the storage as it
// was. On success the new node is already in the tree and the domain is marked as changed.
HRESULT StorageObject::NewChild(LPCOLESTR name, DWORD mode, DWORD type, StgNodePtr* out) {
    std::u16string n;
    HRESULT hr = CfbCheckName(name, true, &n);
    if (FAILED(hr)) return hr;
    hr = CheckChildMode(mode, type == STGTY_STREAM);
    if (FAILED(hr)) return hr;
    // Needed besides CheckChildMode, which would let a read-only child mode pass under a read-only
    // parent, though adding an element changes the parent.
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    if (type == STGTY_STORAGE && depth_ + 1 >= kStgMaxDepth) return STG_E_ACCESSDENIED;
    StgNodePtr existing = CfbFindChild(*node_, n);
    if (existing) {
        // STGM_CREATE replaces an element of either type, contents included, so a storage can take
        // the place of a stream. An element that is open is not replaced.
        if (!(mode & STGM_CREATE)) return STG_E_FILEALREADYEXISTS;
        if (existing->opener) return STG_E_ACCESSDENIED;
        node_->children.erase(std::find(node_->children.begin(), node_->children.end(), existing));
    }
    StgNodePtr node = CfbNewNode(n, type);
    if (type == STGTY_STORAGE) node->ctime = node->mtime = StgNow();
    node_->children.push_back(node);
    Touch();
    *out = std::move(node);
    return S_OK;
}

// An element of the other type counts as not found, and one that is already open is refused, which
// keeps each node to a single opener. STGM_CREATE is not accepted when opening.
HRESULT StorageObject::FindChildToOpen(LPCOLESTR name, DWORD mode, DWORD type, StgNodePtr* out) const {
    std::u16string n;
    HRESULT hr = CfbCheckName(name, false, &n);
    if (FAILED(hr)) return hr;
    if (mode & STGM_CREATE) return STG_E_INVALIDFLAG;
    hr = CheckChildMode(mode, type == STGTY_STREAM);
    if (FAILED(hr)) return hr;
    StgNodePtr node = CfbFindChild(*node_, n);
    if (!node || node->type != type) return STG_E_FILENOTFOUND;
    if (node->opener) return STG_E_ACCESSDENIED;
    *out = std::move(node);
    return S_OK;
}

STDMETHODIMP StorageObject::CreateStream(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStream** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (reverted_) return STG_E_REVERTED;
    StgNodePtr node;
    HRESULT hr = NewChild(name, mode, STGTY_STREAM, &node);
    if (FAILED(hr)) return hr;
    *out = StgNewElementStream(this, node, mode);
    return S_OK;
}

STDMETHODIMP StorageObject::OpenStream(LPCOLESTR name, void* reserved1, DWORD mode, DWORD, IStream** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (reverted_) return STG_E_REVERTED;
    if (reserved1) return STG_E_INVALIDPARAMETER;
    StgNodePtr node;
    HRESULT hr = FindChildToOpen(name, mode, STGTY_STREAM, &node);
    // The contents are loaded before the stream object is made, so a read failure shows up here
    // and no stream is handed out.
    if (SUCCEEDED(hr)) hr = CfbLoadStream(*node);
    if (FAILED(hr)) return hr;
    *out = StgNewElementStream(this, node, mode);
    return S_OK;
}

STDMETHODIMP StorageObject::CreateStorage(LPCOLESTR name, DWORD mode, DWORD, DWORD, IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (reverted_) return STG_E_REVERTED;
    StgNodePtr node;
    HRESULT hr = NewChild(name, mode, STGTY_STORAGE, &node);
    if (FAILED(hr)) return hr;
    return OpenChildStorage(node, mode, out);
}

STDMETHODIMP StorageObject::OpenStorage(LPCOLESTR name, IStorage* priority, DWORD mode, SNB exclude, DWORD,
                                        IStorage** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (reverted_) return STG_E_REVERTED;
    if (priority || exclude) return STG_E_INVALIDFUNCTION;
    StgNodePtr node;
    HRESULT hr = FindChildToOpen(name, mode, STGTY_STORAGE, &node);
    if (FAILED(hr)) return hr;
    return OpenChildStorage(node, mode, out);
}

// Excluding IID_IStream or IID_IStorage leaves out the direct children of that type; other
// identifiers have no effect. The destination's existing elements remain unless a copied one
// replaces or merges with them. dest itself is not committed here.
STDMETHODIMP StorageObject::CopyTo(DWORD ciidExclude, const IID* rgiidExclude, SNB snbExclude, IStorage* dest) {
    if (reverted_) return STG_E_REVERTED;
    if (!dest || (ciidExclude && !rgiidExclude)) return STG_E_INVALIDPOINTER;
    if (!StgModeReads(mode_)) return STG_E_ACCESSDENIED;
    bool noStreams = false, noStorages = false;
    for (DWORD i = 0; i < ciidExclude; ++i) {
        if (rgiidExclude[i] == IID_IStream) noStreams = true;
        if (rgiidExclude[i] == IID_IStorage) noStorages = true;
    }
    // Copy from a snapshot, so copying into one of our own elements cannot feed on itself.
    StgNodePtr snapshot = CfbCloneTree(*node_);
    HRESULT hr = CopyChildren(*snapshot, dest, noStreams, noStorages, snbExclude);
    if (SUCCEEDED(hr)) hr = dest->SetClass(snapshot->clsid);
    if (SUCCEEDED(hr)) hr = dest->SetStateBits(snapshot->stateBits, 0xFFFFFFFF);
    return hr;
}

// A move is a copy followed by removal of the source, so a failed copy leaves the source in place.
// Moving needs write access here and a source that is not open; copying an open element is
// allowed. An element of the new name at the destination is replaced.
STDMETHODIMP StorageObject::MoveElementTo(LPCOLESTR name, IStorage* dest, LPCOLESTR newName, DWORD flags) {
    if (reverted_) return STG_E_REVERTED;
    if (!dest) return STG_E_INVALIDPOINTER;
    if (flags != STGMOVE_MOVE && flags != STGMOVE_COPY) return STG_E_INVALIDFLAG;
    std::u16string from, to;
    HRESULT hr = CfbCheckName(name, false, &from);
    if (FAILED(hr)) return hr;
    hr = CfbCheckName(newName, true, &to);
    if (FAILED(hr)) return hr;
    if (!StgModeReads(mode_)) return STG_E_ACCESSDENIED;
    StgNodePtr src = CfbFindChild(*node_, from);
    if (!src) return STG_E_FILENOTFOUND;
    const bool move = flags == STGMOVE_MOVE;
    if (move && (!StgModeWrites(mode_) || src->opener)) return STG_E_ACCESSDENIED;
    if (dynamic_cast<StorageObject*>(dest) == this && CfbNamesEqual(from, to)) return S_OK;  // already there

    // The clone keeps the source steady while dest, which may be this storage or one inside the
    // source, is being changed.
    StgNodePtr snapshot = CfbCloneTree(*src);
    if (snapshot->type == STGTY_STREAM) {
        hr = CopyStreamNode(*snapshot, dest, to);
    } else {
        IStorage* sub = nullptr;
        hr = dest->CreateStorage(to.c_str(), STGM_CREATE | STGM_READWRITE | STGM_SHARE_EXCLUSIVE, 0, 0, &sub);
        if (SUCCEEDED(hr)) {
            hr = FillStorage(*snapshot, sub);
            sub->Release();
        }
    }
    if (FAILED(hr) || !move) return hr;
    // The position is looked up after the copy, since creating the new element may have changed
    // this same child list when dest is this storage.
    auto it = std::find(node_->children.begin(), node_->children.end(), src);
    if (it != node_->children.end()) {
        node_->children.erase(it);
        Touch();
    }
    return S_OK;
}

// A direct storage flushes through its root. A transacted root replaces its committed tree and
// writes it, and a transacted child hands its working copy to the parent. A read-only or unchanged
// transacted storage has nothing to do and succeeds. Of the accepted flags only the disk-cache one
// has an effect: it turns off the sync.
STDMETHODIMP StorageObject::Commit(DWORD flags) {
    if (reverted_) return STG_E_REVERTED;
    if (flags & ~0xFu) return STG_E_INVALIDFLAG;
    const bool sync = !(flags & STGC_DANGEROUSLYCOMMITMERELYTODISKCACHE);
    if (!transacted_) return FlushIfDirect(sync);
    if (!StgModeWrites(mode_) || !dirty_) return S_OK;
    if (!parent_) {
        StgNodePtr previous = base_;
        // Cloning keeps later edits of node_ out of the committed tree. If the write fails the
        // previous tree returns and dirty_ stays set, so the caller can retry or revert.
        base_ = CfbCloneTree(*node_);
        HRESULT hr = WriteRoot(sync);
        if (FAILED(hr)) {
            base_ = previous;
            return hr;
        }
        dirty_ = false;
        return S_OK;
    }
    // Put the working copy in place of the parent's element.
    StgNodePtr copy = CfbCloneTree(*node_);
    // The node base_ points to is refilled and not exchanged, because the parent's child list
    // holds that very node and its opener mark.
    base_->children = std::move(copy->children);
    base_->clsid = node_->clsid;
    base_->stateBits = node_->stateBits;
    base_->ctime = node_->ctime;
    base_->mtime = StgNow();
    dirty_ = false;
    // The parent now has a change of its own. If its domain is a direct root the flush writes it
    // at once; under a transacted storage it waits until that one commits too.
    parent_->Touch();
    return parent_->FlushIfDirect(sync);
}

STDMETHODIMP StorageObject::Revert() {
    if (reverted_) return STG_E_REVERTED;
    if (!transacted_) return S_OK;
    // Elements opened from here hold nodes of the tree about to be dropped, so they are marked
    // first. This storage itself stays usable, with a fresh copy of the committed state. In direct
    // mode there is nothing to go back to and the call just succeeds.
    RevertChildren();
    node_ = CfbCloneTree(*base_);
    dirty_ = false;
    return S_OK;
}

STDMETHODIMP StorageObject::EnumElements(DWORD, void* reserved2, DWORD, IEnumSTATSTG** out) {
    if (!out) return STG_E_INVALIDPOINTER;
    *out = nullptr;
    if (reverted_) return STG_E_REVERTED;
    if (reserved2) return STG_E_INVALIDPARAMETER;
    if (!StgModeReads(mode_)) return STG_E_ACCESSDENIED;
    auto items = std::make_shared<std::vector<StatEnum::Item>>();
    // Reads the working tree, so changes not yet committed are listed. Each item is a copy of the
    // node's values.
    for (const auto& c : node_->children) {
        StatEnum::Item it{c->name, c->type, CfbStreamSize(*c), c->clsid, c->stateBits, c->ctime, c->mtime};
        items->push_back(std::move(it));
    }
    std::sort(items->begin(), items->end(), [](const StatEnum::Item& a, const StatEnum::Item& b) {
        return CfbCompareNames(a.name, b.name) < 0;
    });
    *out = new StatEnum(std::move(items));
    return S_OK;
}

STDMETHODIMP StorageObject::DestroyElement(LPCOLESTR name) {
    if (reverted_) return STG_E_REVERTED;
    std::u16string n;
    HRESULT hr = CfbCheckName(name, false, &n);
    if (FAILED(hr)) return hr;
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    StgNodePtr node = CfbFindChild(*node_, n);
    if (!node) return STG_E_FILENOTFOUND;
    // An open element of that name is gone with it.
    if (node->opener) node->opener->MarkReverted();
    node_->children.erase(std::find(node_->children.begin(), node_->children.end(), node));
    Touch();
    return S_OK;
}

STDMETHODIMP StorageObject::RenameElement(LPCOLESTR oldName, LPCOLESTR newName) {
    if (reverted_) return STG_E_REVERTED;
    std::u16string from, to;
    HRESULT hr = CfbCheckName(oldName, false, &from);
    if (FAILED(hr)) return hr;
    hr = CfbCheckName(newName, true, &to);
    if (FAILED(hr)) return hr;
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    StgNodePtr node = CfbFindChild(*node_, from);
    if (!node) return STG_E_FILENOTFOUND;
    StgNodePtr clash = CfbFindChild(*node_, to);
    // Finding the node itself under the new name is no clash: that allows a rename to a name that
    // compares equal but is spelled differently.
    if (clash && clash != node) return STG_E_FILEALREADYEXISTS;
    if (node->opener) return STG_E_ACCESSDENIED;
    node->name = to;
    Touch();
    return S_OK;
}

STDMETHODIMP StorageObject::SetElementTimes(LPCOLESTR name, const FILETIME* ctime, const FILETIME*,
                                            const FILETIME* mtime) {
    if (reverted_) return STG_E_REVERTED;
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    // A null name means this storage itself. Null times leave the stored ones as they are, and the
    // access time is accepted but not kept.
    StgNode* target = node_.get();
    StgNodePtr child;
    if (name) {
        std::u16string n;
        HRESULT hr = CfbCheckName(name, false, &n);
        if (FAILED(hr)) return hr;
        child = CfbFindChild(*node_, n);
        if (!child) return STG_E_FILENOTFOUND;
        target = child.get();
    }
    if (ctime) target->ctime = *ctime;
    if (mtime) target->mtime = *mtime;
    Touch();
    return S_OK;
}

STDMETHODIMP StorageObject::SetClass(REFCLSID clsid) {
    if (reverted_) return STG_E_REVERTED;
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    node_->clsid = clsid;
    Touch();
    return S_OK;
}

STDMETHODIMP StorageObject::SetStateBits(DWORD bits, DWORD mask) {
    if (reverted_) return STG_E_REVERTED;
    if (!StgModeWrites(mode_)) return STG_E_ACCESSDENIED;
    // Replaces the bits selected by mask and keeps the others: with state 0x0F, bits 0xF0 and mask
    // 0x3C, 0x03 is kept and 0x30 comes in, giving 0x33.
    node_->stateBits = (node_->stateBits & ~mask) | (bits & mask);
    Touch();
    return S_OK;
}

STDMETHODIMP StorageObject::Stat(STATSTG* out, DWORD flags) {
    if (!out) return STG_E_INVALIDPOINTER;
    if (reverted_) return STG_E_REVERTED;
    // A child reports its element name and the root its display name. The times, class and state
    // bits come from the working tree, so they include uncommitted changes.
    HRESULT hr = StgBeginStat(out, flags, STGTY_STORAGE, parent_ ? node_->name : displayName_);
    if (FAILED(hr)) return hr;
    out->ctime = node_->ctime;
    out->mtime = node_->mtime;
    out->grfMode = mode_;
    out->clsid = node_->clsid;
    out->grfStateBits = node_->stateBits;
    return S_OK;
}

// ---------------------------------------------------------------- class ids

HRESULT ReadClassStg(IStorage* pStg, CLSID* pclsid) {
    // Stat is asked for no name, so there is no string to free. On failure the caller's identifier
    // is set to GUID_NULL and not left unset.
    if (!pStg || !pclsid) return E_INVALIDARG;
    STATSTG st{};
    HRESULT hr = pStg->Stat(&st, STATFLAG_NONAME);
    *pclsid = SUCCEEDED(hr) ? st.clsid : GUID_NULL;
    return hr;
}

HRESULT WriteClassStg(IStorage* pStg, REFCLSID rclsid) {
    if (!pStg) return E_INVALIDARG;
    return pStg->SetClass(rclsid);
}
