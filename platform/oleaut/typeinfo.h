// Type information built from tables of members. An Automation class
// describes its interface as an InterfaceTable (name, DISPID, invoke kind,
// parameter types, return type and a callback per member); the type
// information made from it answers names and DISPIDs and carries out Invoke
// by converting the arguments to their declared types and calling the
// member's callback with the object.
#pragma once

#include "platform/oleaut/dispatch.h"

using HREFTYPE = DWORD;

enum TYPEKIND {
    TKIND_ENUM = 0,
    TKIND_RECORD,
    TKIND_MODULE,
    TKIND_INTERFACE,
    TKIND_DISPATCH,
    TKIND_COCLASS,
    TKIND_ALIAS,
    TKIND_UNION,
    TKIND_MAX
};
enum FUNCKIND { FUNC_VIRTUAL = 0, FUNC_PUREVIRTUAL, FUNC_NONVIRTUAL, FUNC_STATIC, FUNC_DISPATCH };
enum INVOKEKIND { INVOKE_FUNC = 1, INVOKE_PROPERTYGET = 2, INVOKE_PROPERTYPUT = 4, INVOKE_PROPERTYPUTREF = 8 };
enum CALLCONV { CC_FASTCALL = 0, CC_CDECL = 1, CC_PASCAL = 2, CC_MACPASCAL = 3, CC_STDCALL = 4 };
enum SYSKIND { SYS_WIN16 = 0, SYS_WIN32, SYS_MAC, SYS_WIN64 };

constexpr USHORT PARAMFLAG_NONE = 0x00;
constexpr USHORT PARAMFLAG_FIN = 0x01;
constexpr USHORT PARAMFLAG_FOUT = 0x02;
constexpr USHORT PARAMFLAG_FLCID = 0x04;
constexpr USHORT PARAMFLAG_FRETVAL = 0x08;
constexpr USHORT PARAMFLAG_FOPT = 0x10;
constexpr USHORT PARAMFLAG_FHASDEFAULT = 0x20;

constexpr WORD TYPEFLAG_FDUAL = 0x0040;
constexpr WORD TYPEFLAG_FDISPATCHABLE = 0x1000;

struct ARRAYDESC;

struct TYPEDESC {
    union {
        TYPEDESC* lptdesc;  // VT_PTR: the type pointed to
        ARRAYDESC* lpadesc;
        HREFTYPE hreftype;
    };
    VARTYPE vt;
};

struct IDLDESC {
    ULONG_PTR dwReserved;
    USHORT wIDLFlags;
};

struct PARAMDESC {
    void* pparamdescex;
    USHORT wParamFlags;
};

struct ELEMDESC {
    TYPEDESC tdesc;
    union {
        IDLDESC idldesc;
        PARAMDESC paramdesc;
    };
};

struct TYPEATTR {
    GUID guid;
    LCID lcid;
    DWORD dwReserved;
    MEMBERID memidConstructor;
    MEMBERID memidDestructor;
    LPOLESTR lpstrSchema;
    ULONG cbSizeInstance;
    TYPEKIND typekind;
    WORD cFuncs;
    WORD cVars;
    WORD cImplTypes;
    WORD cbSizeVft;
    WORD cbAlignment;
    WORD wTypeFlags;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    TYPEDESC tdescAlias;
    IDLDESC idldescType;
};

struct FUNCDESC {
    MEMBERID memid;
    SCODE* lprgscode;
    ELEMDESC* lprgelemdescParam;
    FUNCKIND funckind;
    INVOKEKIND invkind;
    CALLCONV callconv;
    SHORT cParams;
    SHORT cParamsOpt;
    SHORT oVft;
    SHORT cScodes;
    ELEMDESC elemdescFunc;
    WORD wFuncFlags;
};

struct TLIBATTR {
    GUID guid;
    LCID lcid;
    SYSKIND syskind;
    WORD wMajorVerNum;
    WORD wMinorVerNum;
    WORD wLibFlags;
};

struct VARDESC;
struct ITypeComp;
struct ITypeLib;

constexpr IID IID_ITypeInfo = {0x00020401, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_ITypeLib = {0x00020402, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

struct ITypeInfo : IUnknown {
    STDMETHOD(GetTypeAttr)(TYPEATTR** out) PURE;
    STDMETHOD(GetTypeComp)(ITypeComp** out) PURE;
    STDMETHOD(GetFuncDesc)(UINT index, FUNCDESC** out) PURE;
    STDMETHOD(GetVarDesc)(UINT index, VARDESC** out) PURE;
    STDMETHOD(GetNames)(MEMBERID memid, BSTR* names, UINT maxNames, UINT* count) PURE;
    STDMETHOD(GetRefTypeOfImplType)(UINT index, HREFTYPE* out) PURE;
    STDMETHOD(GetImplTypeFlags)(UINT index, INT* flags) PURE;
    STDMETHOD(GetIDsOfNames)(LPOLESTR* names, UINT count, MEMBERID* ids) PURE;
    STDMETHOD(Invoke)(void* instance, MEMBERID memid, WORD flags, DISPPARAMS* params, VARIANT* result,
                      EXCEPINFO* excepInfo, UINT* argErr) PURE;
    STDMETHOD(GetDocumentation)(MEMBERID memid, BSTR* name, BSTR* docString, DWORD* helpContext,
                                BSTR* helpFile) PURE;
    STDMETHOD(GetDllEntry)(MEMBERID memid, INVOKEKIND kind, BSTR* dllName, BSTR* name, WORD* ordinal) PURE;
    STDMETHOD(GetRefTypeInfo)(HREFTYPE ref, ITypeInfo** out) PURE;
    STDMETHOD(AddressOfMember)(MEMBERID memid, INVOKEKIND kind, void** out) PURE;
    STDMETHOD(CreateInstance)(IUnknown* outer, REFIID riid, void** out) PURE;
    STDMETHOD(GetMops)(MEMBERID memid, BSTR* mops) PURE;
    STDMETHOD(GetContainingTypeLib)(ITypeLib** lib, UINT* index) PURE;
    STDMETHOD_(void, ReleaseTypeAttr)(TYPEATTR* attr) PURE;
    STDMETHOD_(void, ReleaseFuncDesc)(FUNCDESC* desc) PURE;
    STDMETHOD_(void, ReleaseVarDesc)(VARDESC* desc) PURE;
};

struct ITypeLib : IUnknown {
    STDMETHOD_(UINT, GetTypeInfoCount)() PURE;
    STDMETHOD(GetTypeInfo)(UINT index, ITypeInfo** out) PURE;
    STDMETHOD(GetTypeInfoType)(UINT index, TYPEKIND* kind) PURE;
    STDMETHOD(GetTypeInfoOfGuid)(REFGUID guid, ITypeInfo** out) PURE;
    STDMETHOD(GetLibAttr)(TLIBATTR** out) PURE;
    STDMETHOD(GetTypeComp)(ITypeComp** out) PURE;
    STDMETHOD(GetDocumentation)(INT index, BSTR* name, BSTR* docString, DWORD* helpContext, BSTR* helpFile) PURE;
    STDMETHOD(IsName)(LPOLESTR name, ULONG hashVal, BOOL* found) PURE;
    STDMETHOD(FindName)(LPOLESTR name, ULONG hashVal, ITypeInfo** infos, MEMBERID* ids, USHORT* found) PURE;
    STDMETHOD_(void, ReleaseTLibAttr)(TLIBATTR* attr) PURE;
};

// ---- Member tables ----

// One parameter: its name, its type (VT_VARIANT takes any value as given; a
// type with VT_BYREF takes only a reference of that type, passed as it is;
// a type with VT_ARRAY, VT_ARRAY | VT_BYREF for one, takes the caller's
// array, by reference, by value or in a variant by reference, and passes it
// as VT_ARRAY | VT_BYREF with the array's own element type)
// and PARAMFLAG_ bits (PARAMFLAG_FOPT: may be left out, and then arrives as
// VT_ERROR with DISP_E_PARAMNOTFOUND).
struct MemberParam {
    const char* name;
    VARTYPE vt;
    USHORT flags;
};

// The callback of a member: the object handed to Invoke, the arguments in
// their declared order, converted to their declared types (owned by the
// caller), and the result to fill (VT_EMPTY on entry; ignored for a return
// type of VT_VOID). Its HRESULT is Invoke's.
using MemberCallback = HRESULT (*)(void* object, VARIANT* args, UINT argCount, VARIANT* result,
                                   EXCEPINFO* excepInfo);

// A property's get and put are two entries with the same name and DISPID.
// The value of a put is its last parameter.
struct MemberEntry {
    const char* name;
    DISPID dispid;
    WORD invokeKind;  // INVOKE_FUNC, INVOKE_PROPERTYGET, INVOKE_PROPERTYPUT or INVOKE_PROPERTYPUTREF
    const MemberParam* params;
    WORD paramCount;
    VARTYPE returnType;  // VT_VOID for none
    MemberCallback callback;
};

struct InterfaceTable {
    const IID* iid;
    const char* name;
    const MemberEntry* members;
    UINT memberCount;
    WORD majorVersion;
    WORD minorVersion;
};

// A version 1.0 table over an array of members.
template <size_t N>
constexpr InterfaceTable MemberTable(const IID* iid, const char* name, const MemberEntry (&members)[N]) {
    return {iid, name, members, static_cast<UINT>(N), 1, 0};
}

struct TypeLibTable {
    const GUID* libid;
    const char* name;
    const InterfaceTable* const* interfaces;
    UINT interfaceCount;
    WORD majorVersion;
    WORD minorVersion;
};

// Type information of one interface table for a locale. The table must
// outlive the object.
HRESULT CreateTypeInfoFromTable(const InterfaceTable* table, LCID lcid, ITypeInfo** out);
// A type library of several interface tables for a locale.
HRESULT CreateTypeLibFromTables(const TypeLibTable* table, LCID lcid, ITypeLib** out);

// The dispatch helpers: IDispatch's GetIDsOfNames and Invoke carried out by
// the type information.
HRESULT DispGetIDsOfNames(ITypeInfo* info, LPOLESTR* names, UINT count, DISPID* ids);
HRESULT DispInvoke(void* object, ITypeInfo* info, DISPID id, WORD flags, DISPPARAMS* params, VARIANT* result,
                   EXCEPINFO* excepInfo, UINT* argErr);
