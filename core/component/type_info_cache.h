// The type information that an Automation class caches per object, loaded
// again only when another locale is asked for.
#pragma once

#include "core/component/com_object.h"
#include "platform/oleaut/typeinfo.h"

struct TypeInfoCache {
    ITypeInfo* info;  // held with one reference, or null
    LCID locale;      // the locale it was loaded for
};

// For GetTypeInfo: index other than 0 gives DISP_E_BADINDEX. The cached
// interface serves when it was loaded for the locale asked; otherwise the old
// one is released and the object's LoadTypeInfoForLocale (slot 15) loads the
// new one into the cache. On success the interface is AddRef'd into out; out
// is null on every failure.
HRESULT GetCachedTypeInfo(CVCOMObject* object, const GUID* libraryKey, TypeInfoCache* cache, UINT index,
                          LCID locale, ITypeInfo** out);
// For GetIDsOfNames and Invoke: an iid other than IID_NULL gives
// DISP_E_UNKNOWNINTERFACE; a failed load DISP_E_EXCEPTION.
HRESULT PrepareTypeInfo(CVCOMObject* object, const GUID* libraryKey, REFIID iid, LCID locale,
                        TypeInfoCache* cache);
// Releases the cached interface (for the owning object's destructor).
void ClearTypeInfoCache(TypeInfoCache* cache);
