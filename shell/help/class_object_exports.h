// The library's class-object exports: the class objects the program serves
// in process, and whether the library may be unloaded.
#pragma once

#include "platform/com/class_objects.h"

// What the exports ask of the Automation and OLE layers, built later.
// Filled at start-up; an empty slot serves nothing and holds nothing.
struct ClassObjectServices {
    // The class factory of the Automation proxy objects: S_OK only for the
    // classes it serves.
    HRESULT (*GetProxyClassObject)(REFCLSID clsid, REFIID iid, void** out);
    // The class objects of the Automation server; an error for a class it
    // does not serve.
    HRESULT (*GetAutomationClassObject)(REFCLSID clsid, REFIID iid, void** out);
    // S_FALSE while proxy objects are alive, else 0.
    HRESULT (*AnyProxyObjectsAlive)();
    // S_OK when no server objects or locks remain, else S_FALSE.
    HRESULT (*OleServerCanUnload)();
};
void RegisterClassObjectServices(const ClassObjectServices* services);

// The proxies' class factory first; when it does not answer S_OK, the
// Automation server's class objects. *out is null on every failure;
// CLASS_E_CLASSNOTAVAILABLE when nobody serves the class.
HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, void** out);
// S_FALSE while proxy objects are alive, else the OLE server's answer.
HRESULT DllCanUnloadNow();
