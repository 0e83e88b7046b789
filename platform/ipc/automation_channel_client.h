// The client's end of the Automation channel, behind GetActiveObject and
// the LOCAL_SERVER creation of classes: the program's objects in another
// process as IDispatch proxies, over one connection per served object
// reached. A client object passed to the program is called back on the
// connection while the client waits in one of its own calls.
#pragma once

#include "platform/com/unknown.h"
#include "platform/types.h"

class ChannelLink;

// The active object of the copy that names itself for the class in the
// per-user folder; MK_E_UNAVAILABLE when none answers.
HRESULT ChannelGetActiveObject(REFCLSID clsid, IUnknown** out);
// A class factory whose CreateInstance makes the object in a copy serving
// the class: one that offers it already, else the registry's LocalServer
// program of the class started with "/Automation" (by argument vector),
// waited for at most 30 s. REGDB_E_CLASSNOTREG without a LocalServer entry,
// CO_E_APPNOTFOUND when it cannot be started, CO_E_SERVER_EXEC_FAILURE
// when it never offers the class.
HRESULT ChannelGetClassObject(REFCLSID clsid, REFIID riid, void** out);

// A connection to the copy with this process id, greeted; null when it
// cannot be had or its peer is another user's. The caller releases it.
ChannelLink* ChannelConnect(DWORD pid);
// The copy named by an entry (active or class) of the folder, 0 when none.
DWORD ChannelEntryCopy(const char* kind, REFCLSID clsid);
