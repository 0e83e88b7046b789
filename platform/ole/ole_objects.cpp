/*
 * Creates, loads, saves and runs OLE objects for a container, and answers registry questions about
 * their classes. Each creator makes an object, either the server's own or a default handler, gives
 * it a storage, primes its picture cache, and ends in Finish, which attaches the site and returns
 * the asked interface. OleCreateFromData instead copies the source into the caller's storage and
 * goes through OleLoad. OleCreateLinkFromData only extracts a path and hands over to
 * OleCreateLinkToFile. The class written into the storage at creation or by OleSave is what
 * OleLoad later reads to choose the handler. Nothing is shared between calls except the storage
 * and the registry.
 */
#include "platform/ole/ole_objects.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/com/class_objects.h"
#include "platform/com/guid.h"
#include "platform/com/ole1_stream.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown_impl.h"
#include "platform/kernel/memory.h"
#include "platform/ole/default_handler.h"
#include "platform/registry/registry.h"
#include "platform/user/messages/message_queue.h"

namespace {

// Releases a reference that may be null and clears the pointer, so cleanup can run whether or not
// the earlier QueryInterface succeeded.
template <class T>
void Drop(T*& p) {
    if (p) p->Release();
    p = nullptr;
}

// The text in below brings its own leading backslash, as in "\Verb"; an empty one names the class
// key itself.
std::string ClassKey(REFCLSID clsid, const char* below) {
    char text[64];
    GuidToStringA(clsid, text, sizeof text);
    return std::string("CLSID\\") + text + below;
}

// Reads the key's unnamed value. On failure out keeps what it had, which callers rely on when they
// test the text for empty afterwards. A value that does not fit the 512 bytes counts as a failure.
bool ReadRegText(const std::string& key, std::string* out) {
    char buffer[512] = {};
    LONG size = sizeof buffer;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, key.c_str(), buffer, &size) != ERROR_SUCCESS) return false;
    // Registry data need not end in a zero, so one is forced before the buffer is read as a
    // string.
    buffer[sizeof buffer - 1] = '\0';
    *out = buffer;
    return true;
}

// Returns a string from the COM task allocator, because the caller frees it with CoTaskMemFree.
// Null means out of memory.
LPOLESTR TaskString(const std::string& s) {
    auto* w = static_cast<LPOLESTR>(CoTaskMemAlloc((s.size() + 1) * sizeof(OLECHAR)));
    if (!w) return nullptr;
    // Each byte becomes one wide character. The cast to unsigned char keeps bytes above 0x7F from
    // being sign-extended, so 0xE9 gives 0x00E9 and not 0xFFE9.
    for (size_t i = 0; i < s.size(); ++i) w[i] = static_cast<unsigned char>(s[i]);
    w[s.size()] = 0;
    return w;
}

// Caches the picture the render option asks for, and primes it.
HRESULT SetUpCache(IUnknown* object, DWORD render, FORMATETC* format) {
    if (render == OLERENDER_NONE || render == OLERENDER_ASIS) return S_OK;
    IOleCache* cache = nullptr;
    // An object without a cache has nothing to set up, which is not an error.
    if (FAILED(object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&cache)))) return S_OK;
    FORMATETC content{0, nullptr, DVASPECT_CONTENT, -1, TYMED_NULL};
    // The caller's format counts only with OLERENDER_FORMAT. Otherwise, or when that format is
    // null, the cache gets the content aspect with no particular clipboard format.
    FORMATETC* f = render == OLERENDER_FORMAT && format ? format : &content;
    DWORD connection = 0;
    HRESULT hr = cache->Cache(f, ADVF_PRIMEFIRST, &connection);
    cache->Release();
    // May be a success code other than S_OK; Finish passes such a code on to the caller.
    return hr;
}

// The server's object of the class, wrapped by the default handler unless
// it has a view and a cache of its own.
HRESULT MakeObject(REFCLSID clsid, IUnknown** out) {
    *out = nullptr;
    IUnknown* inner = nullptr;
    HRESULT hr = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&inner));
    if (FAILED(hr)) return hr;
    IUnknown* view = nullptr;
    IUnknown* cache = nullptr;
    inner->QueryInterface(IID_IViewObject2, reinterpret_cast<void**>(&view));
    inner->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&cache));
    // Both interfaces are needed: an object that can draw but not cache, or the reverse, still
    // gets the handler around it. The two pointers serve only as a test and are dropped at once.
    const bool own = view && cache;
    Drop(view);
    Drop(cache);
    if (own) {
        *out = inner;
        return S_OK;
    }
    hr = CreateDefaultHandler(clsid, inner, false, out);
    // Gives up the reference from CoCreateInstance whether or not the handler was made, so on
    // failure the server's object is not leaked.
    inner->Release();
    return hr;
}

// The made object's new storage, site, cache and the asked interface; on
// failure the object goes.
HRESULT Finish(IUnknown* object, HRESULT cacheResult, IOleClientSite* site, REFIID riid, void** ppv) {
    // The site is optional, and an object without IOleObject is simply left without one.
    if (site) {
        IOleObject* ole = nullptr;
        if (SUCCEEDED(object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole)))) {
            ole->SetClientSite(site);
            ole->Release();
        }
    }
    HRESULT hr = object->QueryInterface(riid, ppv);
    // Finish takes over the caller's reference. After this the object lives on through the
    // interface in ppv, or goes if the query failed, so callers must not touch it again.
    object->Release();
    if (FAILED(hr)) return hr;
    // A failed cache does not fail the creation: the object is usable without a picture. Success
    // codes from the cache are returned as they are.
    return FAILED(cacheResult) ? S_OK : cacheResult;
}

// Ties a new object to its storage. The object stays the caller's on failure, so the caller
// releases it.
HRESULT InitNewIn(IUnknown* object, IStorage* storage, REFCLSID clsid) {
    IPersistStorage* p = nullptr;
    HRESULT hr = object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p));
    if (FAILED(hr)) return hr;
    // The class goes into the storage first, since OleLoad finds the handler by it when the object
    // is opened again.
    hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr)) hr = p->InitNew(storage);
    p->Release();
    return hr;
}

// Walks a private copy of the verb list, so later registry changes do not show in an enumeration
// already begun. A clone copies the list and the position and then moves independently.
class VerbEnum final : public UnknownImpl<IEnumOLEVERB, IID_IEnumOLEVERB> {
public:
    explicit VerbEnum(std::vector<std::pair<OLEVERB, std::u16string>> verbs) : verbs_(std::move(verbs)) {}
    // Hands out up to count verbs, each with a name the caller must free with CoTaskMemFree. With
    // three verbs, Next(2) returns S_OK and two verbs; a second Next(2) returns S_FALSE and one.
    STDMETHODIMP Next(ULONG count, OLEVERB* out, ULONG* fetched) override {
        ULONG n = 0;
        while (n < count && at_ < verbs_.size()) {
            out[n] = verbs_[at_].first;
            const std::u16string& name = verbs_[at_].second;
            out[n].lpszVerbName = static_cast<LPOLESTR>(CoTaskMemAlloc((name.size() + 1) * sizeof(OLECHAR)));
            if (out[n].lpszVerbName) std::memcpy(out[n].lpszVerbName, name.c_str(), (name.size() + 1) * 2);
            ++n;
            ++at_;
        }
        if (fetched) *fetched = n;
        return n == count ? S_OK : S_FALSE;
    }
    // The position may pass the end; Next then finds nothing until Reset. With three verbs and the
    // position at 2, Skip(1) gives S_OK and Skip(2) gives S_FALSE.
    STDMETHODIMP Skip(ULONG count) override {
        at_ += count;
        return at_ <= verbs_.size() ? S_OK : S_FALSE;
    }
    STDMETHODIMP Reset() override {
        at_ = 0;
        return S_OK;
    }
    STDMETHODIMP Clone(IEnumOLEVERB** out) override {
        auto* c = new VerbEnum(verbs_);
        c->at_ = at_;
        *out = c;
        return S_OK;
    }

private:
    std::vector<std::pair<OLEVERB, std::u16string>> verbs_;
    size_t at_ = 0;
};

}  // namespace

// Finds the class by the extension's registered ProgID first, and by the class stored inside a
// compound file second. Out is null again if both fail.
HRESULT GetClassFile(LPCOLESTR file, CLSID* out) {
    if (!out) return E_INVALIDARG;
    *out = GUID_NULL;
    if (!file) return MK_E_INVALIDEXTENSION;
    std::u16string name(reinterpret_cast<const char16_t*>(file));
    const size_t dot = name.rfind(u'.');
    const size_t slash = name.find_last_of(u"\\/");
    // A dot counts only after the last separator: "C:\docs.old\readme" has no extension, while
    // "C:\docs\a.b.doc" has ".doc". The dot stays in the text because the registry key includes
    // it.
    if (dot != std::u16string::npos && (slash == std::u16string::npos || dot > slash)) {
        std::string ext;
        for (size_t i = dot; i < name.size() && ext.size() < 32; ++i) ext += static_cast<char>(name[i] & 0x7F);
        std::string progId;
        if (ReadRegText(ext, &progId) && !progId.empty()) {
            std::u16string w(progId.begin(), progId.end());
            if (SUCCEEDED(CLSIDFromProgID(reinterpret_cast<LPCOLESTR>(w.c_str()), out))) return S_OK;
        }
    }
    if (StgIsStorageFile(file) == S_OK) {
        IStorage* stg = nullptr;
        if (SUCCEEDED(StgOpenStorage(file, nullptr, STGM_READ | STGM_SHARE_DENY_WRITE, nullptr, 0, &stg))) {
            HRESULT hr = ReadClassStg(stg, out);
            stg->Release();
            // A storage can carry a null class, which identifies nothing and so counts as not
            // found.
            if (SUCCEEDED(hr) && *out != GUID_NULL) return S_OK;
        }
    }
    *out = GUID_NULL;
    return MK_E_INVALIDEXTENSION;
}

HRESULT OleRegGetUserType(REFCLSID clsid, DWORD form, LPOLESTR* out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    std::string text;
    if (form != USERCLASSTYPE_FULL) {
        char sub[32];
        std::snprintf(sub, sizeof sub, "\\AuxUserType\\%lu", static_cast<unsigned long>(form));
        ReadRegText(ClassKey(clsid, sub), &text);
    }
    // A missing or empty short form falls back to the full name, the class key's own value. Form
    // 2, for example, looks under "\AuxUserType\2" first.
    if (text.empty() && (!ReadRegText(ClassKey(clsid, ""), &text) || text.empty())) return REGDB_E_CLASSNOTREG;
    *out = TaskString(text);
    return *out ? S_OK : E_OUTOFMEMORY;
}

HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD aspect, DWORD* status) {
    if (!status) return E_INVALIDARG;
    *status = 0;
    char sub[40];
    std::snprintf(sub, sizeof sub, "\\MiscStatus\\%lu", static_cast<unsigned long>(aspect));
    std::string text;
    // The entry for the aspect wins over the general one: aspect 1 reads "\MiscStatus\1" and then
    // "\MiscStatus". With neither, status stays 0 and the result is OLE_S_USEREG, which SUCCEEDED
    // accepts, so callers that care must compare the code.
    if (!ReadRegText(ClassKey(clsid, sub), &text) || text.empty())
        if (!ReadRegText(ClassKey(clsid, "\\MiscStatus"), &text) || text.empty()) return OLE_S_USEREG;
    *status = static_cast<DWORD>(std::strtoul(text.c_str(), nullptr, 10));
    return S_OK;
}

HRESULT OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB** out) {
    if (!out) return E_INVALIDARG;
    *out = nullptr;
    HKEY key = 0;
    if (RegOpenKeyExA(HKEY_CLASSES_ROOT, ClassKey(clsid, "\\Verb").c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return OLEOBJ_E_NOVERBS;
    std::vector<std::pair<OLEVERB, std::u16string>> verbs;
    char name[32];
    for (DWORD i = 0; RegEnumKeyA(key, i, name, sizeof name) == ERROR_SUCCESS; ++i) {
        char value[256] = {};
        LONG size = sizeof value;
        if (RegQueryValueA(key, name, value, &size) != ERROR_SUCCESS) continue;
        value[sizeof value - 1] = '\0';
        // "text,menu flags,attributes"
        std::string v = value;
        // Both later fields are optional. "&Edit,0,2" gives the text "&Edit", flags 0 and
        // attributes 2; a plain "&Edit" leaves both numbers 0, and substr then takes the whole
        // value.
        const size_t c1 = v.find(','), c2 = c1 == std::string::npos ? c1 : v.find(',', c1 + 1);
        OLEVERB verb{};
        verb.lVerb = std::strtol(name, nullptr, 10);
        verb.fuFlags = c1 == std::string::npos ? 0 : std::strtoul(v.c_str() + c1 + 1, nullptr, 10);
        verb.grfAttribs = c2 == std::string::npos ? 0 : std::strtoul(v.c_str() + c2 + 1, nullptr, 10);
        const std::string text = v.substr(0, c1);
        verbs.push_back({verb, std::u16string(text.begin(), text.end())});
    }
    RegCloseKey(key);
    if (verbs.empty()) return OLEOBJ_E_NOVERBS;
    // Subkey names are text, so their order need not be numeric: "10" sorts before "2". Sorting by
    // number also puts the negative verbs first.
    std::sort(verbs.begin(), verbs.end(), [](auto& a, auto& b) { return a.first.lVerb < b.first.lVerb; });
    *out = new VerbEnum(std::move(verbs));
    return S_OK;
}

HRESULT OleCreate(REFCLSID clsid, REFIID riid, DWORD render, FORMATETC* format, IOleClientSite* site,
                  IStorage* storage, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!storage) return E_INVALIDARG;
    IUnknown* object = nullptr;
    HRESULT hr = MakeObject(clsid, &object);
    if (FAILED(hr)) return hr;
    // The storage must be set before the cache and the site, since a new persistent object may not
    // be used until InitNew has run.
    hr = InitNewIn(object, storage, clsid);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    // Kept apart from hr because a cache failure is not fatal here; Finish decides what to return.
    const HRESULT cache = SetUpCache(object, render, format);
    return Finish(object, cache, site, riid, ppv);
}

HRESULT OleCreateFromFile(REFCLSID clsid, LPCOLESTR file, REFIID riid, DWORD render, FORMATETC* format,
                          IOleClientSite* site, IStorage* storage, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!storage || !file) return E_INVALIDARG;
    CLSID cls = clsid;
    // A class given by the caller wins over the file's own; only GUID_NULL asks for a lookup.
    HRESULT hr = cls == GUID_NULL ? GetClassFile(file, &cls) : S_OK;
    if (FAILED(hr)) return hr;
    IUnknown* object = nullptr;
    hr = MakeObject(cls, &object);
    if (FAILED(hr)) return hr;
    hr = InitNewIn(object, storage, cls);
    IPersistFile* pf = nullptr;
    // The object gets its storage first and the file's contents second. A class that cannot load
    // from files fails here, and the object is released below.
    if (SUCCEEDED(hr)) hr = object->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&pf));
    if (SUCCEEDED(hr)) hr = pf->Load(file, STGM_READ);
    Drop(pf);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    const HRESULT cache = SetUpCache(object, render, format);
    return Finish(object, cache, site, riid, ppv);
}

HRESULT OleCreateLinkToFile(LPCOLESTR file, REFIID riid, DWORD render, FORMATETC* format, IOleClientSite* site,
                            IStorage* storage, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!storage || !file) return E_INVALIDARG;
    CLSID cls = GUID_NULL;
    HRESULT hr = GetClassFile(file, &cls);
    if (FAILED(hr)) return hr;
    IUnknown* object = nullptr;
    // No server object is passed: the handler starts with only the link, and the class comes from
    // the source file.
    hr = CreateDefaultHandler(cls, nullptr, true, &object);
    if (FAILED(hr)) return hr;
    IOleLink* link = nullptr;
    object->QueryInterface(IID_IOleLink, reinterpret_cast<void**>(&link));
    hr = InitNewIn(object, storage, cls);
    if (SUCCEEDED(hr)) hr = link->SetSourceDisplayName(file);
    // Unlike in the other creators, a cache failure here ends the creation, since hr carries it
    // through the steps below.
    if (SUCCEEDED(hr)) hr = SetUpCache(object, render, format);
    // The source is bound once, for its picture; the link stays bound.
    HRESULT cache = hr;
    if (SUCCEEDED(hr)) hr = link->BindToSource(0, nullptr);
    if (SUCCEEDED(hr)) {
        IOleObject* ole = nullptr;
        object->QueryInterface(IID_IOleObject, reinterpret_cast<void**>(&ole));
        // Update needs the bound source, so it comes after BindToSource; a source that cannot be
        // bound or updated fails the whole creation.
        hr = ole->Update();
        ole->Release();
    }
    Drop(link);
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    return Finish(object, cache, site, riid, ppv);
}

HRESULT OleCreateFromData(IDataObject* data, REFIID riid, DWORD render, FORMATETC* format, IOleClientSite* site,
                          IStorage* storage, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!data || !storage) return E_INVALIDARG;
    // The source's object as a storage: copied into the new storage, then loaded.
    for (const char* name : {"Embed Source", "Embedded Object"}) {
        FORMATETC f{static_cast<WORD>(RegisterClipboardFormatA(name)), nullptr, DVASPECT_CONTENT, -1, TYMED_ISTORAGE};
        STGMEDIUM m{};
        // Only a refusal to supply the format moves on to the next name. Once data has arrived,
        // any later failure is final, because the storage may already be partly written.
        if (FAILED(data->GetData(&f, &m))) continue;
        HRESULT hr = m.tymed == TYMED_ISTORAGE && m.pstg ? m.pstg->CopyTo(0, nullptr, nullptr, storage) : DV_E_TYMED;
        ReleaseStgMedium(&m);
        if (FAILED(hr)) return hr;
        IUnknown* object = nullptr;
        // Loaded without a site and as IUnknown; Finish supplies both the site and the caller's
        // interface after the cache is set up.
        hr = OleLoad(storage, IID_IUnknown, nullptr, reinterpret_cast<void**>(&object));
        if (FAILED(hr)) return hr;
        HRESULT cache = SetUpCache(object, render, format);
        if (SUCCEEDED(cache) && render != OLERENDER_NONE) {
            IOleCache* c = nullptr;
            if (SUCCEEDED(object->QueryInterface(IID_IOleCache, reinterpret_cast<void**>(&c)))) {
                // Fills the cache from the source's data, so the picture need not come from
                // running the server. Its result is ignored, as the object is valid without it.
                c->InitCache(data);
                c->Release();
            }
        }
        return Finish(object, cache, site, riid, ppv);
    }
    return DV_E_FORMATETC;
}

HRESULT OleCreateLinkFromData(IDataObject* data, REFIID riid, DWORD render, FORMATETC* format,
                              IOleClientSite* site, IStorage* storage, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!data || !storage) return E_INVALIDARG;
    // The source named as a file path by the data ("FileName", a drop of a file).
    FORMATETC f{static_cast<WORD>(RegisterClipboardFormatA("FileName")), nullptr, DVASPECT_CONTENT, -1,
                TYMED_HGLOBAL};
    STGMEDIUM m{};
    HRESULT hr = data->GetData(&f, &m);
    if (FAILED(hr)) return OLE_E_CANT_GETMONIKER;
    std::u16string file;
    if (m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        const DWORD n = GlobalSize(m.hGlobal);
        const char* p = static_cast<const char*>(GlobalLock(m.hGlobal));
        // Stops at the zero or at the end of the block, so an unterminated path is not read past
        // its memory. A failed lock leaves the path empty, which is refused below.
        for (DWORD i = 0; p && i < n && p[i]; ++i) file += static_cast<unsigned char>(p[i]);
        GlobalUnlock(m.hGlobal);
    }
    // The path has been copied out by now; the block must not be read after this.
    ReleaseStgMedium(&m);
    if (file.empty()) return OLE_E_CANT_GETMONIKER;
    return OleCreateLinkToFile(reinterpret_cast<LPCOLESTR>(file.c_str()), riid, render, format, site, storage, ppv);
}

HRESULT OleLoad(IStorage* storage, REFIID riid, IOleClientSite* site, void** ppv) {
    if (!ppv) return E_INVALIDARG;
    *ppv = nullptr;
    if (!storage) return E_INVALIDARG;
    CLSID clsid = GUID_NULL;
    HRESULT hr = ReadClassStg(storage, &clsid);
    if (FAILED(hr)) return hr;
    IStream* s = nullptr;
    const bool link = SUCCEEDED(storage->OpenStream(kLinkStreamName, nullptr, STGM_READ | STGM_SHARE_EXCLUSIVE, 0, &s));
    // The stream was opened only to see whether it exists. It is released before the load because
    // it is held exclusively, and a second open of it would fail.
    Drop(s);
    // A link may do without a class, since it is known by its stream; any other object needs one
    // to be loaded.
    if (clsid == GUID_NULL && !link) return REGDB_E_CLASSNOTREG;
    IUnknown* object = nullptr;
    hr = CreateDefaultHandler(clsid, nullptr, link, &object);
    if (FAILED(hr)) return hr;
    IPersistStorage* p = nullptr;
    object->QueryInterface(IID_IPersistStorage, reinterpret_cast<void**>(&p));
    hr = p->Load(storage);
    p->Release();
    if (FAILED(hr)) {
        object->Release();
        return hr;
    }
    return Finish(object, S_OK, site, riid, ppv);
}

// Writes the class, then the contents, then commits, so a failure at either write leaves the
// storage uncommitted. SaveCompleted is not called here; the caller must do that before the object
// may write to its storage again.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad) {
    if (!object || !storage) return E_INVALIDARG;
    CLSID clsid = GUID_NULL;
    HRESULT hr = object->GetClassID(&clsid);
    if (SUCCEEDED(hr)) hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr)) hr = object->Save(storage, sameAsLoad);
    if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
    return hr;
}

HRESULT OleRun(IUnknown* object) {
    if (!object) return E_INVALIDARG;
    IRunnableObject* r = nullptr;
    // An object without IRunnableObject has no separate running state and counts as already
    // running; OleIsRunning answers TRUE for the same reason.
    if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&r)))) return S_OK;
    HRESULT hr = r->Run(nullptr);
    r->Release();
    return hr;
}

BOOL OleIsRunning(IOleObject* object) {
    if (!object) return FALSE;
    IRunnableObject* r = nullptr;
    if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&r)))) return TRUE;
    BOOL running = r->IsRunning();
    r->Release();
    return running;
}

HRESULT OleSetContainedObject(IUnknown* object, BOOL contained) {
    if (!object) return E_INVALIDARG;
    IRunnableObject* r = nullptr;
    // Containment matters only to objects that can be run, so others succeed with nothing done.
    if (FAILED(object->QueryInterface(IID_IRunnableObject, reinterpret_cast<void**>(&r)))) return S_OK;
    HRESULT hr = r->SetContainedObject(contained);
    r->Release();
    return hr;
}
