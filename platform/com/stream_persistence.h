// An object's class and persistent form in a stream: the 16-byte class id
// (little-endian fields, as in a storage's header) and, for a stream
// object, the class id followed by what the object saves.
#pragma once

#include "platform/com/persist.h"
#include "platform/com/storage_interfaces.h"

HRESULT WriteClassStm(IStream* stream, REFCLSID clsid);
// STG_E_READFAULT when the stream ends before 16 bytes.
HRESULT ReadClassStm(IStream* stream, CLSID* clsid);
// The object's class (IPersist::GetClassID), then its Save (clearing its
// dirty state).
HRESULT OleSaveToStream(IPersistStream* object, IStream* stream);
