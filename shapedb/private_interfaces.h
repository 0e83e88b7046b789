// The server's private interfaces, which bind its objects to each other;
// none is in the type library. Every id is {00021Axx-0000-0000-C000-000000000046}.
#pragma once

#include "platform/oleaut/enum_variant.h"
#include "platform/oleaut/safearray.h"
#include "shapedb/records.h"
#include "shapedb/shape_database.h"

// Interface ids and the class ids further down draw on the same byte range; 0xB9 is the one value
// in both lists.
constexpr IID IID_ShapeDataTag = ShapeDbGuid(0xB3);
constexpr IID IID_ShapeDataStore = ShapeDbGuid(0xB4);
constexpr IID IID_ParentLink = ShapeDbGuid(0xE1);
constexpr IID IID_ChildLink = ShapeDbGuid(0xE2);
constexpr IID IID_StoreBinding = ShapeDbGuid(0xC1);
constexpr IID IID_AppBinding = ShapeDbGuid(0xC7);
constexpr IID IID_OwnerNotice = ShapeDbGuid(0xB9);  // also CEnumerator's class id: never one lookup
constexpr IID IID_CollectionAccess = ShapeDbGuid(0xC4);
constexpr IID IID_CollectionItem = ShapeDbGuid(0xC3);
constexpr IID IID_EnumeratorBase = ShapeDbGuid(0xC5);
constexpr IID IID_EnumeratorKey = ShapeDbGuid(0xB6);
constexpr IID IID_ObjectListAccess = ShapeDbGuid(0xB0);
constexpr IID IID_FactorySetup = ShapeDbGuid(0xE0);

// Class ids.
constexpr CLSID CLSID_CVCOMObject = ShapeDbGuid(0xD1);
constexpr CLSID CLSID_CVCOMChildObject = ShapeDbGuid(0xD2);
constexpr CLSID CLSID_CClassFactory = ShapeDbGuid(0xD0);
constexpr CLSID CLSID_CObjectList = ShapeDbGuid(0xA0);
constexpr CLSID CLSID_CCollItem = ShapeDbGuid(0xA1);
constexpr CLSID CLSID_CAttributes = ShapeDbGuid(0xA4);
constexpr CLSID CLSID_CAttribute = ShapeDbGuid(0xA6);
constexpr CLSID CLSID_CEntityApps = ShapeDbGuid(0xAA);
constexpr CLSID CLSID_CEntityApp = ShapeDbGuid(0xAC);
constexpr CLSID CLSID_CEntities = ShapeDbGuid(0xAD);
constexpr CLSID CLSID_CEntity = ShapeDbGuid(0xAF);
constexpr CLSID CLSID_CEnumBase = ShapeDbGuid(0xC6);
constexpr CLSID CLSID_CEnumerator = ShapeDbGuid(0xB9);
constexpr CLSID CLSID_CEnumAttribs = ShapeDbGuid(0xA5);
constexpr CLSID CLSID_CEnumEntityApps = ShapeDbGuid(0xAB);
constexpr CLSID CLSID_CEnumEntities = ShapeDbGuid(0xAE);

// Adds no method to IUnknown, so all a caller learns from it is whether QueryInterface for its id
// succeeds.
struct ShapeDataTag : IUnknown {};

// The store operations over the shape's two cells. A write returns the
// failed put's HRESULT when writing a cell failed.
struct ShapeDataStore : IUnknown {
    // The order of declaration is the vtable layout: a method inserted midway shifts the slots
    // after it, so callers and implementers have to be rebuilt together.
    STDMETHOD_(long, CountAttributes)() PURE;
    // Two outcomes travel apart: the HRESULT carries a failed put, while result tells what became
    // of the record in the text, such as Appended or NoRoom.
    STDMETHOD(AddAttribute)(const WideText& name, const WideText* value, const WideText* defaultValue,
                            const WideText* prompt, AttributeWrite* result) PURE;
    // The return value is the number of records removed, so a failed put needs its own way out
    // through put.
    STDMETHOD_(int, DeleteAttribute)(const WideText& name, HRESULT* put) PURE;
    STDMETHOD_(bool, FindAttribute)(const WideText& name, AttributeFields* fields) PURE;
    STDMETHOD_(bool, AttributeAt)(long position, WideText* name, AttributeFields* fields) PURE;
    STDMETHOD(WriteAttribute)(const WideText& name, const WideText* value, const WideText* defaultValue,
                              const WideText* prompt, bool create, AttributeWrite* result) PURE;
    // name is a pointer here so that null can ask for the first attribute; NextAppName takes a
    // reference and has no such start, so a walk over applications begins with AppNameAt(1).
    STDMETHOD_(bool, NextAttributeName)(const WideText* name, WideText* next) PURE;
    STDMETHOD_(long, AttributePosition)(const WideText& name) PURE;
    STDMETHOD_(long, CountApps)() PURE;
    STDMETHOD(DeleteApp)(const WideText& name) PURE;
    STDMETHOD_(bool, NextAppName)(const WideText& name, WideText* next) PURE;
    STDMETHOD_(bool, AppPosition)(const WideText& name, long* position) PURE;
    STDMETHOD_(bool, AppNameAt)(long position, WideText* name) PURE;
    // By COM's rule for out parameters, the caller destroys the array it receives.
    STDMETHOD(AppNames)(SAFEARRAY** names) PURE;
    STDMETHOD_(long, CountAppValues)(const WideText& name) PURE;
    // The record function of this name overwrites a value that already stands at position; it does
    // not push later values up.
    STDMETHOD(AppendAppValue)(const WideText& name, long position, const XDataValue& value) PURE;
    STDMETHOD(ReplaceAppValue)(const WideText& name, long position, const XDataValue& value) PURE;
    STDMETHOD(DeleteAppValue)(const WideText& name, long position) PURE;
    STDMETHOD(ReadAppValue)(const WideText& name, long position, int wanted, XDataValue* out, int* stored) PURE;
    STDMETHOD(ChangeAppValueType)(const WideText& name, long position, int group) PURE;
    // Whether the last operation's failure was a cell's put.
    STDMETHOD_(bool, LastPutFailed)() PURE;
};

// The upward half of the tie between an object and its children; ChildLink is the downward half.
// Two counted references in a ring would never reach zero, which is why both halves have a call
// that undoes the tie.
struct ParentLink : IUnknown {
    STDMETHOD(RegisterChild)(IUnknown* child) PURE;
    STDMETHOD(UnregisterChild)(IUnknown* child) PURE;
    STDMETHOD(ChildNotice)(const VARIANT& key) PURE;
};

struct ChildLink : IUnknown {
    STDMETHOD(SetParent)(ParentLink* parent) PURE;
    STDMETHOD(Detach)() PURE;
};

// name is a pointer, so an object that stands for no single name can be bound with null;
// AppBinding takes an application and an index instead.
struct StoreBinding : IUnknown {
    STDMETHOD(SetStore)(ShapeDataStore* store, const WideText* name) PURE;
};

struct AppBinding : IUnknown {
    STDMETHOD(SetStore)(ShapeDataStore* store, const WideText& app, long index) PURE;
    // Value positions are counted afresh from the text, so deleting value 2 turns value 3 into
    // value 2. An object that holds an index has to hear of it.
    STDMETHOD(EntityDeleted)(long index) PURE;
};

struct OwnerNotice : IUnknown {
    STDMETHOD(OwnerGone)(bool flag) PURE;
};

// Enumerators move by key, not by a stored pointer to an item. From an empty key, a skip of 3
// gives the key of item 3.
struct CollectionAccess : IUnknown {
    STDMETHOD(RemoveEnumerator)(IUnknown* enumerator) PURE;
    STDMETHOD(AddEnumerator)(IUnknown* enumerator) PURE;
    // The item of the key (VT_DISPATCH, counted) and the key after it
    // (VT_EMPTY at the end).
    STDMETHOD(ItemAndNextKey)(const VARIANT& key, VARIANT* nextKey, VARIANT* item) PURE;
    // The key n items further on; VT_EMPTY beyond the end. An empty key
    // stands before item 1.
    STDMETHOD(SkipKey)(const VARIANT& key, long n, VARIANT* newKey) PURE;
};

struct CollectionItem : IUnknown {
    // ChildLink and EnumeratorBase declare a Detach with this same signature, so in a class that
    // inherits two of them one body overrides both.
    STDMETHOD(Detach)() PURE;
    STDMETHOD(NotifyParent)(const VARIANT& key) PURE;
};

struct EnumeratorBase : IUnknown {
    // next comes along with the deleted key because it has to be found before the deletion: once a
    // name is gone from the texts, its successor can't be looked up.
    STDMETHOD(ItemDeleted)(const VARIANT& deleted, const VARIANT& next) PURE;
    STDMETHOD(SetCollection)(CollectionAccess* collection) PURE;
    STDMETHOD(Detach)() PURE;
};

struct EnumeratorKey : IUnknown {
    STDMETHOD(SetKey)(const VARIANT& key) PURE;
    STDMETHOD(KeyDeleted)(const VARIANT& deleted, const VARIANT& next) PURE;
};

// Indexes start at 0, as FindLiveChild uses them, while store positions start at 1. Each pointer
// from GetAt must be released.
struct ObjectListAccess : IUnknown {
    STDMETHOD(Add)(IUnknown* object) PURE;
    STDMETHOD(Remove)(IUnknown* object) PURE;
    STDMETHOD_(IUnknown*, GetAt)(long index) PURE;  // counted; null outside the count
    STDMETHOD_(long, Count)() PURE;
};

struct FactorySetup : IUnknown {
    STDMETHOD(SetClass)(REFCLSID clsid) PURE;
};

// Module strings.
enum VcomString : UINT {
    // The numbers are written out because other code refers to strings by number: the 2 and 7 that
    // MakeBoundChild reports are kErrOutOfMemory and kErrNoInterface.
    kErrNoDatabase = 1,
    kErrOutOfMemory = 2,
    kErrWritingAttribute = 3,
    kErrAddAttribute = 4,
    kErrAttributeNotFound = 5,
    kErrDeleted = 6,
    kErrNoInterface = 7,
    kErrEmptyName = 8,
    kErrAddEntity = 9,
    kErrReadingEntity = 10,
    kErrWrongType = 11,
    kErrWritingEntity = 12,
    kErrConvertingEntity = 13,
    kErrBadControl = 14,
    kErrBadIndex = 15,
    kErrNotImplemented = 16,
    kErrInvalidPointer = 17,
    kErrNotAShape = 18,
};

// Texts between the server's BSTRs and its records.
WideText TextOfBstr(BSTR text);
// The caller frees the result with SysFreeString, which accepts null.
BSTR BstrOfText(const WideText& text);  // null for an empty text
