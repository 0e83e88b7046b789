/*
 * Names objects by file path and keeps the process-wide table in which such a name finds its open
 * object. An object is registered under a file moniker, and binding an equal moniker looks up the
 * folded path in the table and asks the object found for the interface; no file is ever opened.
 * Register hands out the cookie that Revoke and NoteChangeTime need, and the table keeps its
 * references until Revoke. Bind contexts hold objects and keyed parameters for the length of a
 * bind. The table is guarded by a mutex, while bind contexts have no lock of their own.
 */
#include "platform/com/moniker.h"

#include <cstdio>
#include <new>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/moniker_base.h"
#include "platform/com/storage_interfaces.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"

namespace {

using moniker_text::Folded;
using moniker_text::TaskCopy;

// The display name of a file moniker, or false for any other moniker.
bool FileMonikerName(IMoniker* moniker, std::u16string* name) {
    DWORD kind = MKSYS_NONE;
    // Goes by the kind the moniker reports, not by its class, so another implementation of
    // IMoniker that reports MKSYS_FILEMONIKER is accepted too. A null moniker is simply not a file
    // moniker.
    if (!moniker || moniker->IsSystemMoniker(&kind) != S_OK || kind != MKSYS_FILEMONIKER) return false;
    LPOLESTR text = nullptr;
    if (FAILED(moniker->GetDisplayName(nullptr, nullptr, &text)) || !text) return false;
    name->assign(text);
    // The text was allocated for the caller, so it is freed once copied.
    CoTaskMemFree(text);
    return true;
}

class RunningObjectTable;
// Declared ahead because FileMoniker and the table need each other; the methods that use the table
// are defined after it.
RunningObjectTable& TheTable();

class FileMoniker final : public MonikerBase<&CLSID_FileMoniker> {
public:
    // folded_ is built from path_, not from the parameter, which has been moved from by then. This
    // relies on path_ being declared before folded_, since members are initialised in that order.
    explicit FileMoniker(std::u16string path) : path_(std::move(path)), folded_(Folded(path_)) {}

    // Monikers here are read back only in the process; their stream form
    // (the path's length in characters, then its 16-bit characters) is
    // written for a link's source, and not read.
    STDMETHODIMP Save(IStream* stream, BOOL) override {
        if (!stream) return E_POINTER;
        const DWORD n = static_cast<DWORD>(path_.size());
        ULONG written = 0;
        HRESULT hr = stream->Write(&n, sizeof n, &written);
        // No terminating null is written: "C:\a.doc" is stored as the number 8 in four bytes and
        // then 16 bytes of text. An empty path would end after the number.
        if (SUCCEEDED(hr) && n) hr = stream->Write(path_.data(), n * sizeof(OLECHAR), &written);
        return hr;
    }

    // The object open under this name; a file that is not open is not
    // loaded from here.
    STDMETHODIMP BindToObject(IBindCtx* context, IMoniker* left, REFIID riid, void** ppv) override;
    STDMETHODIMP BindToStorage(IBindCtx*, IMoniker*, REFIID, void** ppv) override {
        if (ppv) *ppv = nullptr;
        return MK_E_NOSTORAGE_();
    }
    STDMETHODIMP Enum(BOOL, IEnumMoniker** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;  // a simple moniker has no parts
        return S_OK;
    }
    STDMETHODIMP IsEqual(IMoniker* other) override {
        std::u16string name;
        // Both sides are compared folded. A null moniker or one of another kind is unequal
        // (S_FALSE), not an error.
        return FileMonikerName(other, &name) && Folded(name) == folded_ ? S_OK : S_FALSE;
    }
    STDMETHODIMP Hash(DWORD* hash) override {
        if (!hash) return E_POINTER;
        *hash = moniker_text::Hash(folded_);
        return S_OK;
    }
    STDMETHODIMP IsRunning(IBindCtx* context, IMoniker* left, IMoniker* newlyRunning) override;
    STDMETHODIMP GetTimeOfLastChange(IBindCtx* context, IMoniker* left, FILETIME* time) override;
    STDMETHODIMP GetDisplayName(IBindCtx*, IMoniker*, LPOLESTR* name) override {
        if (!name) return E_POINTER;
        *name = TaskCopy(path_);
        return *name ? S_OK : E_OUTOFMEMORY;
    }
    STDMETHODIMP IsSystemMoniker(DWORD* kind) override {
        if (!kind) return E_POINTER;
        *kind = MKSYS_FILEMONIKER;
        return S_OK;
    }

private:
    static HRESULT MK_E_NOSTORAGE_() { return PLEXA_HR(0x800401EDu); }
    std::u16string path_, folded_;
};

class RunningObjectTable final : public IRunningObjectTable {
public:
    // One table for the life of the process: its count never frees it.
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        return QueryOneInterface<IID_IRunningObjectTable>(static_cast<IRunningObjectTable*>(this), riid, ppv);
    }
    // Fixed answers that never reach 0, so callers may count references as usual without affecting
    // the table's life.
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }

    STDMETHODIMP Register(DWORD, IUnknown* object, IMoniker* name, DWORD* cookie) override {
        if (cookie) *cookie = 0;
        std::u16string text;
        // The cookie is required because it is the only way to revoke the entry. The name is read
        // before the lock is taken, so the moniker is not called with the table locked.
        if (!object || !cookie || !FileMonikerName(name, &text)) return E_INVALIDARG;
        object->AddRef();
        name->AddRef();
        std::lock_guard<std::mutex> guard(mutex_);
        // A duplicate name is still added, with its own cookie, and the result is a success code
        // that must be revoked like any other. With cookies 1 and 2 under one name, lookups give
        // the object of 1 until it is revoked, then that of 2.
        const bool already = Find(Folded(text)) != nullptr;
        // The change time starts at zero and stays so until NoteChangeTime sets it.
        entries_.push_back({next_, object, name, Folded(text), {}});
        *cookie = next_++;
        return already ? MK_S_MONIKERALREADYREGISTERED : S_OK;
    }
    STDMETHODIMP Revoke(DWORD cookie) override {
        // Outlives the lock below. mutex_ is not recursive, so a Revoke made from within Release
        // would deadlock if the lock were still held.
        Entry gone{};
        {
            std::lock_guard<std::mutex> guard(mutex_);
            auto it = entries_.begin();
            while (it != entries_.end() && it->cookie != cookie) ++it;
            if (it == entries_.end()) return E_INVALIDARG;
            gone = std::move(*it);
            entries_.erase(it);
        }
        // Released outside the table: the object's end may revoke others.
        gone.name->Release();
        gone.object->Release();
        return S_OK;
    }
    STDMETHODIMP IsRunning(IMoniker* name) override {
        std::u16string text;
        if (!FileMonikerName(name, &text)) return S_FALSE;
        std::lock_guard<std::mutex> guard(mutex_);
        return Find(Folded(text)) ? S_OK : S_FALSE;
    }
    STDMETHODIMP GetObject(IMoniker* name, IUnknown** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        std::u16string text;
        if (!FileMonikerName(name, &text)) return MK_E_UNAVAILABLE;
        std::lock_guard<std::mutex> guard(mutex_);
        Entry* e = Find(Folded(text));
        if (!e) return MK_E_UNAVAILABLE;
        // Referenced while the lock is held: otherwise a Revoke on another thread could drop the
        // last reference between the lookup and this line.
        e->object->AddRef();
        *object = e->object;
        return S_OK;
    }
    STDMETHODIMP NoteChangeTime(DWORD cookie, FILETIME* time) override {
        if (!time) return E_INVALIDARG;
        std::lock_guard<std::mutex> guard(mutex_);
        for (Entry& e : entries_)
            if (e.cookie == cookie) {
                e.changed = *time;
                return S_OK;
            }
        return E_INVALIDARG;
    }
    STDMETHODIMP GetTimeOfLastChange(IMoniker* name, FILETIME* time) override {
        if (!time) return E_POINTER;
        std::u16string text;
        if (!FileMonikerName(name, &text)) return MK_E_UNAVAILABLE;
        std::lock_guard<std::mutex> guard(mutex_);
        Entry* e = Find(Folded(text));
        if (!e) return MK_E_UNAVAILABLE;
        *time = e->changed;
        return S_OK;
    }
    STDMETHODIMP EnumRunning(IEnumMoniker** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }

    ULONG Count() {
        std::lock_guard<std::mutex> guard(mutex_);
        return static_cast<ULONG>(entries_.size());
    }

private:
    struct Entry {
        DWORD cookie;
        IUnknown* object;
        IMoniker* name;
        std::u16string folded;
        FILETIME changed;
    };
    // Gives the oldest entry of that name, or null. The caller must hold mutex_ and use the
    // pointer only while holding it, as adding or erasing an entry moves the others.
    Entry* Find(const std::u16string& folded) {
        for (Entry& e : entries_)
            if (e.folded == folded) return &e;
        return nullptr;
    }

    std::mutex mutex_;
    std::vector<Entry> entries_;
    // Starts at 1, so the 0 that a failed Register leaves in *cookie matches no early entry.
    DWORD next_ = 1;
};

RunningObjectTable& TheTable() {
    static RunningObjectTable* table = new RunningObjectTable;  // lives as long as the process
    return *table;
}

STDMETHODIMP FileMoniker::BindToObject(IBindCtx*, IMoniker*, REFIID riid, void** ppv) {
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    IUnknown* running = nullptr;
    // Any failed lookup is reported as MK_E_NOOBJECT. On success the table's lookup gives a
    // reference of its own, dropped below once QueryInterface has answered; the caller keeps only
    // the interface it asked for.
    if (FAILED(TheTable().GetObject(this, &running))) return MK_E_NOOBJECT;
    const HRESULT hr = running->QueryInterface(riid, ppv);
    running->Release();
    return hr;
}

STDMETHODIMP FileMoniker::IsRunning(IBindCtx*, IMoniker*, IMoniker* newlyRunning) {
    // A moniker that the caller says has just started running settles the question without the
    // table.
    if (newlyRunning && IsEqual(newlyRunning) == S_OK) return S_OK;
    return TheTable().IsRunning(this);
}

STDMETHODIMP FileMoniker::GetTimeOfLastChange(IBindCtx*, IMoniker*, FILETIME* time) {
    return TheTable().GetTimeOfLastChange(this, time);
}

class BindContext final : public UnknownImpl<IBindCtx, IID_IBindCtx> {
public:
    ~BindContext() override {
        // Bound objects go before the parameters, so an object that is destroyed here can still
        // rely on the parameters being alive.
        ReleaseBoundObjects();
        for (auto& p : params_) p.second->Release();
    }
    STDMETHODIMP RegisterObjectBound(IUnknown* object) override {
        if (!object) return E_INVALIDARG;
        object->AddRef();
        // The same object may be registered more than once; each registration holds a reference,
        // and RevokeObjectBound drops one at a time.
        bound_.push_back(object);
        return S_OK;
    }
    STDMETHODIMP RevokeObjectBound(IUnknown* object) override {
        for (auto it = bound_.begin(); it != bound_.end(); ++it)
            if (*it == object) {
                // Taken off the list before Release, which may run the object's own cleanup and
                // come back to this context.
                bound_.erase(it);
                object->Release();
                return S_OK;
            }
        return MK_E_NOTBOUND_();
    }
    STDMETHODIMP ReleaseBoundObjects() override {
        std::vector<IUnknown*> held;
        // The list is emptied before anything is released, so an object that registers or revokes
        // during its release does not disturb this loop.
        held.swap(bound_);
        for (IUnknown* o : held) o->Release();
        return S_OK;
    }
    STDMETHODIMP SetBindOptions(BIND_OPTS* options) override {
        if (!options || options->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
        options_ = *options;
        // A caller's structure may be larger than the one known here. Only the known part is
        // copied, and the stored size is set to match it.
        options_.cbStruct = sizeof(BIND_OPTS);
        return S_OK;
    }
    STDMETHODIMP GetBindOptions(BIND_OPTS* options) override {
        if (!options || options->cbStruct < sizeof(BIND_OPTS)) return E_INVALIDARG;
        *options = options_;
        return S_OK;
    }
    STDMETHODIMP GetRunningObjectTable(IRunningObjectTable** table) override {
        return ::GetRunningObjectTable(0, table);
    }
    STDMETHODIMP RegisterObjectParam(LPOLESTR key, IUnknown* object) override {
        if (!key || !object) return E_INVALIDARG;
        // Referenced before the old value is revoked: when the same object is set again under its
        // key, the old entry may hold its last reference.
        object->AddRef();
        RevokeObjectParam(key);
        params_.emplace_back(std::u16string(key), object);
        return S_OK;
    }
    STDMETHODIMP GetObjectParam(LPOLESTR key, IUnknown** object) override {
        if (!object) return E_POINTER;
        *object = nullptr;
        // Keys are compared exactly, case included, unlike the folded file names. A null key
        // matches nothing and ends in E_FAIL.
        for (auto& p : params_)
            if (key && p.first == key) {
                p.second->AddRef();
                *object = p.second;
                return S_OK;
            }
        return E_FAIL;
    }
    STDMETHODIMP EnumObjectParam(IEnumString** keys) override {
        if (keys) *keys = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP RevokeObjectParam(LPOLESTR key) override {
        for (auto it = params_.begin(); it != params_.end(); ++it)
            if (key && it->first == key) {
                // Kept aside because erasing destroys the pair, and the release should come after
                // the list is consistent again.
                IUnknown* o = it->second;
                params_.erase(it);
                o->Release();
                return S_OK;
            }
        return S_FALSE;
    }

private:
    static HRESULT MK_E_NOTBOUND_() { return PLEXA_HR(0x800401E9u); }
    std::vector<IUnknown*> bound_;
    std::vector<std::pair<std::u16string, IUnknown*>> params_;
    // The defaults a new context answers with until SetBindOptions is called.
    BIND_OPTS options_{sizeof(BIND_OPTS), 0, 2 /* STGM_READWRITE */, 0};
};

}  // namespace

HRESULT CreateFileMoniker(LPCOLESTR path, IMoniker** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!path || !*path) return E_INVALIDARG;
    auto* moniker = new (std::nothrow) FileMoniker(std::u16string(path));
    if (!moniker) return E_OUTOFMEMORY;
    *out = moniker;
    return S_OK;
}

HRESULT CreateBindCtx(DWORD reserved, IBindCtx** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (reserved) return E_INVALIDARG;
    auto* context = new (std::nothrow) BindContext;
    if (!context) return E_OUTOFMEMORY;
    *out = context;
    return S_OK;
}

HRESULT GetRunningObjectTable(DWORD reserved, IRunningObjectTable** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (reserved) return E_INVALIDARG;
    *out = &TheTable();
    return S_OK;
}

// Builds a name such as "Obj3" from prefix "Obj" and number 3 and makes a file moniker of it; no
// file is created. The name is also copied to the caller when a buffer is given.
HRESULT OleStdCreateTempFileMoniker(LPCSTR prefix, UINT number, LPSTR name, int size, IMoniker** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    char text[64];
    const int n = std::snprintf(text, sizeof text, "%s%u", prefix ? prefix : "", number);
    // snprintf returns the full length even when it had to cut the text, so 64 or more means the
    // name did not fit.
    if (n <= 0 || n >= static_cast<int>(sizeof text)) return E_INVALIDARG;
    if (name && size > 0) {
        // The null needs room as well: "Obj3" takes a buffer of at least 5. A smaller one fails
        // before anything is written to it.
        if (n >= size) return E_INVALIDARG;
        std::memcpy(name, text, static_cast<size_t>(n) + 1);
    }
    std::u16string wide;
    // Each byte becomes one character of the same value. Without the cast to unsigned char a byte
    // such as 0xE9 could be sign-extended to 0xFFE9 instead of 0x00E9.
    for (int i = 0; i < n; ++i) wide.push_back(static_cast<unsigned char>(text[i]));
    return CreateFileMoniker(wide.c_str(), out);
}

// Counts registrations, not distinct objects: one object registered under two names, or twice
// under one, counts as two.
ULONG RunningObjectCount() { return TheTable().Count(); }
