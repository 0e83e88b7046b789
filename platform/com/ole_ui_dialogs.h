// The records of the OLE user-interface library's Edit Links and Convert
// dialogs, as their callers fill them and read them back. The dialogs run
// through the program's common-dialog routine (kinds 9 and 11).
#pragma once

#include "platform/com/format_etc.h"  // the aspects
#include "platform/com/unknown.h"
#include "platform/types.h"

// The container's links as the Edit Links and Update Links dialogs walk
// and change them. A link is the container's own cookie, 0 for none.
constexpr IID IID_IOleUILinkContainerA = {0x00021A86, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
struct IOleUILinkContainerA : IUnknown {
    STDMETHOD_(ULONG_PTR, GetNextLink)(ULONG_PTR link) PURE;
    STDMETHOD(SetLinkUpdateOptions)(ULONG_PTR link, DWORD options) PURE;
    STDMETHOD(GetLinkUpdateOptions)(ULONG_PTR link, DWORD* options) PURE;
    STDMETHOD(SetLinkSource)(ULONG_PTR link, LPSTR displayName, ULONG fileLength, ULONG* eaten, BOOL validate) PURE;
    STDMETHOD(GetLinkSource)(ULONG_PTR link, LPSTR* displayName, ULONG* fileLength, LPSTR* fullType,
                             LPSTR* shortType, BOOL* sourceAvailable, BOOL* isSelected) PURE;
    STDMETHOD(OpenLinkSource)(ULONG_PTR link) PURE;
    STDMETHOD(UpdateLink)(ULONG_PTR link, BOOL errorMessage, BOOL reserved) PURE;
    STDMETHOD(CancelLink)(ULONG_PTR link) PURE;

protected:
    ~IOleUILinkContainerA() = default;
};

using LPFNOLEUIHOOK = UINT (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

constexpr DWORD ELF_SHOWHELP = 0x00000001;
constexpr DWORD CF_SHOWHELPBUTTON = 0x00000001;
constexpr DWORD CF_SELECTCONVERTTO = 0x00000010;
constexpr DWORD CF_SELECTACTIVATEAS = 0x00000020;

struct OLEUIEDITLINKSA {
    DWORD cbStruct;
    DWORD dwFlags;
    HWND hWndOwner;
    LPCSTR lpszCaption;
    LPFNOLEUIHOOK lpfnHook;
    LPARAM lCustData;
    HINSTANCE hInstance;
    LPCSTR lpszTemplate;
    HRSRC hResource;
    IOleUILinkContainerA* lpOleUILinkContainer;
};

struct OLEUICONVERTA {
    DWORD cbStruct;
    DWORD dwFlags;  // in: the options; out: convert to or activate as
    HWND hWndOwner;
    LPCSTR lpszCaption;
    LPFNOLEUIHOOK lpfnHook;
    LPARAM lCustData;
    HINSTANCE hInstance;
    LPCSTR lpszTemplate;
    HRSRC hResource;
    CLSID clsid;                 // the object's class
    CLSID clsidConvertDefault;   // the class chosen first to convert to
    CLSID clsidActivateDefault;  // and to activate as
    CLSID clsidNew;              // out: the class chosen
    DWORD dvAspect;              // in and out
    WORD wFormat;
    BOOL fIsLinkedObject;
    HGLOBAL hMetaPict;           // in and out: the icon's metafile picture
    LPSTR lpszUserType;
    BOOL fObjectsIconChanged;    // out
    LPSTR lpszDefLabel;
    UINT cClsidExclude;
    const CLSID* lpClsidExclude;
};

// Insert Object: the choice between a new object of an insertable class and
// an object made from a file (embedded or linked), shown as its content or
// as an icon. The flags' choice bits are those the inserting command reads.
constexpr DWORD IOF_SHOWHELP = 0x00000001;
constexpr DWORD IOF_SELECTCREATENEW = 0x00000002;
constexpr DWORD IOF_SELECTCREATEFROMFILE = 0x00000004;
constexpr DWORD IOF_CHECKLINK = 0x00000008;
constexpr DWORD IOF_CHECKDISPLAYASICON = 0x00000010;

struct OLEUIINSERTOBJECTA {
    DWORD cbStruct;
    DWORD dwFlags;  // in: the choice shown first; out: the choice made
    HWND hWndOwner;
    LPCSTR lpszCaption;
    LPFNOLEUIHOOK lpfnHook;
    LPARAM lCustData;
    HINSTANCE hInstance;
    LPCSTR lpszTemplate;
    HRSRC hResource;
    CLSID clsid;    // out: the class of a new object
    LPSTR lpszFile; // in and out: the file of an object from a file
    UINT cchFile;
    UINT cClsidExclude;
    const CLSID* lpClsidExclude;
    HGLOBAL hMetaPict;  // out: the icon's metafile picture with the icon choice
};

// Change Icon: the object's icon kept, or its class's default icon, under a
// label.
constexpr DWORD CIF_SHOWHELP = 0x00000001;
constexpr DWORD CIF_SELECTCURRENT = 0x00000002;
constexpr DWORD CIF_SELECTDEFAULT = 0x00000004;

struct OLEUICHANGEICONA {
    DWORD cbStruct;
    DWORD dwFlags;
    HWND hWndOwner;
    LPCSTR lpszCaption;
    LPFNOLEUIHOOK lpfnHook;
    LPARAM lCustData;
    HINSTANCE hInstance;
    LPCSTR lpszTemplate;
    HRSRC hResource;
    HGLOBAL hMetaPict;  // in: the current icon; out: the chosen one
    CLSID clsid;        // the class whose default icon is offered
    LPCSTR lpszLabel;   // the label shown first
};
