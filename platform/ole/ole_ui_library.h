// The OLE user-interface library's helpers the container uses: the display
// aspect of an object switched (with its icon cached and the view advise
// moved), one format fetched from a data object, a class's user type and
// icon, a storage converted to another class, a class treated as another,
// and texts in task memory.
#pragma once

#include "platform/com/ole_object.h"
#include "platform/types.h"

// The object shown in the new aspect: the new aspect cached (with the icon
// picture for DVASPECT_ICON, else the class's icon), the old one uncached
// when asked, and the view advise moved to the new aspect. *mustUpdate is
// set when the new aspect's picture could not be had without running.
HRESULT OleStdSwitchDisplayAspect(IOleObject* object, DWORD* currentAspect, DWORD newAspect, HGLOBAL iconPicture,
                                  BOOL deleteOld, BOOL setupViewAdvise, IAdviseSink* sink, BOOL* mustUpdate);
// The icon picture as the object's cached icon.
BOOL OleStdSetIconInCache(IOleObject* object, HGLOBAL iconPicture);
// The data of one format and aspect (global memory or a metafile picture), or 0.
HGLOBAL OleStdGetData(IDataObject* data, WORD format, DVTARGETDEVICE* device, DWORD aspect, STGMEDIUM* medium);
// The class's full user type into the buffer; the characters written, 0 when none.
UINT OleStdGetUserTypeOfClass(REFCLSID clsid, LPSTR buffer, UINT size);
// A METAFILEPICT of the class's icon over the label (the user type when null).
HGLOBAL OleGetIconOfClass(REFCLSID clsid, LPCSTR label);
// The storage's object converted to the class: its class written, the
// change committed. OLE_E_CANTCONVERT for a class not registered.
HRESULT OleStdDoConvert(IStorage* storage, REFCLSID clsid);
// Objects of clsid are made as objects of newClass from now on.
HRESULT OleStdDoTreatAsClass(LPCSTR userType, REFCLSID clsid, REFCLSID newClass);
HRESULT CoTreatAsClass(REFCLSID clsid, REFCLSID newClass);
// The class objects of clsid are made as (S_FALSE and clsid when none).
HRESULT CoGetTreatAsClass(REFCLSID clsid, CLSID* out);
LPSTR OleStdCopyString(LPCSTR text);
void OleStdFree(void* memory);
