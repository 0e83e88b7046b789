// The shape database server's Automation interfaces, as clients call them:
// class and interface ids and the seven interfaces in slot order. Every
// interface derives from IDispatch and is a plain vtable interface: a member
// returns its value as its result (no HRESULT); a failure shows to a vtable
// caller only as a null, 0 or false result, and to an Invoke caller as
// DISP_E_EXCEPTION with the error's EXCEPINFO.
#pragma once

#include "platform/oleaut/dispatch.h"

// Every id of the server is {00021Axx-0000-0000-C000-000000000046}.
constexpr GUID ShapeDbGuid(BYTE xx) { return {0x00021A00u | xx, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

constexpr CLSID CLSID_CShapeData = ShapeDbGuid(0xA3);
constexpr GUID LIBID_ShapeDatabase = ShapeDbGuid(0xF0);
constexpr IID IID_ShapeData = ShapeDbGuid(0xB2);
constexpr IID IID_Attributes = ShapeDbGuid(0xB5);
constexpr IID IID_Attribute = ShapeDbGuid(0xB7);
constexpr IID IID_EntityApps = ShapeDbGuid(0xBB);
constexpr IID IID_EntityApp = ShapeDbGuid(0xBD);
constexpr IID IID_Entities = ShapeDbGuid(0xBE);
constexpr IID IID_Entity = ShapeDbGuid(0xC0);

// The file of the server in the program folder.
constexpr char kShapeDbModuleName[] = "shapedb32.so";

struct ShapeData : IDispatch {
    STDMETHOD_(IDispatch*, get_Attributes)() PURE;           // 7
    STDMETHOD_(IDispatch*, get_EntityApps)() PURE;           // 8
    STDMETHOD_(VARIANT_BOOL, get_Inherit)() PURE;            // 9
    STDMETHOD_(void, put_Inherit)(VARIANT_BOOL inherit) PURE;  // 10
    STDMETHOD_(void, PutShape)(IDispatch* lpShape) PURE;     // 11
    STDMETHOD_(IDispatch*, get_Shape)() PURE;                // 12
    STDMETHOD_(void, BeginTransaction)() PURE;               // 13
    STDMETHOD_(void, EndTransaction)() PURE;                 // 14
};

struct Attributes : IDispatch {
    STDMETHOD_(IDispatch*, Add)(BSTR bstrTag) PURE;           // 7
    STDMETHOD_(LONG, get_Count)() PURE;                       // 8
    STDMETHOD_(IDispatch*, get_Item)(VARIANT varIndex) PURE;  // 9
    STDMETHOD_(IUnknown*, get_NewEnum)() PURE;                // 10
};

struct Attribute : IDispatch {
    STDMETHOD_(void, Delete)() PURE;                  // 7
    STDMETHOD_(BSTR, get_Name)() PURE;                // 8
    STDMETHOD_(void, put_Value)(BSTR text) PURE;      // 9
    STDMETHOD_(BSTR, get_Value)() PURE;               // 10
    STDMETHOD_(void, put_DefaultValue)(BSTR text) PURE;  // 11
    STDMETHOD_(BSTR, get_DefaultValue)() PURE;        // 12
    STDMETHOD_(void, put_Prompt)(BSTR text) PURE;     // 13
    STDMETHOD_(BSTR, get_Prompt)() PURE;              // 14
};

struct EntityApps : IDispatch {
    STDMETHOD_(IDispatch*, Add)(BSTR bstrTag) PURE;           // 7
    STDMETHOD_(LONG, get_Count)() PURE;                       // 8
    STDMETHOD_(IDispatch*, get_Item)(VARIANT varIndex) PURE;  // 9
    STDMETHOD_(IUnknown*, get_NewEnum)() PURE;                // 10
};

struct EntityApp : IDispatch {
    STDMETHOD_(void, Delete)() PURE;            // 7
    STDMETHOD_(BSTR, get_Name)() PURE;          // 8
    STDMETHOD_(IDispatch*, get_Entities)() PURE;  // 9
};

struct Entities : IDispatch {
    STDMETHOD_(IDispatch*, Add)() PURE;                  // 7
    STDMETHOD_(LONG, get_Count)() PURE;                  // 8
    STDMETHOD_(IDispatch*, get_Item)(LONG lIndex) PURE;  // 9
    STDMETHOD_(BSTR, get_Name)() PURE;                   // 10
    STDMETHOD_(IUnknown*, get_NewEnum)() PURE;           // 11
};

// BinaryData is a byte string: a BSTR whose bytes are the data
// (SysStringByteLen gives its length).
struct Entity : IDispatch {
    STDMETHOD_(void, Delete)() PURE;                     // 7
    STDMETHOD_(BSTR, get_Name)() PURE;                   // 8
    STDMETHOD_(LONG, get_Index)() PURE;                  // 9
    STDMETHOD_(LONG, get_Group)() PURE;                  // 10
    STDMETHOD_(void, put_Group)(LONG group) PURE;        // 11
    STDMETHOD_(BSTR, get_String)() PURE;                 // 12
    STDMETHOD_(void, put_String)(BSTR text) PURE;        // 13
    STDMETHOD_(BSTR, get_Control)() PURE;                // 14
    STDMETHOD_(void, put_Control)(BSTR text) PURE;       // 15
    STDMETHOD_(BSTR, get_LayerName)() PURE;              // 16
    STDMETHOD_(void, put_LayerName)(BSTR text) PURE;     // 17
    STDMETHOD_(BSTR, get_BinaryData)() PURE;             // 18
    STDMETHOD_(void, put_BinaryData)(BSTR bytes) PURE;   // 19
    STDMETHOD_(LONG, get_BinaryLength)() PURE;           // 20
    STDMETHOD_(BSTR, get_Handle)() PURE;                 // 21
    STDMETHOD_(void, put_Handle)(BSTR text) PURE;        // 22
    STDMETHOD_(double, get_VectorX)() PURE;              // 23
    STDMETHOD_(double, get_VectorY)() PURE;              // 24
    STDMETHOD_(double, get_VectorZ)() PURE;              // 25
    STDMETHOD_(double, get_RealValue)() PURE;            // 26
    STDMETHOD_(void, put_VectorX)(double x) PURE;        // 27
    STDMETHOD_(void, put_VectorY)(double y) PURE;        // 28
    STDMETHOD_(void, put_VectorZ)(double z) PURE;        // 29
    STDMETHOD_(void, put_RealValue)(double value) PURE;  // 30
    STDMETHOD_(LONG, get_LongValue)() PURE;              // 31
    STDMETHOD_(void, put_LongValue)(LONG value) PURE;    // 32
    STDMETHOD_(SHORT, get_ShortValue)() PURE;            // 33
    STDMETHOD_(void, put_ShortValue)(SHORT value) PURE;  // 34
};
