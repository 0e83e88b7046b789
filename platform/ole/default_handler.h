// The default handler: an object of a class in the container's process,
// loaded from its storage with its presentation cache, running its server's
// object only when asked. For a link it keeps the source's moniker instead
// of the object's data and binds the source when run.
#pragma once

#include "platform/com/ole_object.h"

// A handler of the class, loaded or made new by the caller (IPersistStorage).
// inner, when given, is the server's object already made (running).
HRESULT CreateDefaultHandler(REFCLSID clsid, IUnknown* inner, bool link, IUnknown** out);
// The link stream of a link object's storage; its presence marks a link.
extern const OLECHAR kLinkStreamName[];
