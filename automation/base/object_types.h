// The object types of the Automation model: each type's `ObjectType` value
// (its index in the table + 1), its interface id, whether its add-on event
// entries can be saved with a document, and its member table. A member
// table lists the members in the interface's slot order (slot 7 is the
// first), so the one table gives IDispatch, the type library and the slots
// of the interface.
#pragma once

#include "platform/oleaut/typeinfo.h"

constexpr DWORD kObjectTypeApplication = 3;
constexpr DWORD kObjectTypeDocument = 10;
constexpr DWORD kObjectTypeMaster = 12;
constexpr DWORD kObjectTypePage = 14;
constexpr DWORD kObjectTypeEvents = 34;
constexpr UINT kFirstMemberSlot = 7;  // after IUnknown's three and IDispatch's four

// The model's library identifier.
extern const GUID LIBID_PlexaModel;
constexpr char kMainLibraryName[] = "plxlib32";

struct ObjectTypeInfo {
    const char* name;
    IID iid;                     // {000D07xx-0000-0000-C000-000000000046}
    bool persistsEvents;
    const InterfaceTable* table;  // null while the type is not built
};

// Null for a value that names no type.
const ObjectTypeInfo* FindObjectType(DWORD objectType);
// The model's type library: the tables of the types that are built.
const TypeLibTable* ModelTypeLibrary();
