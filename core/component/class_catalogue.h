// The registered framework classes of the library: their class identifiers,
// primary interfaces, kind and flag words, and the identifiers of the
// framework's own interfaces. Every identifier has the form
// {XXXXXXXX-0000-0000-C000-000000000046}; only the first group differs.
#pragma once

#include "platform/com/unknown.h"

constexpr GUID FrameworkGuid(DWORD first) { return {first, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}}; }

// Interfaces every framework object answers.
constexpr IID IID_IVFrameworkObject = FrameworkGuid(0x00021ADC);   // the object's framework table
constexpr IID IID_IVFrameworkObject2 = FrameworkGuid(0x00021ADD);  // the same table, as a second identity
// Parent and child links.
constexpr IID IID_IVChangeSink = FrameworkGuid(0x00021AD3);
constexpr IID IID_IVTypedEnumerator = FrameworkGuid(0x00021AD4);
constexpr IID IID_IVParentCollection = FrameworkGuid(0x00021AD5);
constexpr IID IID_IVParentLink = FrameworkGuid(0x00021AD6);
constexpr IID IID_IVChildLink = FrameworkGuid(0x00021AD7);
constexpr IID IID_IVFactorySetup = FrameworkGuid(0x00021ADE);
// Objects attached to store blocks.
constexpr IID IID_IVDMPath = FrameworkGuid(0x00D00101);
constexpr IID IID_IVDMPathSource = FrameworkGuid(0x00D00102);
constexpr IID IID_IVDMInternalObject = FrameworkGuid(0x00D00104);
constexpr IID IID_IVDMAssociation = FrameworkGuid(0x00D00106);
constexpr IID IID_IVDocInfoAccess = FrameworkGuid(0x00D0010E);

// Kind words of the class records.
constexpr DWORD kClassKindGeneral = 0xF01;
constexpr DWORD kClassKindDocking = 0x702;
constexpr DWORD kClassKindUIRoot = 0x2000;
constexpr DWORD kClassKindMenus = 0x2001;
constexpr DWORD kClassKindAccelerators = 0x2002;
constexpr DWORD kClassKindToolbars = 0x2003;
constexpr DWORD kClassKindStatusBars = 0x2004;
constexpr DWORD kClassKindUIStream = 0x2005;
constexpr DWORD kClassKindCustomCommand = 0x2006;
constexpr DWORD kClassKindShellExtension = 0xFFFF;

struct ClassCatalogueEntry {
    const char* name;
    const char* base;  // the base named by the class record
    DWORD classId;     // first group of the class identifier
    DWORD primaryInterface;
    DWORD kind;
    DWORD flag;
};

// The 71 registered classes, in registration order.
extern const ClassCatalogueEntry kClassCatalogue[];
extern const int kClassCatalogueCount;

// The entry of a class by name, null when it is not registered.
const ClassCatalogueEntry* FindCatalogueEntry(const char* name);

// Class identifiers of the classes the core builds, or reaches by identifier.
constexpr CLSID CLSID_CVEnumChild = FrameworkGuid(0x00021AD0);
constexpr CLSID CLSID_CVCollection = FrameworkGuid(0x00021AD1);
constexpr CLSID CLSID_CVSimpleParent = FrameworkGuid(0x00021AD2);
constexpr CLSID CLSID_CClassFactory = FrameworkGuid(0x00021AD9);
constexpr CLSID CLSID_CVDMPath = FrameworkGuid(0x00D00100);
constexpr CLSID CLSID_CDMInternalObject = FrameworkGuid(0x00D00103);
constexpr CLSID CLSID_CDMAssocUnknown = FrameworkGuid(0x00D00105);
constexpr CLSID CLSID_AssocDocument = FrameworkGuid(0x00D00107);
constexpr CLSID CLSID_SummaryInfo = FrameworkGuid(0x000D1021);
