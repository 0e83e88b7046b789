/*
 * Serves containers by working on an OLE object through the interfaces it answers, and on class
 * facts kept under CLSID in the registry. A switch of aspect goes through the object's IOleCache;
 * for an icon it takes the caller's picture or builds one from the class's registered type, and
 * stores it with the icon helper. The class functions build their keys in one place and read the
 * registry afresh on each call, so no state is held between calls. OleStdDoConvert and
 * OleStdDoTreatAsClass look up a user type first and change nothing for a class that has none.
 */
#include "platform/ole/ole_ui_library.h"

#include <cstring>
#include <string>

#include "platform/com/guid.h"
#include "platform/com/storage.h"
#include "platform/com/task_memory.h"
#include "platform/kernel/memory.h"
#include "platform/ole/ole_objects.h"
#include "platform/ole/presentation_pictures.h"
#include "platform/registry/registry.h"

namespace {

// The tail is appended as it stands, so it brings its own backslash: "\\TreatAs" gives
// CLSID\{...}\TreatAs, and "" gives the class's own key. A GUID in braces is 38 characters and a
// terminator, which fits the 64 bytes.
std::string ClassKey(REFCLSID clsid, const char* below) {
    char text[64];
    GuidToStringA(clsid, text, sizeof text);
    return std::string("CLSID\\") + text + below;
}

}  // namespace

BOOL OleStdSetIconInCache(IOleObject* object, HGLOBAL iconPicture) {
    if (!object || !iconPicture) return FALSE;
    IOleCache* cache = QueryOleInterface<IOleCache>(object, IID_IOleCache);
    if (!cache) return FALSE;
    FORMATETC f{CF_METAFILEPICT, nullptr, DVASPECT_ICON, -1, TYMED_MFPICT};
    STGMEDIUM m{};
    m.tymed = TYMED_MFPICT;
    m.hMetaFilePict = iconPicture;
    // FALSE leaves the picture with the caller, who still has to release it.
    // OleStdSwitchDisplayAspect depends on this when it frees the icon it made.
    HRESULT hr = cache->SetData(&f, &m, FALSE);
    cache->Release();
    return SUCCEEDED(hr);
}

// The new aspect is cached before the old one is dropped, so when Cache fails the old
// presentation, the advise and *currentAspect all stay as they were.
HRESULT OleStdSwitchDisplayAspect(IOleObject* object, DWORD* currentAspect, DWORD newAspect, HGLOBAL iconPicture,
                                  BOOL deleteOld, BOOL setupViewAdvise, IAdviseSink* sink, BOOL* mustUpdate) {
    if (mustUpdate) *mustUpdate = FALSE;
    if (!object || !currentAspect) return E_INVALIDARG;
    IOleCache* cache = QueryOleInterface<IOleCache>(object, IID_IOleCache);
    if (!cache) return E_NOINTERFACE;
    FORMATETC f{0, nullptr, newAspect, -1, TYMED_NULL};
    DWORD connection = 0;
    HRESULT hr = cache->Cache(&f, ADVF_PRIMEFIRST, &connection);
    if (SUCCEEDED(hr) && newAspect == DVASPECT_ICON) {
        HGLOBAL icon = iconPicture;
        if (!icon) {
            CLSID cls{};
            object->GetUserClassID(&cls);
            icon = OleGetIconOfClass(cls, nullptr);
        }
        if (!OleStdSetIconInCache(object, icon) && mustUpdate) *mustUpdate = TRUE;
        // Only an icon made here is freed; a picture the caller passed in stays the caller's.
        if (icon != iconPicture) {
            STGMEDIUM m{};
            m.tymed = TYMED_MFPICT;
            m.hMetaFilePict = icon;
            ReleaseStgMedium(&m);
        }
    } else if (SUCCEEDED(hr) && newAspect == DVASPECT_CONTENT && !OleIsRunning(object) && mustUpdate) {
        // The content's picture comes when the object next runs.
        SIZEL size{};
        IViewObject2* view = QueryOleInterface<IViewObject2>(object, IID_IViewObject2);
        // An extent that cannot be had from an object that is not running is taken to mean that no
        // content picture is cached yet.
        if (view && FAILED(view->GetExtent(DVASPECT_CONTENT, -1, nullptr, &size))) *mustUpdate = TRUE;
        if (view) view->Release();
    }
    if (SUCCEEDED(hr) && deleteOld && *currentAspect != newAspect)
        cache->Uncache(*currentAspect == DVASPECT_CONTENT ? 1 : 2);
    cache->Release();
    if (FAILED(hr)) return hr;
    if (setupViewAdvise && sink)
        if (IViewObject* view = QueryOleInterface<IViewObject>(object, IID_IViewObject)) {
            view->SetAdvise(newAspect, 0, sink);
            view->Release();
        }
    *currentAspect = newAspect;
    return S_OK;
}

// On success the caller owns *medium and frees it with ReleaseStgMedium; the returned handle is
// the one inside it, not a second copy. After a 0 there is nothing to release.
HGLOBAL OleStdGetData(IDataObject* data, WORD format, DVTARGETDEVICE* device, DWORD aspect, STGMEDIUM* medium) {
    if (!data || !medium) return 0;
    FORMATETC f{format, device, aspect, -1,
                format == CF_METAFILEPICT ? TYMED_MFPICT : TYMED_HGLOBAL};
    *medium = STGMEDIUM{};
    if (FAILED(data->GetData(&f, medium))) return 0;
    // A medium of another kind is released here, because the caller sees only the 0 and would not
    // know to free it.
    if (medium->tymed != TYMED_HGLOBAL && medium->tymed != TYMED_MFPICT) {
        ReleaseStgMedium(medium);
        return 0;
    }
    // hGlobal and hMetaFilePict share the medium's union, so this returns the right handle for
    // both kinds.
    return medium->hGlobal;
}

// A type too long for the buffer is cut and still terminated: with a size of 5, "Sketch" becomes
// "Sket" and the result is 4.
UINT OleStdGetUserTypeOfClass(REFCLSID clsid, LPSTR buffer, UINT size) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    char text[256] = {};
    LONG n = sizeof text;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, ClassKey(clsid, "").c_str(), text, &n) != ERROR_SUCCESS) return 0;
    text[sizeof text - 1] = '\0';
    std::strncpy(buffer, text, size - 1);
    buffer[size - 1] = '\0';
    return static_cast<UINT>(std::strlen(buffer));
}

HGLOBAL OleGetIconOfClass(REFCLSID clsid, LPCSTR label) {
    char type[128] = {};
    if (!label) {
        // The short type when there is one.
        char text[128] = {};
        LONG n = sizeof text;
        if (RegQueryValueA(HKEY_CLASSES_ROOT, ClassKey(clsid, "\\AuxUserType\\2").c_str(), text, &n) ==
                ERROR_SUCCESS &&
            text[0])
            std::strncpy(type, text, sizeof type - 1);
        else
            OleStdGetUserTypeOfClass(clsid, type, sizeof type);
        // The label falls back in steps: the short type, then the full one, then this fixed word,
        // so the icon has a text even for an unregistered class.
        label = type[0] ? type : "Object";
    }
    CachedPicture p;
    return MakeIconPicture(label, &p) ? MetafilePictFromPicture(p) : 0;
}

HRESULT OleStdDoConvert(IStorage* storage, REFCLSID clsid) {
    if (!storage) return E_INVALIDARG;
    char type[128];
    if (!OleStdGetUserTypeOfClass(clsid, type, sizeof type)) return OLE_E_CANTCONVERT;
    HRESULT hr = WriteClassStg(storage, clsid);
    if (SUCCEEDED(hr)) hr = storage->Commit(STGC_DEFAULT);
    return hr;
}

// A null class, or the class itself, removes the redirection. That answers S_OK whether or not a
// key was there, so clearing twice does no harm.
HRESULT CoTreatAsClass(REFCLSID clsid, REFCLSID newClass) {
    const std::string key = ClassKey(clsid, "\\TreatAs");
    if (newClass == GUID_NULL || newClass == clsid) {
        RegDeleteKeyA(HKEY_CLASSES_ROOT, key.c_str());
        return S_OK;
    }
    char text[64];
    GuidToStringA(newClass, text, sizeof text);
    return RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, text, 0) == ERROR_SUCCESS ? S_OK : E_FAIL;
}

// *out starts as clsid itself, so a caller may use it after S_FALSE too, whether the key is absent
// or its text is not a GUID.
HRESULT CoGetTreatAsClass(REFCLSID clsid, CLSID* out) {
    if (!out) return E_INVALIDARG;
    *out = clsid;
    char text[64] = {};
    LONG n = sizeof text;
    if (RegQueryValueA(HKEY_CLASSES_ROOT, ClassKey(clsid, "\\TreatAs").c_str(), text, &n) != ERROR_SUCCESS)
        return S_FALSE;
    text[sizeof text - 1] = '\0';
    CLSID to{};
    if (!GuidFromStringA(text, &to)) return S_FALSE;
    *out = to;
    return S_OK;
}

// The check is on newClass, the one that will have to make the objects; clsid itself need not be
// registered.
HRESULT OleStdDoTreatAsClass(LPCSTR, REFCLSID clsid, REFCLSID newClass) {
    char type[128];
    if (!OleStdGetUserTypeOfClass(newClass, type, sizeof type)) return REGDB_E_CLASSNOTREG;
    return CoTreatAsClass(clsid, newClass);
}

// The terminator is counted, so "abc" takes 4 bytes. The copy belongs to the caller and goes back
// through OleStdFree; null comes from null text or from failed memory.
LPSTR OleStdCopyString(LPCSTR text) {
    if (!text) return nullptr;
    const size_t n = std::strlen(text) + 1;
    auto* out = static_cast<LPSTR>(CoTaskMemAlloc(n));
    if (out) std::memcpy(out, text, n);
    return out;
}

void OleStdFree(void* memory) { CoTaskMemFree(memory); }
