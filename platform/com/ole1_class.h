// OLE 1 classes: the classes of servers that speak only the older embedding
// protocol, which the registry marks by a CLSID\{clsid}\Ole1Class key
// (holding the class's OLE 1 name).
#pragma once

#include "platform/com/unknown.h"

// TRUE when HKEY_CLASSES_ROOT\CLSID\{clsid}\Ole1Class exists, else FALSE
// (no such class, or a class of the current protocol).
BOOL CoIsOle1Class(REFCLSID clsid);
