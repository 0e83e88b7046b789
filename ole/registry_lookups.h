// The few registry lookups the container uses: the server of an OLE 1
// class, and the name of an object whose type is unknown.
#pragma once

#include "core/base/errors.h"
#include "platform/com/unknown.h"
#include "platform/types.h"

// Whether the system knows a class as an OLE 1 class (CoIsOle1Class of the
// COM layer, filled at start-up). With nothing registered no class is one.
struct Ole1ClassServices {
    BOOL (*IsOle1Class)(REFCLSID clsid);
};
void RegisterOle1ClassServices(const Ole1ClassServices* services);

// For an OLE 1 class: its server path from CLSID\{id}\LocalServer, else from
// its ProgID's Protocol\StdFileEditing\server, into the control block's
// OLE 1 server field. Nothing found empties the field and fails (1401). Any
// other class: 0, the field untouched.
ErrorCode FindOle1Server(REFCLSID clsid);

// "DontKnow" in one of two buffers: the first for 0, the second otherwise.
char* UnknownTypeText(int which);
