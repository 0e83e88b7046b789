// Data objects: the medium data is handed over in, the IDataObject
// interface with its format enumerator and advise sinks, the advise holder
// that keeps a data object's sinks, and the object descriptor that tells a
// receiver what an object is and where it came from.
#pragma once

#include <cstddef>
#include <string>

#include "platform/com/format_etc.h"
#include "platform/com/unknown.h"

struct IStream;
struct IStorage;
struct IMoniker;

struct POINTL {
    LONG x, y;
};
struct SIZEL {
    LONG cx, cy;
};

// Data handed over in one of the media. The receiver releases it with
// ReleaseStgMedium: through pUnkForRelease when the giver keeps the data,
// else by freeing what the medium holds.
struct STGMEDIUM {
    DWORD tymed;
    union {
        HBITMAP hBitmap;
        HGLOBAL hMetaFilePict;  // a METAFILEPICT block
        HENHMETAFILE hEnhMetaFile;
        HGLOBAL hGlobal;
        LPOLESTR lpszFileName;  // task memory
        IStream* pstm;
        IStorage* pstg;
    };
    IUnknown* pUnkForRelease;
};
// Frees a global block; a metafile picture's metafile and block; a
// bitmap; an enhanced metafile; a file medium's name (the file is left
// where it is); releases a stream or storage. Clears the medium.
void ReleaseStgMedium(STGMEDIUM* medium);

// The drawing layer frees the bitmaps and metafiles of media; until it
// says how (a layer without drawing), those handles are left as they are.
struct StgMediumGdiRelease {
    BOOL (*DeleteObject)(HANDLE object);
    BOOL (*DeleteMetaFile)(HANDLE metafile);
    BOOL (*DeleteEnhMetaFile)(HANDLE metafile);
};
void SetStgMediumGdiRelease(const StgMediumGdiRelease* release);

constexpr IID IID_IDataObject = {0x0000010E, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IEnumFORMATETC = {0x00000103, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IEnumSTATDATA = {0x00000105, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IAdviseSink = {0x0000010F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_IDataAdviseHolder = {0x00000110, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

constexpr DWORD DATADIR_GET = 1;
constexpr DWORD DATADIR_SET = 2;
// Advise flags.
constexpr DWORD ADVF_NODATA = 1;
constexpr DWORD ADVF_PRIMEFIRST = 2;
constexpr DWORD ADVF_ONLYONCE = 4;
constexpr DWORD ADVF_DATAONSTOP = 64;

struct IEnumFORMATETC : IUnknown {
    STDMETHOD(Next)(ULONG count, FORMATETC* out, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumFORMATETC** out) PURE;

protected:
    ~IEnumFORMATETC() = default;
};

struct IAdviseSink : IUnknown {
    STDMETHOD_(void, OnDataChange)(FORMATETC* format, STGMEDIUM* medium) PURE;
    STDMETHOD_(void, OnViewChange)(DWORD aspect, LONG index) PURE;
    STDMETHOD_(void, OnRename)(IMoniker* moniker) PURE;
    STDMETHOD_(void, OnSave)() PURE;
    STDMETHOD_(void, OnClose)() PURE;

protected:
    ~IAdviseSink() = default;
};

// One advise connection.
struct STATDATA {
    FORMATETC formatetc;
    DWORD advf;
    IAdviseSink* pAdvSink;
    DWORD dwConnection;
};

struct IEnumSTATDATA : IUnknown {
    // Each entry handed out holds a reference to its sink.
    STDMETHOD(Next)(ULONG count, STATDATA* out, ULONG* fetched) PURE;
    STDMETHOD(Skip)(ULONG count) PURE;
    STDMETHOD(Reset)() PURE;
    STDMETHOD(Clone)(IEnumSTATDATA** out) PURE;

protected:
    ~IEnumSTATDATA() = default;
};

struct IDataObject : IUnknown {
    STDMETHOD(GetData)(FORMATETC* format, STGMEDIUM* medium) PURE;
    STDMETHOD(GetDataHere)(FORMATETC* format, STGMEDIUM* medium) PURE;
    STDMETHOD(QueryGetData)(FORMATETC* format) PURE;
    STDMETHOD(GetCanonicalFormatEtc)(FORMATETC* in, FORMATETC* out) PURE;
    STDMETHOD(SetData)(FORMATETC* format, STGMEDIUM* medium, BOOL release) PURE;
    STDMETHOD(EnumFormatEtc)(DWORD direction, IEnumFORMATETC** out) PURE;
    STDMETHOD(DAdvise)(FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) PURE;
    STDMETHOD(DUnadvise)(DWORD connection) PURE;
    STDMETHOD(EnumDAdvise)(IEnumSTATDATA** out) PURE;

protected:
    ~IDataObject() = default;
};

// A data object that offers its data through GetData and QueryGetData only:
// the other operations answer E_NOTIMPL.
struct DataObjectBase : IDataObject {
    STDMETHODIMP GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
    STDMETHODIMP GetCanonicalFormatEtc(FORMATETC*, FORMATETC*) override { return E_NOTIMPL; }
    STDMETHODIMP SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
    STDMETHODIMP EnumFormatEtc(DWORD, IEnumFORMATETC** out) override {
        if (out) *out = nullptr;
        return E_NOTIMPL;
    }
    STDMETHODIMP DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
    STDMETHODIMP EnumDAdvise(IEnumSTATDATA** out) override {
        if (out) *out = nullptr;
        return OLE_E_ADVISENOTSUPPORTED;
    }

protected:
    ~DataObjectBase() = default;
};

// The sinks of a data object. Advise with ADVF_PRIMEFIRST tells the sink at
// once; SendOnDataChange tells every sink, with the data asked of the
// object in the sink's format unless it asked for ADVF_NODATA, and drops
// the ADVF_ONLYONCE ones after. Connections count from 1;
// OLE_E_NOCONNECTION for one that is not there.
struct IDataAdviseHolder : IUnknown {
    STDMETHOD(Advise)(IDataObject* data, FORMATETC* format, DWORD flags, IAdviseSink* sink, DWORD* connection) PURE;
    STDMETHOD(Unadvise)(DWORD connection) PURE;
    STDMETHOD(EnumAdvise)(IEnumSTATDATA** out) PURE;
    STDMETHOD(SendOnDataChange)(IDataObject* data, DWORD reserved, DWORD flags) PURE;

protected:
    ~IDataAdviseHolder() = default;
};
HRESULT CreateDataAdviseHolder(IDataAdviseHolder** out);

// The object descriptor (52 bytes, then the two strings its offsets name:
// 16-bit characters, each ended by a zero; offset 0 for none).
constexpr DWORD OLEMISC_CANTLINKINSIDE = 0x10;
constexpr DWORD OLEMISC_CANLINKBYOLE1 = 0x20;
#pragma pack(push, 4)
struct OBJECTDESCRIPTOR {
    DWORD cbSize;  // the whole block, strings included
    CLSID clsid;
    DWORD dwDrawAspect;
    SIZEL sizel;   // HIMETRIC
    POINTL pointl;
    DWORD dwStatus;
    DWORD dwFullUserTypeName;
    DWORD dwSrcOfCopy;
};
#pragma pack(pop)
static_assert(sizeof(OBJECTDESCRIPTOR) == 52);
static_assert(offsetof(OBJECTDESCRIPTOR, dwDrawAspect) == 20);
static_assert(offsetof(OBJECTDESCRIPTOR, dwStatus) == 40);
static_assert(offsetof(OBJECTDESCRIPTOR, dwSrcOfCopy) == 48);

// A movable global block of the descriptor with its strings (null: none);
// cbSize and the offsets are filled in. 0 when out of memory.
HGLOBAL MakeObjectDescriptor(const OBJECTDESCRIPTOR& head, LPCOLESTR typeName, LPCOLESTR source);
// Reads a descriptor from outside: false unless the bytes hold the 52-byte
// head and each string named lies inside them, ended by its zero.
bool ReadObjectDescriptor(const void* bytes, size_t size, OBJECTDESCRIPTOR* head, std::u16string* typeName,
                          std::u16string* source);
