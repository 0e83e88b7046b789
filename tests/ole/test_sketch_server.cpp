// The test sketch server (test_sketch.h): the server's objects and the
// module's exports.
#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/com/class_objects.h"
#include "platform/com/lockbytes_file.h"
#include "platform/com/ole_object.h"
#include "platform/com/persist.h"
#include "platform/com/storage.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/gdi/metafile.h"
#include "platform/gdi/objects.h"
#include "platform/kernel/memory.h"
#include "tests/ole/test_sketch.h"

namespace {

// Sketches alive, from constructor to destructor. DllCanUnloadNow answers S_OK only at zero, since
// a live sketch still needs the module's code.
std::atomic<long> g_objects{0};
constexpr DWORD kMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;

// The whole content is c_. SetColour and SetExtent change it and call Changed, which marks it
// dirty and tells the data sinks. The extent stays above zero, because SetExtent and both Loads
// turn away anything else.
class Sketch final : public IOleObject, public IDataObject, public IPersistStorage, public IPersistFile,
                     public ITestSketch {
public:
    Sketch() { ++g_objects; }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        void* p = nullptr;
        // Several bases bring an IUnknown, so the same one is used each time: COM compares these
        // pointers to tell whether two interfaces belong to one object.
        if (riid == IID_IUnknown || riid == IID_IOleObject) p = static_cast<IOleObject*>(this);
        else if (riid == IID_IDataObject) p = static_cast<IDataObject*>(this);
        else if (riid == IID_IPersistStorage || riid == IID_IPersist) p = static_cast<IPersistStorage*>(this);
        else if (riid == IID_IPersistFile) p = static_cast<IPersistFile*>(this);
        else if (riid == IID_ITestSketch) p = static_cast<ITestSketch*>(this);
        *ppv = p;
        if (!p) return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs_; }
    STDMETHODIMP_(ULONG) Release() override {
        ULONG r = --refs_;
        if (!r) delete this;
        return r;
    }

    // IOleObject
    STDMETHODIMP SetClientSite(IOleClientSite* site) override {
        // The new site is referenced before the old one is released; if the same site is set
        // again, the other order could free it in between.
        if (site) site->AddRef();
        if (site_) site_->Release();
        site_ = site;
        return S_OK;
    }
    STDMETHODIMP GetClientSite(IOleClientSite** site) override {
        *site = site_;
        if (site_) site_->AddRef();
        return S_OK;
    }
    STDMETHODIMP SetHostNames(LPCOLESTR, LPCOLESTR) override { return S_OK; }
    STDMETHODIMP Close(DWORD) override {
        // The refusal comes before any change: the sketch stays shown and its sinks are not told
        // of a close.
        if (refuseClose_) return OLE_E_PROMPTSAVECANCELLED;
        // Pairs with the OnShowWindow(TRUE) of verb 1; a sketch that was not opened sends nothing.
        if (shown_ && site_) site_->OnShowWindow(FALSE);
        shown_ = false;
        for (auto& e : oleSinks_) e.second->OnClose();
        return S_OK;
    }
    STDMETHODIMP SetMoniker(DWORD, IMoniker*) override { return S_OK; }
    STDMETHODIMP GetMoniker(DWORD, DWORD, IMoniker** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP InitFromData(IDataObject*, BOOL, DWORD) override { return E_NOTIMPL; }
    STDMETHODIMP GetClipboardData(DWORD, IDataObject** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP DoVerb(LONG verb, MSG*, IOleClientSite*, LONG, HWND, const RECT*) override {
        // Counted before the verb is looked at, so VerbsDone includes invalid ones.
        ++verbs_;
        // 0x0000FF turns to 0x00FF00 and any other colour to 0x0000FF, so two edits bring a new
        // sketch back to its first colour.
        if (verb == 0) {
            // Edit: the sketch turns to its next colour.
            SetColour(c_.colour == 0x0000FF ? 0x00FF00 : 0x0000FF);
        } else if (verb == 1) {
            shown_ = true;
            if (site_) site_->OnShowWindow(TRUE);
        } else if (verb != OLEIVERB_SHOW && verb != OLEIVERB_HIDE) {
            // This is a success code, so a caller that tests only with FAILED does not notice it.
            return OLEOBJ_S_INVALIDVERB;
        }
        return S_OK;
    }
    STDMETHODIMP EnumVerbs(IEnumOLEVERB** out) override {
        *out = nullptr;
        // Sends the caller to the registry, where RegisterTestSketchServer wrote the verbs;
        // GetUserType and GetMiscStatus answer in the same way.
        return OLE_S_USEREG;
    }
    STDMETHODIMP Update() override { return S_OK; }
    STDMETHODIMP IsUpToDate() override { return S_OK; }
    STDMETHODIMP GetUserClassID(CLSID* clsid) override {
        *clsid = kTestSketchClass;
        return S_OK;
    }
    STDMETHODIMP GetUserType(DWORD, LPOLESTR* name) override {
        *name = nullptr;
        return OLE_S_USEREG;
    }
    STDMETHODIMP SetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT || !size || size->cx <= 0 || size->cy <= 0) return E_INVALIDARG;
        c_.cx = size->cx;
        c_.cy = size->cy;
        Changed();
        return S_OK;
    }
    STDMETHODIMP GetExtent(DWORD aspect, SIZEL* size) override {
        if (aspect != DVASPECT_CONTENT) return E_INVALIDARG;
        *size = SIZEL{c_.cx, c_.cy};
        return S_OK;
    }
    STDMETHODIMP Advise(IAdviseSink* sink, DWORD* c) override { return Add(oleSinks_, sink, c); }
    STDMETHODIMP Unadvise(DWORD c) override { return Remove(oleSinks_, c); }
    STDMETHODIMP EnumAdvise(IEnumSTATDATA** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP GetMiscStatus(DWORD, DWORD* status) override {
        *status = 0;
        return OLE_S_USEREG;
    }
    STDMETHODIMP SetColorScheme(LOGPALETTE*) override { return S_OK; }

    // IDataObject: the content as a metafile picture of a filled box.
    STDMETHODIMP GetData(FORMATETC* f, STGMEDIUM* m) override {
        if (f->cfFormat != CF_METAFILEPICT || f->dwAspect != DVASPECT_CONTENT) return DV_E_FORMATETC;
        // tymed is a mask of the media the caller accepts, hence a bit test and not a comparison.
        if (!(f->tymed & TYMED_MFPICT)) return DV_E_TYMED;
        HDC dc = CreateMetaFileA(nullptr);
        SetWindowOrgEx(dc, 0, 0, nullptr);
        // The window equals the extent, so the box fills it and scales to whatever viewport the
        // picture is played in.
        SetWindowExtEx(dc, c_.cx, c_.cy, nullptr);
        HBRUSH b = CreateSolidBrush(c_.colour);
        HGDIOBJ old = SelectObject(dc, b);
        Rectangle(dc, 0, 0, c_.cx, c_.cy);
        // A brush must not be deleted while it is selected, so the old one goes back first.
        SelectObject(dc, old);
        DeleteObject(b);
        HMETAFILE mf = CloseMetaFile(dc);
        // The format travels as global memory holding a METAFILEPICT, which in turn holds the
        // metafile. Its extents are in HIMETRIC: 2540 is 25.4 mm.
        HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, sizeof(METAFILEPICT));
        auto* mp = static_cast<METAFILEPICT*>(GlobalLock(h));
        *mp = METAFILEPICT{MM_ANISOTROPIC, c_.cx, c_.cy, mf};
        GlobalUnlock(h);
        *m = STGMEDIUM{};
        // The clearing left pUnkForRelease null, so the receiver owns the memory and the metafile
        // and frees both with ReleaseStgMedium.
        m->tymed = TYMED_MFPICT;
        m->hMetaFilePict = h;
        return S_OK;
    }
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP QueryGetData(FORMATETC* f) override {
        return f->cfFormat == CF_METAFILEPICT && f->dwAspect == DVASPECT_CONTENT ? S_OK : DV_E_FORMATETC;
    }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink* sink, DWORD* c) override { return Add(dataSinks_, sink, c); }
    STDMETHODIMP DUnadvise(DWORD c) override { return Remove(dataSinks_, c); }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }

    // IPersistStorage and IPersistFile
    STDMETHODIMP GetClassID(CLSID* clsid) override {
        *clsid = kTestSketchClass;
        return S_OK;
    }
    // One override serves both persist interfaces, as with GetClassID; their Load and Save methods
    // are told apart by parameter types.
    STDMETHODIMP IsDirty() override { return dirty_ ? S_OK : S_FALSE; }
    STDMETHODIMP InitNew(IStorage*) override {
        c_ = SketchContents{0x0000FF, 2540, 2540};
        // A new sketch is in no storage yet, so it starts dirty.
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP Load(IStorage* stg) override {
        IStream* s = nullptr;
        HRESULT hr = stg->OpenStream(u"Contents", nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s);
        if (FAILED(hr)) return hr;
        ULONG n = 0;
        // Read into a local, so a short or bad stream leaves the current content as it was. All 12
        // bytes must arrive: 8 give STG_E_DOCFILECORRUPT.
        SketchContents c{};
        hr = s->Read(&c, sizeof c, &n);
        s->Release();
        if (FAILED(hr) || n != sizeof c || c.cx <= 0 || c.cy <= 0) return STG_E_DOCFILECORRUPT;
        c_ = c;
        dirty_ = false;
        return S_OK;
    }
    STDMETHODIMP Save(IStorage* stg, BOOL same) override {
        IStream* s = nullptr;
        // STGM_CREATE replaces an existing stream, so saving again into the same storage works.
        HRESULT hr = stg->CreateStream(u"Contents", kMode | STGM_CREATE, 0, 0, &s);
        if (FAILED(hr)) return hr;
        hr = s->Write(&c_, sizeof c_, nullptr);
        s->Release();
        // A copy written to another storage leaves the sketch dirty, since its own storage still
        // lacks the change.
        if (SUCCEEDED(hr) && same) dirty_ = false;
        return hr;
    }
    STDMETHODIMP SaveCompleted(IStorage*) override { return S_OK; }
    STDMETHODIMP HandsOffStorage() override { return S_OK; }
    STDMETHODIMP Load(LPCOLESTR name, DWORD) override {
        std::string path;
        if (FAILED(StgHostPath(name, &path))) return STG_E_FILENOTFOUND;
        FILE* f = std::fopen(path.c_str(), "rb");
        if (!f) return STG_E_FILENOTFOUND;
        SketchContents c{};
        const bool ok = std::fread(&c, sizeof c, 1, f) == 1;
        std::fclose(f);
        if (!ok || c.cx <= 0 || c.cy <= 0) return STG_E_DOCFILECORRUPT;
        c_ = c;
        // Dirty, unlike after the storage Load: this content came from a file and the object's
        // storage does not hold it yet.
        dirty_ = true;
        return S_OK;
    }
    STDMETHODIMP Save(LPCOLESTR, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP SaveCompleted(LPCOLESTR) override { return S_OK; }
    STDMETHODIMP GetCurFile(LPOLESTR* out) override {
        *out = nullptr;
        return E_NOTIMPL;
    }

    // ITestSketch
    STDMETHODIMP_(DWORD) Colour() override { return c_.colour; }
    STDMETHODIMP_(void) SetColour(DWORD colour) override {
        c_.colour = colour;
        Changed();
    }
    STDMETHODIMP_(void) RefuseClose(BOOL refuse) override { refuseClose_ = refuse != FALSE; }
    STDMETHODIMP_(LONG) VerbsDone() override { return verbs_; }

private:
    using Sinks = std::vector<std::pair<DWORD, IAdviseSink*>>;
    // Private, so a sketch can end only through its own Release.
    ~Sketch() {
        if (site_) site_->Release();
        for (auto* list : {&oleSinks_, &dataSinks_})
            for (auto& e : *list) e.second->Release();
        --g_objects;
    }
    HRESULT Add(Sinks& list, IAdviseSink* sink, DWORD* c) {
        if (!sink || !c) return E_INVALIDARG;
        sink->AddRef();
        // One counter serves both lists, so a number from one does not match in the other. It is
        // raised first, so numbering starts at 1.
        list.push_back({++lastConnection_, sink});
        *c = lastConnection_;
        return S_OK;
    }
    HRESULT Remove(Sinks& list, DWORD c) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->first == c) {
                it->second->Release();
                list.erase(it);
                return S_OK;
            }
        return OLE_E_NOCONNECTION;
    }
    void Changed() {
        dirty_ = true;
        // A copy: a sink may unadvise while it is told.
        Sinks sinks = dataSinks_;
        // The copy needs references of its own: Remove releases the list's, and a sink that
        // unadvises another would leave a dead pointer later in this round. A sink removed
        // meanwhile is still told this once.
        for (auto& e : sinks) e.second->AddRef();
        for (auto& e : sinks) {
            e.second->OnDataChange(nullptr, nullptr);
            e.second->Release();
        }
    }

    ULONG refs_ = 1;
    SketchContents c_{0x0000FF, 2540, 2540};
    bool dirty_ = false;
    bool shown_ = false;
    bool refuseClose_ = false;
    LONG verbs_ = 0;
    IOleClientSite* site_ = nullptr;
    Sinks oleSinks_, dataSinks_;
    DWORD lastConnection_ = 0;
};

// The class object, with one static instance. Its counts are constants because no release frees
// it, so QueryInterface can hand out this without AddRef.
class Factory final : public IClassFactory {
public:
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown || riid == IID_IClassFactory) {
            *ppv = this;
            return S_OK;
        }
        *ppv = nullptr;
        return E_NOINTERFACE;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return 2; }
    STDMETHODIMP_(ULONG) Release() override { return 1; }
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        *ppv = nullptr;
        if (outer) return CLASS_E_NOAGGREGATION;
        auto* s = new Sketch;
        // The sketch starts with one reference, held here. On success the caller gets a second and
        // Release leaves that one; on failure Release destroys the sketch.
        HRESULT hr = s->QueryInterface(riid, ppv);
        s->Release();
        return hr;
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
};

Factory g_factory;

}  // namespace

extern "C" __attribute__((visibility("default"))) HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, LPVOID* ppv) {
    if (clsid != kTestSketchClass) {
        *ppv = nullptr;
        return CLASS_E_CLASSNOTAVAILABLE;
    }
    return g_factory.QueryInterface(riid, ppv);
}

extern "C" __attribute__((visibility("default"))) HRESULT DllCanUnloadNow() { return g_objects == 0 ? S_OK : S_FALSE; }
