/*
 * Keeps one loaded ITypeInfo in a cache and serves it until another locale is asked for.
 * GetCachedTypeInfo hands the interface out with a reference of its own, while PrepareTypeInfo
 * only makes sure that it is loaded. Both leave loading to Reload, which empties the cache first,
 * so a failed load leaves nothing stale.
 */
#include "core/component/type_info_cache.h"

namespace {

HRESULT Reload(CVCOMObject* object, const GUID* libraryKey, LCID locale, TypeInfoCache* cache) {
    ClearTypeInfoCache(cache);
    HRESULT hr = object->LoadTypeInfoForLocale(libraryKey, locale, cache);
    if (FAILED(hr)) {
        ClearTypeInfoCache(cache);
        return hr;
    }
    if (!cache->info) return E_FAIL;
    cache->locale = locale;
    return S_OK;
}

}  // namespace

void ClearTypeInfoCache(TypeInfoCache* cache) {
    if (!cache) return;
    if (cache->info) {
        ITypeInfo* info = cache->info;
        // Cleared before Release, so code that runs during it cannot find the old pointer.
        cache->info = nullptr;
        info->Release();
    }
}

HRESULT GetCachedTypeInfo(CVCOMObject* object, const GUID* libraryKey, TypeInfoCache* cache, UINT index,
                          LCID locale, ITypeInfo** out) {
    if (!out) return E_POINTER;
    *out = nullptr;
    if (!object || !cache) return E_POINTER;
    if (index != 0) return DISP_E_BADINDEX;
    if (!cache->info || cache->locale != locale) {
        HRESULT hr = Reload(object, libraryKey, locale, cache);
        if (FAILED(hr)) return hr;
    }
    cache->info->AddRef();
    *out = cache->info;
    return S_OK;
}

HRESULT PrepareTypeInfo(CVCOMObject* object, const GUID* libraryKey, REFIID iid, LCID locale,
                        TypeInfoCache* cache) {
    if (!object || !cache) return E_POINTER;
    if (iid != GUID_NULL) return DISP_E_UNKNOWNINTERFACE;
    if (cache->info && cache->locale == locale) return S_OK;
    if (FAILED(Reload(object, libraryKey, locale, cache))) return DISP_E_EXCEPTION;
    return S_OK;
}
