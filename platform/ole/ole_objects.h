// Objects of other servers inside a container's document: made by class,
// from a file, as a link to a file or from data; loaded from and saved into
// their storages; run, and told they are contained.
//
// Objects come from in-process servers (InprocServer32) by class. One that
// offers no IViewObject2 and IOleCache of its own is wrapped by the default
// handler: a presentation cache (content and icon pictures, kept in the
// object's storage) that draws a loaded object by metafile playback without
// running its server, and runs the server on the first request that needs
// it. A link to a file is the default handler's link object: it keeps the
// source's moniker and class, binds the source when run and draws its
// cached picture meanwhile.
#pragma once

#include "platform/com/data_object.h"
#include "platform/com/item_moniker.h"
#include "platform/com/moniker.h"
#include "platform/com/ole_object.h"
#include "platform/com/persist.h"
#include "platform/com/storage_interfaces.h"

// The object's interface of the id with a reference, or null.
template <class T>
T* QueryOleInterface(IUnknown* object, REFIID iid) {
    T* p = nullptr;
    return object && SUCCEEDED(object->QueryInterface(iid, reinterpret_cast<void**>(&p))) ? p : nullptr;
}

// Where the default handler's link object keeps its source.
constexpr CLSID CLSID_StdOleLink = {0x00000300, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

HRESULT OleCreate(REFCLSID clsid, REFIID riid, DWORD render, FORMATETC* format, IOleClientSite* site,
                  IStorage* storage, void** ppv);
// An embedded object holding the file's content: the class registered for
// the file's extension (or the given class), loaded from the file and saved
// into the storage.
HRESULT OleCreateFromFile(REFCLSID clsid, LPCOLESTR file, REFIID riid, DWORD render, FORMATETC* format,
                          IOleClientSite* site, IStorage* storage, void** ppv);
HRESULT OleCreateLinkToFile(LPCOLESTR file, REFIID riid, DWORD render, FORMATETC* format, IOleClientSite* site,
                            IStorage* storage, void** ppv);
// An embedded object from a data object that offers "Embed Source" (a
// storage of the object) or "Embedded Object"; CACHE_S_FORMATETC_NOTSUPPORTED
// when the asked format cannot be cached (the object is made all the same).
HRESULT OleCreateFromData(IDataObject* data, REFIID riid, DWORD render, FORMATETC* format, IOleClientSite* site,
                          IStorage* storage, void** ppv);
// A link from a data object that offers "Link Source" (the source's moniker
// as a stream, its class after).
HRESULT OleCreateLinkFromData(IDataObject* data, REFIID riid, DWORD render, FORMATETC* format,
                              IOleClientSite* site, IStorage* storage, void** ppv);
HRESULT OleLoad(IStorage* storage, REFIID riid, IOleClientSite* site, void** ppv);
// The class into the storage, then the object saves itself into it.
HRESULT OleSave(IPersistStorage* object, IStorage* storage, BOOL sameAsLoad);
HRESULT OleRun(IUnknown* object);
BOOL OleIsRunning(IOleObject* object);
HRESULT OleSetContainedObject(IUnknown* object, BOOL contained);

// The class registered for a file: by its extension's ProgID, else a
// compound file's class. MK_E_INVALIDEXTENSION when neither gives one.
HRESULT GetClassFile(LPCOLESTR file, CLSID* out);
constexpr HRESULT MK_E_INVALIDEXTENSION = PLEXA_HR(0x800401E6u);
constexpr HRESULT MK_E_EXCEEDEDDEADLINE = PLEXA_HR(0x800401E1u);
constexpr HRESULT CO_E_ALREADYINITIALIZED = PLEXA_HR(0x800401F1u);

// The object's user type from the registry (the class key's default value;
// USERCLASSTYPE_SHORT the AuxUserType\2 value when there is one), in task
// memory; REGDB_E_CLASSNOTREG when the class has none.
HRESULT OleRegGetUserType(REFCLSID clsid, DWORD form, LPOLESTR* out);
// The class's MiscStatus value for the aspect (MiscStatus\<aspect>, else
// MiscStatus), 0 and OLE_S_USEREG's success when none.
HRESULT OleRegGetMiscStatus(REFCLSID clsid, DWORD aspect, DWORD* status);
// The class's verbs from the registry (Verb\<n> = "name,flags,attribs").
HRESULT OleRegEnumVerbs(REFCLSID clsid, IEnumOLEVERB** out);
