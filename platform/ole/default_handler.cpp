/*
 * Stands between a container and the server of an embedded or linked object. While nothing runs,
 * it answers from its storage, the registry and two cached pictures, one for the content and one
 * for the icon. Run or BindToSource creates the server's object, and Connect and Disconnect begin
 * and end the time in which calls are passed on to it. The server's notifications come back
 * through InnerSink, refresh the pictures and go on to the container's sinks. An embedded object
 * needs a storage from InitNew or Load before it can run; a link needs a source name instead.
 */
#include "platform/ole/default_handler.h"

#include <filesystem>
#include <string>
#include <vector>

#include "platform/com/class_objects.h"
#include "platform/com/guid.h"
#include "platform/com/lockbytes_file.h"
#include "platform/com/presentation_cache.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_objects.h"
#include "platform/ole/ole_ui_library.h"
#include "platform/ole/presentation_pictures.h"

const OLECHAR kLinkStreamName[] = u"\x0001OleLink";

namespace {

constexpr DWORD kStreamMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
// The aspects that have a cache slot. SlotOf turns them into 0 and 1, the indexes of cached_ and
// pictures_.
constexpr DWORD kAspects[] = {DVASPECT_CONTENT, DVASPECT_ICON};
// Limits the character count read from a stored link, so that a damaged record cannot ask for a
// huge string.
constexpr DWORD kMaxLinkName = 4096;

// Returns -1 for an aspect without a slot; callers that take an aspect from outside must test for
// it before indexing.
int SlotOf(DWORD aspect) { return aspect == DVASPECT_CONTENT ? 0 : aspect == DVASPECT_ICON ? 1 : -1; }

// Takes the pointer by reference and clears it, so that a second Drop of the same member does
// nothing.
template <class T>
void Drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The link's source as its storage keeps it: update option, class, the
// source file's change time at the last update, the display name.
#pragma pack(push, 1)
struct LinkRecord {
    // Packed because these bytes are the stream's format: 4 + 16 + 8 + 4 = 32 bytes, followed by
    // nameChars UTF-16 units without a NUL. Changing a field's size or order makes stored links
    // unreadable.
    DWORD updateOption;
    CLSID sourceClass;
    ULONGLONG sourceTime;
    DWORD nameChars;
};
#pragma pack(pop)

class DefaultHandler;

// The sink the server's object tells its changes to; kept apart from the
// handler so that the server's calls cannot be mistaken for the container's.
class InnerSink final : public UnknownImpl<IAdviseSink, IID_IAdviseSink> {
public:
    // Holds the handler by plain pointer: the handler already owns a reference to the sink, and a
    // counted one back would keep both alive for good.
    explicit InnerSink(DefaultHandler* h) : handler_(h) {}
    STDMETHODIMP_(void) OnDataChange(FORMATETC*, STGMEDIUM*) override;
    STDMETHODIMP_(void) OnViewChange(DWORD aspect, LONG) override;
    STDMETHODIMP_(void) OnRename(IMoniker*) override {}
    STDMETHODIMP_(void) OnSave() override;
    STDMETHODIMP_(void) OnClose() override;
    // The server may keep its reference to the sink after the handler is destroyed; with the
    // pointer cleared, late notifications do nothing.
    void Detach() { handler_ = nullptr; }

private:
    DefaultHandler* handler_;
};

class DefaultHandler final : public IOleObject,
                             public IViewObject2,
                             public IOleCache,
                             public IPersistStorage,
                             public IDataObject,
                             public IRunnableObject,
                             public IOleLink {
public:
    // holder_ stays null if the advise holder cannot be created, which is why its uses test it.
    DefaultHandler(REFCLSID clsid, bool link) : clsid_(clsid), link_(link) {
        CreateOleAdviseHolder(&holder_);
        sink_ = new InnerSink(this);
    }

    // Makes the handler running from the start with an object created elsewhere. The reference is
    // added, so the caller keeps its own. Meant for a fresh handler, since inner_ is overwritten
    // without a release.
    void Adopt(IUnknown* inner) {
        inner_ = inner;
        inner_->AddRef();
        Connect();
    }

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (!ppv) return E_POINTER;
        void* p = nullptr;
        // Each base class carries its own IUnknown part, so one of them has to stand for the
        // object's identity. IUnknown requests get the IOleObject pointer each time, which lets
        // callers compare identities.
        if (riid == IID_IUnknown || riid == IID_IOleObject) p = static_cast<IOleObject*>(this);
        else if (riid == IID_IViewObject || riid == IID_IViewObject2) p = static_cast<IViewObject2*>(this);
        else if (riid == IID_IOleCache) p = static_cast<IOleCache*>(this);
        else if (riid == IID_IPersist || riid == IID_IPersistStorage) p = static_cast<IPersistStorage*>(this);
        else if (riid == IID_IDataObject) p = static_cast<IDataObject*>(this);
        else if (riid == IID_IRunnableObject) p = static_cast<IRunnableObject*>(this);
        else if (riid == IID_IOleLink && link_) p = static_cast<IOleLink*>(this);
        if (p) {
            AddRef();
            *ppv = p;
            return S_OK;
        }
        // What the handler does not answer itself, the running object may.
        if (inner_ && riid != IID_IOleLink) return inner_->QueryInterface(riid, ppv);
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG r = --refs_;
        if (!r) delete this;
        return r;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        // The new site is referenced before the old one is dropped, so that passing the current
        // site again cannot destroy it in between.
        if (site) site->AddRef();
        Drop(site_);
        site_ = site;
        if (auto* o = InnerOle()) o->SetClientSite(site);
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        if (!site) return E_POINTER;
        *site = site_;
        if (site_) site_->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR app, LPCOLESTR doc) override {
        // Null names are kept as empty texts. They are stored even while nothing runs, because
        // Connect passes them to an object started later.
        hostApp_ = app ? app : u"";
        hostDoc_ = doc ? doc : u"";
        if (auto* o = InnerOle()) o->SetHostNames(app, doc);
        return S_OK;
    }
    STDMETHODIMP Close(DWORD option) override {
        if (!inner_) return S_OK;
        // Keeps the handler alive through the calls below, during which the container may release
        // its last reference.
        AddRef();
        HRESULT hr = S_OK;
        if (!link_) {
            // Saving comes before closing, and a failed save stops the close: the object stays
            // running with its changes, and the sinks are not told. A link neither saves nor
            // closes its source; it only lets go of it.
            if (option == OLECLOSE_SAVEIFDIRTY && site_ && IsDirty() == S_OK) hr = site_->SaveObject();
            if (auto* o = InnerOle(); o && SUCCEEDED(hr)) hr = o->Close(option);
        }
        // Does nothing if the server's own close notification has already led to a disconnect.
        if (SUCCEEDED(hr)) Disconnect();
        if (SUCCEEDED(hr) && holder_) holder_->SendOnClose();
        Release();
        return hr;
    }
    STDMETHODIMP SetMoniker(DWORD which, IMoniker* moniker) override {
        if (auto* o = InnerOle()) return o->SetMoniker(which, moniker);
        return S_OK;
    }
    STDMETHODIMP GetMoniker(DWORD assign, DWORD which, IMoniker** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (auto* o = InnerOle()) return o->GetMoniker(assign, which, out);
        // With nothing running, the container's site is the one that can name the object; without
        // a site there is no answer.
        return site_ ? site_->GetMoniker(assign, which, out) : E_UNEXPECTED;
    }
    STDMETHODIMP InitFromData(IDataObject* data, BOOL creation, DWORD reserved) override {
        if (auto* o = InnerOle()) return o->InitFromData(data, creation, reserved);
        return OLE_E_NOTRUNNING;
    }
    STDMETHODIMP GetClipboardData(DWORD reserved, IDataObject** out) override {
        if (auto* o = InnerOle()) return o->GetClipboardData(reserved, out);
        if (out) *out = nullptr;
        return OLE_E_NOTRUNNING;
    }
    STDMETHODIMP DoVerb(LONG verb, MSG* message, IOleClientSite* site, LONG index, HWND parent,
                        const RECT* position) override {
        // Starts the object if needed, since a verb can only be carried out by the server. Run
        // returns at once when it is already running.
        HRESULT hr = Run(nullptr);
        if (FAILED(hr)) return hr;
        auto* o = InnerOle();
        return o ? o->DoVerb(verb, message, site, index, parent, position) : E_NOINTERFACE;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override {
        if (auto* o = InnerOle()) {
            HRESULT hr = o->EnumVerbs(out);
            // OLE_S_USEREG is the success code with which an object asks for the registry's answer
            // instead; other results, failures included, go back unchanged.
            if (hr != OLE_S_USEREG) return hr;
        }
        return OleRegEnumVerbs(UserClass(), out);
    }
    // Brings the running object up to date first and the cached pictures after it. A link is bound
    // for this if necessary, whereas an embedded object that is not running is left alone and S_OK
    // returned.
    STDMETHODIMP Update() override {
        // A source bound before its file changed holds the old contents: bound again.
        if (link_ && inner_ && sourceTime_ != 0 && SourceTime() != sourceTime_) UnbindSource();
        HRESULT hr = link_ ? Run(nullptr) : S_OK;
        if (FAILED(hr)) return hr;
        if (auto* o = InnerOle()) {
            hr = o->Update();
            if (FAILED(hr)) return hr;
        }
        if (inner_) {
            RefreshPictures();
            // Recorded after the refresh, so that IsUpToDate answers S_OK until the source file's
            // time changes again.
            if (link_) sourceTime_ = SourceTime();
            // The cache's new pictures are a change of view for the container.
            if (viewSink_) viewSink_->OnViewChange(viewAspects_ & DVASPECT_ICON ? DVASPECT_ICON : DVASPECT_CONTENT, -1);
        }
        return S_OK;
    }
    STDMETHODIMP IsUpToDate() override {
        // A recorded time of 0 means that no update from this source is known. A source file that
        // has gone gives a SourceTime of 0, which differs from a nonzero recorded time, so the
        // link then counts as out of date.
        if (link_) return sourceTime_ != 0 && SourceTime() == sourceTime_ ? S_OK : S_FALSE;
        if (auto* o = InnerOle()) return o->IsUpToDate();
        return S_OK;
    }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = UserClass();
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD form, LPOLESTR* name) override {
        if (auto* o = InnerOle()) {
            HRESULT hr = o->GetUserType(form, name);
            if (hr != OLE_S_USEREG) return hr;
        }
        return OleRegGetUserType(UserClass(), form, name);
    }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override {
        if (link_) return E_FAIL;
        if (auto* o = InnerOle()) return o->SetExtent(aspect, size);
        return OLE_E_NOTRUNNING;
    }
    // Shares the IViewObject2 form, which can also answer from the cached picture.
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override { return GetExtent(aspect, -1, nullptr, size); }
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* connection) override {
        return holder_ ? holder_->Advise(sink, connection) : E_OUTOFMEMORY;
    }
    STDMETHODIMP Unadvise(DWORD connection) override { return holder_ ? holder_->Unadvise(connection) : E_FAIL; }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
        return holder_ ? holder_->EnumAdvise(out) : E_FAIL;
    }
    STDMETHODIMP GetMiscStatus(DWORD aspect, DWORD* status) override {
        if (!status) return E_POINTER;
        // A bound link does not ask its source, whose status bits describe the source and not the
        // link. It takes the registry's bits for the source class and adjusts them below.
        if (auto* o = InnerOle(); o && !link_) {
            HRESULT hr = o->GetMiscStatus(aspect, status);
            if (hr != OLE_S_USEREG) return hr;
        }
        OleRegGetMiscStatus(UserClass(), aspect, status);
        if (link_) *status = (*status & ~OLEMISC_RECOMPOSEONRESIZE) | OLEMISC_ISLINKOBJECT;
        return S_OK;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE* palette) override {
        if (auto* o = InnerOle()) return o->SetColorScheme(palette);
        return OLE_E_NOTRUNNING;
    }

    // IViewObject2
    STDMETHODIMP Draw(DWORD aspect, LONG, void*, DVTARGETDEVICE*, HDC, HDC dc, const RECTL* bounds, const RECTL*,
                      BOOL (*)(ULONG_PTR), ULONG_PTR) override {
        const int slot = SlotOf(aspect);
        if (slot < 0) return DV_E_DVASPECT;
        if (!bounds || !dc) return E_INVALIDARG;
        // Drawing uses the cached picture, not the server's own Draw. An empty slot is filled on
        // demand while the object runs, even if Cache was not called for that aspect; Save still
        // writes only slots marked in cached_.
        if (pictures_[slot].bits.empty() && inner_) FillPicture(aspect);
        if (pictures_[slot].bits.empty()) return OLE_E_BLANK;
        RECT box{bounds->left, bounds->top, bounds->right, bounds->bottom};
        return PlayCachedPicture(dc, pictures_[slot], box) ? S_OK : VIEW_E_DRAW;
    }
    STDMETHODIMP GetColorSet(DWORD, LONG, void*, DVTARGETDEVICE*, HDC, LOGPALETTE** colors) override {
        if (colors) *colors = nullptr;
        return S_FALSE;
    }
    STDMETHODIMP Freeze(DWORD, LONG, void*, DWORD*) override { return E_NOTIMPL; }
    STDMETHODIMP Unfreeze(DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP SetAdvise(DWORD aspects, DWORD flags, IAdviseSink* sink) override {
        // There is one view sink at a time: a new one replaces the old, and null ends the
        // notifications. Referencing it before the drop allows the same sink to be set again.
        if (sink) sink->AddRef();
        Drop(viewSink_);
        viewSink_ = sink;
        viewAspects_ = aspects;
        (void)flags;
        return S_OK;
    }
    STDMETHODIMP GetAdvise(DWORD* aspects, DWORD* flags, IAdviseSink** sink) override {
        if (aspects) *aspects = viewAspects_;
        if (flags) *flags = 0;
        if (sink) {
            *sink = viewSink_;
            if (viewSink_) viewSink_->AddRef();
        }
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, LONG, DVTARGETDEVICE*, SIZEL* size) override {
        if (!size) return E_POINTER;
        *size = SIZEL{0, 0};
        const int slot = SlotOf(aspect);
        if (slot < 0) return DV_E_DVASPECT;
        // A running embedded object knows its current size better than the picture taken from it.
        // Icons, links and objects that are not running use the picture's size.
        if (aspect == DVASPECT_CONTENT && !link_)
            if (auto* o = InnerOle(); o && SUCCEEDED(o->GetExtent(aspect, size))) return S_OK;
        if (pictures_[slot].bits.empty()) return OLE_E_BLANK;
        *size = SIZEL{pictures_[slot].cx, pictures_[slot].cy};
        return S_OK;
    }

    // IOleCache
    STDMETHODIMP Cache(FORMATETC* format, DWORD flags, DWORD* connection) override {
        if (connection) *connection = 0;
        if (!format) return E_INVALIDARG;
        const int slot = SlotOf(format->dwAspect);
        if (slot < 0) return DV_E_DVASPECT;
        // A format of 0 leaves the choice to the cache, which keeps metafile pictures only.
        if (format->cfFormat != 0 && format->cfFormat != CF_METAFILEPICT) return CACHE_S_FORMATETC_NOTSUPPORTED;
        if (cached_[slot]) {
            // The connection number is the slot plus one, 1 for content and 2 for the icon, so
            // that 0 can mean no connection.
            if (connection) *connection = static_cast<DWORD>(slot + 1);
            return CACHE_S_SAMECACHE;
        }
        cached_[slot] = true;
        if (connection) *connection = static_cast<DWORD>(slot + 1);
        // With ADVF_PRIMEFIRST a running object fills the slot at once. A failure to do so is no
        // error: the slot stays marked and a later refresh fills it.
        if ((flags & ADVF_PRIMEFIRST) && inner_) FillPicture(format->dwAspect);
        return S_OK;
    }
    STDMETHODIMP Uncache(DWORD connection) override {
        // The range is tested first because connection - 1 indexes the arrays, and for 0 the
        // unsigned subtraction would wrap.
        if (connection < 1 || connection > 2 || !cached_[connection - 1]) return OLE_E_NOCONNECTION;
        cached_[connection - 1] = false;
        pictures_[connection - 1] = CachedPicture{};
        // Makes the container save again, and that save removes the stored picture's stream.
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP EnumCache(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    // Fills the marked slots from a data object that need not be the server's. One filled slot is
    // enough for success, and the |= makes sure the second aspect is tried even after the first
    // succeeded.
    STDMETHODIMP InitCache(IDataObject* data) override {
        if (!data) return E_INVALIDARG;
        bool any = false;
        for (DWORD a : kAspects)
            if (cached_[SlotOf(a)]) any |= FillPictureFrom(data, a);
        return any ? S_OK : CACHE_E_NOCACHE_UPDATED;
    }
    STDMETHODIMP SetData(FORMATETC* format, STGMEDIUM* medium, BOOL release) override {
        if (!format || !medium) return E_INVALIDARG;
        const int slot = SlotOf(format->dwAspect);
        if (slot < 0) return DV_E_DVASPECT;
        if (format->cfFormat != CF_METAFILEPICT || medium->tymed != TYMED_MFPICT) return DV_E_FORMATETC;
        // Decoded into a local first, so that an unusable medium leaves the present picture in
        // place.
        CachedPicture p;
        if (!PictureFromMetafilePict(medium->hMetaFilePict, format->dwAspect, &p)) return DV_E_STGMEDIUM;
        cached_[slot] = true;
        pictures_[slot] = std::move(p);
        dirty_ = true;
        // Released only once the picture is taken: when SetData fails, the medium still belongs to
        // the caller.
        if (release) ReleaseStgMedium(medium);
        if (viewSink_ && (viewAspects_ & format->dwAspect)) viewSink_->OnViewChange(format->dwAspect, -1);
        return S_OK;
    }

    // IPersistStorage
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        if (!clsid) return E_POINTER;
        *clsid = clsid_;
        return S_OK;
    }
    STDMETHODIMP IsDirty() override {
        // The handler's own changes, to pictures or link settings, count first; otherwise the
        // running embedded object decides.
        if (dirty_) return S_OK;
        if (inner_ && !link_) {
            IPersistStorage* p = nullptr;
            if (SUCCEEDED(inner_->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p)))) {
                HRESULT hr = p->IsDirty();
                p->Release();
                return hr;
            }
        }
        return S_FALSE;
    }
    STDMETHODIMP InitNew(IStorage* storage) override {
        if (!storage) return E_INVALIDARG;
        // A handler holds one storage at a time; HandsOffStorage has to give it up before InitNew
        // or Load is accepted again.
        if (storage_) return CO_E_ALREADYINITIALIZED;
        storage->AddRef();
        storage_ = storage;
        // Makes Run call the server's InitNew rather than its Load.
        loaded_ = false;
        dirty_ = true;
        if (inner_ && !link_) return InnerPersist([&](IPersistStorage* p) { return p->InitNew(storage); });
        return S_OK;
    }
    STDMETHODIMP Load(IStorage* storage) override {
        if (!storage) return E_INVALIDARG;
        if (storage_) return CO_E_ALREADYINITIALIZED;
        // Only the pictures are read here; the server is not started. OLE_E_BLANK means that no
        // picture is stored for the aspect, which is normal and leaves its slot unmarked, while
        // other errors end the load.
        for (DWORD a : kAspects) {
            CachedPicture p;
            HRESULT hr = ReadPresentation(storage, a, &p);
            if (SUCCEEDED(hr)) {
                cached_[SlotOf(a)] = true;
                pictures_[SlotOf(a)] = std::move(p);
            } else if (hr != OLE_E_BLANK) {
                return hr;
            }
        }
        if (link_) {
            HRESULT hr = ReadLink(storage);
            if (FAILED(hr)) return hr;
        }
        // The storage is taken only after the reads have succeeded, so a failed Load leaves the
        // handler without one.
        storage->AddRef();
        storage_ = storage;
        loaded_ = true;
        dirty_ = false;
        return S_OK;
    }
    STDMETHODIMP Save(IStorage* storage, BOOL same) override {
        if (!storage) return E_INVALIDARG;
        HRESULT hr = S_OK;
        // A running object writes its own data, and the handler adds the pictures after it. If
        // nothing runs and the target is the storage already held, the data is in place and no
        // copy is made.
        if (!link_ && inner_) {
            hr = InnerPersist([&](IPersistStorage* p) { return p->Save(storage, same); });
        } else if (!link_ && !same && storage_ && storage_ != storage) {
            // Not running: the object's data is what its storage holds.
            hr = storage_->CopyTo(0, nullptr, nullptr, storage);
        }
        if (SUCCEEDED(hr) && link_) hr = WriteLink(storage);
        for (DWORD a : kAspects) {
            const int s = SlotOf(a);
            if (FAILED(hr)) break;
            // Each slot is either written or its old stream removed, so that a picture dropped by
            // Uncache does not come back with the next Load. The removal's result is ignored,
            // since the stream may not exist.
            if (cached_[s] && !pictures_[s].bits.empty()) {
                hr = WritePresentation(storage, pictures_[s]);
            } else if (LPCOLESTR name = PresentationStreamName(a)) {
                storage->DestroyElement(name);
            }
        }
        // Saving to another storage makes a copy and leaves the object's changes unsaved in its
        // own.
        if (SUCCEEDED(hr) && same) dirty_ = false;
        return hr;
    }
    STDMETHODIMP SaveCompleted(IStorage* storage) override {
        // A null storage means that the one held stays in use; otherwise the new one replaces it,
        // referenced before the old one is dropped. This is also how a container returns a storage
        // after HandsOffStorage.
        if (storage) {
            storage->AddRef();
            Drop(storage_);
            storage_ = storage;
        }
        if (inner_ && !link_) InnerPersist([&](IPersistStorage* p) { return p->SaveCompleted(storage); });
        if (holder_) holder_->SendOnSave();
        return S_OK;
    }
    STDMETHODIMP HandsOffStorage() override {
        // The server's object lets go first, then the handler. Until SaveCompleted, InitNew or
        // Load brings a storage, an embedded object that is not running cannot be started.
        if (inner_ && !link_) InnerPersist([&](IPersistStorage* p) { return p->HandsOffStorage(); });
        Drop(storage_);
        return S_OK;
    }

    // IDataObject
    STDMETHODIMP GetData(FORMATETC* format, STGMEDIUM* medium) override {
        if (!format || !medium) return E_INVALIDARG;
        // The running object is asked first. If there is none or it refuses, a request for a
        // metafile picture can still be met from the cache.
        if (IDataObject* d = InnerData()) {
            HRESULT hr = d->GetData(format, medium);
            d->Release();
            if (SUCCEEDED(hr)) return hr;
        }
        const int slot = SlotOf(format->dwAspect);
        if (format->cfFormat != CF_METAFILEPICT || slot < 0 || !(format->tymed & TYMED_MFPICT) ||
            pictures_[slot].bits.empty())
            return OLE_E_NOTRUNNING;
        HGLOBAL h = MetafilePictFromPicture(pictures_[slot]);
        if (!h) return E_OUTOFMEMORY;
        *medium = STGMEDIUM{};
        // Clearing the medium has left its release object null, which by OLE's rules makes the
        // caller the owner of the handle.
        medium->tymed = TYMED_MFPICT;
        medium->hMetaFilePict = h;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC* format, STGMEDIUM* medium) override {
        IDataObject* d = InnerData();
        if (!d) return OLE_E_NOTRUNNING;
        HRESULT hr = d->GetDataHere(format, medium);
        d->Release();
        return hr;
    }
    STDMETHODIMP QueryGetData(FORMATETC* format) override {
        if (!format) return E_INVALIDARG;
        const int slot = SlotOf(format->dwAspect);
        // The cache is asked first, so that a container learns of a cached picture while nothing
        // runs.
        if (format->cfFormat == CF_METAFILEPICT && slot >= 0 && !pictures_[slot].bits.empty()) return S_OK;
        IDataObject* d = InnerData();
        if (!d) return OLE_E_NOTRUNNING;
        HRESULT hr = d->QueryGetData(format);
        d->Release();
        return hr;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
        if (out) out->ptd = nullptr;
        return DATA_S_SAMEFORMATETC;
    }
    STDMETHODIMP EnumFormatEtc(DWORD direction, IEnumFORMATETC** out) override {
        IDataObject* d = InnerData();
        // OLE_S_USEREG sends the caller to the registry for the class's formats while there is no
        // object to ask.
        if (!d) return OLE_S_USEREG;
        HRESULT hr = d->EnumFormatEtc(direction, out);
        d->Release();
        return hr;
    }
    STDMETHODIMP DAdvise(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) override {
        IDataObject* d = InnerData();
        if (!d) return OLE_E_NOTRUNNING;
        // The connection is the running object's own and the handler keeps no record of it, so it
        // must be made again after the object is restarted.
        HRESULT hr = d->DAdvise(format, flags, sink, connection);
        d->Release();
        return hr;
    }
    STDMETHODIMP DUnadvise(DWORD connection) override {
        IDataObject* d = InnerData();
        if (!d) return OLE_E_NOCONNECTION;
        HRESULT hr = d->DUnadvise(connection);
        d->Release();
        return hr;
    }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

    // IRunnableObject
    STDMETHODIMP GetRunningClass(CLSID* clsid) override { return GetUserClassID(clsid); }
    STDMETHODIMP Run(IBindCtx*) override {
        if (inner_) return S_OK;
        // Flags of 0 mean that a source whose class has changed is refused with OLE_E_CLASSDIFF.
        if (link_) return BindToSource(0, nullptr);
        if (!storage_) return OLE_E_NOSTORAGE;
        IUnknown* inner = nullptr;
        // A class treated as another is run by the other's server.
        CLSID runAs = clsid_;
        // Only the choice of server changes: clsid_ stays as it is and remains the class that
        // GetClassID reports.
        CoGetTreatAsClass(clsid_, &runAs);
        HRESULT hr = CoCreateInstance(runAs, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&inner));
        if (FAILED(hr)) return hr;
        IPersistStorage* p = nullptr;
        hr = inner->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p));
        // loaded_ tells whether the storage already holds the object's data or is a new one for
        // the server to set up.
        if (SUCCEEDED(hr)) hr = loaded_ ? p->Load(storage_) : p->InitNew(storage_);
        Drop(p);
        if (FAILED(hr)) {
            inner->Release();
            return hr;
        }
        // Set only after the server has accepted the storage, so a failed start leaves the handler
        // not running. The reference from CoCreateInstance passes to inner_ without another
        // AddRef, and Connect needs inner_ in place.
        inner_ = inner;
        Connect();
        return S_OK;
    }
    STDMETHODIMP_(BOOL) IsRunning() override { return inner_ ? TRUE : FALSE; }
    STDMETHODIMP LockRunning(BOOL, BOOL) override { return S_OK; }
    STDMETHODIMP SetContainedObject(BOOL contained) override {
        contained_ = contained != FALSE;
        return S_OK;
    }

    // IOleLink
    STDMETHODIMP SetUpdateOptions(DWORD option) override {
        if (option != OLEUPDATE_ALWAYS && option != OLEUPDATE_ONCALL) return E_INVALIDARG;
        updateOption_ = option;
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP GetUpdateOptions(DWORD* option) override {
        if (!option) return E_POINTER;
        *option = updateOption_;
        return S_OK;
    }
    STDMETHODIMP SetSourceMoniker(IMoniker* moniker, REFCLSID clsid) override {
        if (!moniker) return E_INVALIDARG;
        LPOLESTR name = nullptr;
        // The link keeps its source as a display name only. The name is fetched before the old
        // source is unbound, so a moniker that cannot give one leaves the link as it was.
        HRESULT hr = moniker->GetDisplayName(nullptr, nullptr, &name);
        if (FAILED(hr)) return hr;
        UnbindSource();
        sourceName_ = name;
        CoTaskMemFree(name);
        // GUID_NULL keeps the class known so far.
        if (clsid != GUID_NULL) sourceClass_ = clsid;
        sourceTime_ = 0;
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP GetSourceMoniker(IMoniker** out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (sourceName_.empty()) return MK_E_UNAVAILABLE;
        return CreateFileMoniker(reinterpret_cast<LPCOLESTR>(FilePart().c_str()), out);
    }
    STDMETHODIMP SetSourceDisplayName(LPCOLESTR name) override {
        if (!name || !*name) return E_INVALIDARG;
        UnbindSource();
        // sourceClass_ is kept, so binding to a new file of another class fails with
        // OLE_E_CLASSDIFF unless the caller passes OLELINKBIND_EVENIFCLASSDIFF. The zero time
        // makes the link count as out of date.
        sourceName_ = name;
        sourceTime_ = 0;
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP GetSourceDisplayName(LPOLESTR* out) override {
        if (!out) return E_POINTER;
        *out = nullptr;
        if (sourceName_.empty()) return MK_E_UNAVAILABLE;
        // Counts the NUL: a name of 5 characters takes 12 bytes. The caller frees them with
        // CoTaskMemFree.
        const size_t bytes = (sourceName_.size() + 1) * sizeof(OLECHAR);
        *out = static_cast<LPOLESTR>(CoTaskMemAlloc(bytes));
        if (!*out) return E_OUTOFMEMORY;
        std::memcpy(*out, sourceName_.c_str(), bytes);
        return S_OK;
    }
    STDMETHODIMP BindToSource(DWORD flags, IBindCtx*) override {
        // A bound source is kept without a look at its file; Update is what unbinds a source whose
        // file has changed.
        if (inner_) return S_OK;
        if (sourceName_.empty()) return OLE_E_CANT_BINDTOSOURCE;
        const std::u16string file = FilePart();
        CLSID cls = GUID_NULL;
        if (FAILED(GetClassFile(reinterpret_cast<LPCOLESTR>(file.c_str()), &cls)))
            return OLE_E_CANT_BINDTOSOURCE;
        // A source class of GUID_NULL means that none is known yet, and whatever class the file
        // has is accepted.
        if (cls != sourceClass_ && sourceClass_ != GUID_NULL && !(flags & OLELINKBIND_EVENIFCLASSDIFF))
            return OLE_E_CLASSDIFF;
        IUnknown* inner = nullptr;
        HRESULT hr = CoCreateInstance(cls, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown,
                                      reinterpret_cast<void**>(&inner));
        if (FAILED(hr)) return OLE_E_CANT_BINDTOSOURCE;
        IPersistFile* pf = nullptr;
        hr = inner->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf));
        if (SUCCEEDED(hr)) hr = pf->Load(reinterpret_cast<LPCOLESTR>(file.c_str()), STGM_READ);
        Drop(pf);
        if (FAILED(hr)) {
            inner->Release();
            return OLE_E_CANT_BINDTOSOURCE;
        }
        // Taken over only on success, so that after an accepted change of class later binds
        // compare with the new one.
        sourceClass_ = cls;
        inner_ = inner;
        Connect();
        return S_OK;
    }
    // Reports the binding this link already has; it does not look for a source or start one.
    STDMETHODIMP BindIfRunning() override { return inner_ ? S_OK : S_FALSE; }
    STDMETHODIMP GetBoundSource(IUnknown** out) override {
        if (!out) return E_POINTER;
        *out = inner_;
        if (inner_) inner_->AddRef();
        return inner_ ? S_OK : E_FAIL;
    }
    STDMETHODIMP UnbindSource() override {
        // The name, class, recorded time and pictures stay, so the link can still be drawn and
        // bound again.
        Disconnect();
        return S_OK;
    }
    STDMETHODIMP Update(IBindCtx*) override { return Update(); }

    void OnInnerView(DWORD aspect) {
        // An aspect without a slot is treated as content, because the slot indexes the arrays
        // below.
        if (SlotOf(aspect) < 0) aspect = DVASPECT_CONTENT;
        // The picture is replaced before the container is told, so that a container drawing from
        // within the notification gets the new one.
        if (cached_[SlotOf(aspect)]) FillPicture(aspect);
        dirty_ = true;
        if (viewSink_ && (viewAspects_ & aspect)) viewSink_->OnViewChange(aspect, -1);
    }
    void OnInnerData() {
        // The notification carries no data, as Connect asks for it with ADVF_NODATA; the view
        // change that follows fetches the picture.
        if (viewSink_) viewSink_->OnDataChange(nullptr, nullptr);
        OnInnerView(DVASPECT_CONTENT);
    }
    void OnInnerSave() {
        if (holder_) holder_->SendOnSave();
    }
    void OnInnerClose() {
        // A link stays bound when its source reports a close. An embedded object is disconnected
        // before the container's sinks are told, so they find the handler no longer running.
        if (!link_) Disconnect();
        if (holder_) holder_->SendOnClose();
    }

private:
    ~DefaultHandler() {
        // Runs first because it ends the server's connections through pointers that are dropped
        // afterwards. The sink is detached before its release, since the server may still hold a
        // reference to it.
        Disconnect();
        sink_->Detach();
        Drop(sink_);
        Drop(site_);
        Drop(storage_);
        Drop(viewSink_);
        Drop(holder_);
    }

    // The class shown to the user: for a link that of its source, which is GUID_NULL until a
    // source class is known.
    CLSID UserClass() const { return link_ ? sourceClass_ : clsid_; }
    IOleObject* InnerOle() {
        if (!inner_) return nullptr;
        // Asked for once and then kept until Disconnect. Callers must not release the result,
        // unlike that of InnerData, which is a new reference each time.
        if (!innerOle_) inner_->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&innerOle_));
        return innerOle_;
    }
    IDataObject* InnerData() {
        IDataObject* d = nullptr;
        if (inner_) inner_->QueryInterface(IID_IDataObject, reinterpret_cast<void**>(&d));
        return d;
    }
    template <class F>
    HRESULT InnerPersist(F f) {
        // Needs a non-null inner_, which callers check. The interface passed to f is released
        // right after the call, so f must not keep it.
        IPersistStorage* p = nullptr;
        HRESULT hr = inner_->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p));
        if (FAILED(hr)) return hr;
        hr = f(p);
        p->Release();
        return hr;
    }
    // The server's object told of the site and host names, and asked to
    // tell its changes; its pictures fill the cache.
    void Connect() {
        if (IOleObject* o = InnerOle()) {
            // A link's source does not live in this container, so it is not given the container's
            // site.
            if (!link_) o->SetClientSite(site_);
            if (!hostApp_.empty()) o->SetHostNames(hostApp_.c_str(), hostDoc_.c_str());
            o->Advise(sink_, &oleConnection_);
        }
        if (IDataObject* d = InnerData()) {
            FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_CONTENT, -1, TYMED_MFPICT};
            // The server is asked to announce changes without sending data. A 0 marks a refused
            // connection, so that Disconnect does not try to end it.
            if (FAILED(d->DAdvise(&f, ADVF_NODATA, sink_, &dataConnection_))) dataConnection_ = 0;
            d->Release();
        }
        RefreshPictures();
    }
    void Disconnect() {
        // Makes a repeated call harmless, which Close, UnbindSource and the destructor rely on.
        if (!inner_) return;
        if (IOleObject* o = InnerOle()) {
            // The connections are ended while the interfaces are still held; the references go
            // last.
            if (oleConnection_) o->Unadvise(oleConnection_);
            if (!link_) o->SetClientSite(nullptr);
        }
        if (dataConnection_) {
            if (IDataObject* d = InnerData()) {
                d->DUnadvise(dataConnection_);
                d->Release();
            }
        }
        oleConnection_ = dataConnection_ = 0;
        Drop(innerOle_);
        Drop(inner_);
    }
    // The content picture is fetched anew each time, whereas an icon is fetched only while its
    // slot is empty.
    void RefreshPictures() {
        for (DWORD a : kAspects)
            if (cached_[SlotOf(a)] && (a == DVASPECT_CONTENT || pictures_[SlotOf(a)].bits.empty())) FillPicture(a);
    }
    bool FillPicture(DWORD aspect) {
        IDataObject* d = InnerData();
        if (!d) return false;
        // If the object cannot supply a picture, the slot keeps the one it had.
        const bool ok = FillPictureFrom(d, aspect);
        d->Release();
        return ok;
    }
    bool FillPictureFrom(IDataObject* d, DWORD aspect) {
        FORMATETC f{CF_METAFILEPICT, nullptr, aspect, -1, TYMED_MFPICT};
        STGMEDIUM m{};
        if (FAILED(d->GetData(&f, &m))) return false;
        CachedPicture p;
        // The medium is released whether or not the picture could be decoded, and the slot changes
        // only after a successful decode.
        const bool ok = m.tymed == TYMED_MFPICT && PictureFromMetafilePict(m.hMetaFilePict, aspect, &p);
        ReleaseStgMedium(&m);
        if (!ok) return false;
        pictures_[SlotOf(aspect)] = std::move(p);
        dirty_ = true;
        return true;
    }

    std::u16string FilePart() const {
        // A source name may have an item after a '!': "C:\data.doc!Part1" gives "C:\data.doc".
        // Without one the whole name is the file.
        const size_t bang = sourceName_.find(u'!');
        return bang == std::u16string::npos ? sourceName_ : sourceName_.substr(0, bang);
    }
    ULONGLONG SourceTime() const {
        std::string path;
        if (FAILED(StgHostPath(reinterpret_cast<LPCOLESTR>(FilePart().c_str()), &path))) return 0;
        std::error_code ec;
        // The form with an error code returns instead of throwing, so a missing file becomes a
        // time of 0.
        auto t = std::filesystem::last_write_time(path, ec);
        if (ec) return 0;
        // Setting the lowest bit keeps a real time from being 0, the mark for no time. Counts of
        // 1000 and 1001 both become 1001, so a difference of that single tick goes unnoticed.
        return static_cast<ULONGLONG>(t.time_since_epoch().count()) | 1;
    }
    HRESULT ReadLink(IStorage* storage) {
        IStream* s = nullptr;
        HRESULT hr = storage->OpenStream(kLinkStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
        if (FAILED(hr)) return hr;
        LinkRecord r{};
        ULONG n = 0;
        hr = s->Read(&r, sizeof r, &n);
        // A short record or a count outside 1 to kMaxLinkName means a damaged stream, and the
        // count has to be checked before it sizes the string.
        if (SUCCEEDED(hr) && (n != sizeof r || r.nameChars == 0 || r.nameChars > kMaxLinkName))
            hr = STG_E_DOCFILECORRUPT;
        std::u16string name;
        if (SUCCEEDED(hr)) {
            name.resize(r.nameChars);
            hr = s->Read(name.data(), r.nameChars * sizeof(OLECHAR), &n);
            if (SUCCEEDED(hr) && n != r.nameChars * sizeof(OLECHAR)) hr = STG_E_DOCFILECORRUPT;
        }
        s->Release();
        if (FAILED(hr)) return hr;
        // The members are set only after both reads have succeeded, so a damaged stream leaves
        // them unchanged. An unknown update option becomes OLEUPDATE_ALWAYS.
        updateOption_ = r.updateOption == OLEUPDATE_ONCALL ? OLEUPDATE_ONCALL : OLEUPDATE_ALWAYS;
        sourceClass_ = r.sourceClass;
        sourceTime_ = r.sourceTime;
        sourceName_ = std::move(name);
        return S_OK;
    }
    HRESULT WriteLink(IStorage* storage) {
        IStream* s = nullptr;
        // STGM_CREATE replaces a stream from an earlier save, so nothing of a longer old name is
        // left behind.
        HRESULT hr = storage->CreateStream(kLinkStreamName, kStreamMode | STGM_CREATE, 0, 0, &s);
        if (FAILED(hr)) return hr;
        LinkRecord r{updateOption_, sourceClass_, sourceTime_, static_cast<DWORD>(sourceName_.size())};
        ULONG n = 0;
        hr = s->Write(&r, sizeof r, &n);
        if (SUCCEEDED(hr)) hr = s->Write(sourceName_.data(), r.nameChars * sizeof(OLECHAR), &n);
        s->Release();
        return hr;
    }

    // The first reference belongs to whoever receives the new handler from CreateDefaultHandler.
    ULONG refs_ = 1;
    CLSID clsid_;
    bool link_;
    // Non-null exactly while the object is running or the link bound; IsRunning and BindIfRunning
    // test nothing else.
    IUnknown* inner_ = nullptr;
    IOleObject* innerOle_ = nullptr;
    IOleClientSite* site_ = nullptr;
    IStorage* storage_ = nullptr;
    IOleAdviseHolder* holder_ = nullptr;
    InnerSink* sink_ = nullptr;
    IAdviseSink* viewSink_ = nullptr;
    DWORD viewAspects_ = 0;
    // 0 means no connection.
    DWORD oleConnection_ = 0, dataConnection_ = 0;
    // Marks the aspects to be kept and saved. A marked slot may still have an empty picture until
    // the object supplies one.
    bool cached_[2] = {false, false};
    CachedPicture pictures_[2];
    bool loaded_ = false;
    bool dirty_ = false;
    bool contained_ = false;
    std::u16string hostApp_, hostDoc_;
    // A link's source.
    std::u16string sourceName_;
    CLSID sourceClass_ = GUID_NULL;
    DWORD updateOption_ = OLEUPDATE_ALWAYS;
    ULONGLONG sourceTime_ = 0;
};

// The sink's methods stand after the handler because they need its full definition; the null tests
// cover calls that arrive after Detach.
void InnerSink::OnDataChange(FORMATETC*, STGMEDIUM*) {
    if (handler_) handler_->OnInnerData();
}
void InnerSink::OnViewChange(DWORD aspect, LONG) {
    if (handler_) handler_->OnInnerView(aspect);
}
void InnerSink::OnSave() {
    if (handler_) handler_->OnInnerSave();
}
void InnerSink::OnClose() {
    if (handler_) handler_->OnInnerClose();
}

}  // namespace

// The caller receives the handler's first reference. With inner given, the handler is running from
// the start; otherwise it waits for a storage or a link source. The result leaves as the
// IOleObject base because a direct conversion to IUnknown would be ambiguous, and that is the
// pointer QueryInterface gives for IUnknown.
HRESULT CreateDefaultHandler(REFCLSID clsid, IUnknown* inner, bool link, IUnknown** out) {
    if (!out) return E_POINTER;
    auto* h = new (std::nothrow) DefaultHandler(clsid, link);
    if (!h) return E_OUTOFMEMORY;
    if (inner) h->Adopt(inner);
    *out = static_cast<IOleObject*>(h);
    return S_OK;
}
