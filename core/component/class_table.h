// The class table: the directory of the framework classes of every module,
// through which objects are created by class identifier.
//
// Each module hands its class list and live-object counter to the table once
// (at most 16 modules). The first search sorts the list of all classes by
// class id; a class's interface table and hash (and its bases') are built
// when its first object is initialised, in a global block of their own.
// Nothing limits the size of the blocks: the records grow with 64-bit
// pointers, and only the number of modules is bounded.
#pragma once

#include "core/component/class_info.h"

constexpr int kMaxClassModules = 16;

// Adds a module's class list (the address of its head variable, so that
// classes registered later are seen) and its live-object counter. A list
// already present is not added again; past 16 modules the overflow flag is
// set and the list is not kept.
void AddModuleClassList(ClassInfoRecord** listHead, LONG* liveObjects);
bool ClassTableOverflowed();
// 1 when any module's live-object counter is not 0.
int AnyLiveObjects();

// Builds the interface tables of the classes that have none yet and the
// sorted class list. Runs once, and again only for classes registered after.
void BuildClassTable();
// Builds the interface table and hash of one class and of its bases that
// have none yet.
void BuildClassTableOf(ClassInfoRecord* record);
// Frees what BuildClassTable made (when the library is unloaded); records
// lose their tables.
void FreeClassTable();
// True when a built interface table holds aggregate entries (kinds 7 to 9),
// which an object's release must visit; noted once per table.
bool InterfaceTableHasAggregates(const InterfaceMapEntry* table);

// The record of a class id, its table built first when needed; null when
// no class has it. A second class with an id already taken is refused.
ClassInfoRecord* FindClassInfoByClsid(REFCLSID clsid);
// The same, as an HRESULT: E_NOINTERFACE and a null record when unknown.
HRESULT FindRegisteredClass(ClassInfoRecord** out, REFCLSID clsid);

// Creates an object of the class. With an outer unknown only IUnknown may be
// asked (else E_NOINTERFACE); IUnknown gives the object's own unknown; any
// other interface is queried and the creation reference released.
// E_NOINTERFACE for a null record, a class without creator, or no object made.
HRESULT CreateObjectOfClass(const ClassInfoRecord* record, IUnknown* outer, REFIID iid, void** out);
inline HRESULT CreateObjectFromClassInfo(const ClassInfoRecord* record, IUnknown* outer, REFIID iid, void** out) {
    return CreateObjectOfClass(record, outer, iid, out);
}
// By class id: E_NOINTERFACE when no class has it.
HRESULT CreateRegisteredObject(REFCLSID clsid, IUnknown* outer, REFIID iid, void** out);
