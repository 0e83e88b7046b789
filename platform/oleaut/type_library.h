// Type libraries of modules. A module gives its type libraries as member
// tables through the export PlexaTypeLibraries; LoadTypeLib of the module's
// path builds the first of them, of "path\N" the Nth, for the neutral locale
// (names and ids are the same for every locale).
#pragma once

#include "platform/oleaut/typeinfo.h"

constexpr HRESULT TYPE_E_CANTLOADLIBRARY = static_cast<HRESULT>(0x80029C4Au);

// The export: the module's libraries and their count.
using PlexaTypeLibrariesFn = const TypeLibTable* const* (*)(UINT* count);
constexpr char kTypeLibrariesExport[] = "PlexaTypeLibraries";

// TYPE_E_CANTLOADLIBRARY when the module cannot be loaded, exports no
// libraries or has no library of that number. The module stays loaded: the
// library's type information reads its tables.
HRESULT LoadTypeLib(LPCOLESTR path, ITypeLib** out);
