// The OLE user-interface library's Paste Special dialog: the entries the
// caller accepts, each listed when the source data object offers its
// format, with its name and the result text; the user's choice comes back
// as the entry's index. The dialog's layout is the caller's template.
#pragma once

#include "platform/com/data_object.h"
#include "platform/com/format_etc.h"
#include "platform/types.h"

constexpr UINT OLEUI_OK = 1, OLEUI_CANCEL = 2, OLEUI_ERR_STRUCTURESIZE = 103, OLEUI_ERR_FINDTEMPLATE = 110,
               OLEUI_IOERR_SRCDATAOBJECTINVALID = 202, OLEUI_IOERR_ARRPASTEENTRIESINVALID = 203;
// The layout's items: the list of formats, the text of what the paste makes
// of the chosen one, and the source's name.
constexpr int kPasteSpecialList = 101, kPasteSpecialResult = 102, kPasteSpecialSource = 103;

struct OLEUIPASTEENTRYA {
    FORMATETC fmtetc;
    LPCSTR lpstrFormatName;  // "%s" stands for the source's type name
    LPCSTR lpstrResultText;
    DWORD dwFlags;
    DWORD dwScratchSpace;  // set: the source offers the entry's format
};

struct OLEUIPASTESPECIALA {
    DWORD cbStruct;
    DWORD dwFlags;
    HWND hWndOwner;
    LPCSTR lpszCaption;
    HINSTANCE hInstance;  // the module whose resources hold the template
    LPCSTR lpszTemplate;
    IDataObject* lpSrcDataObj;
    OLEUIPASTEENTRYA* arrPasteEntries;
    int cPasteEntries;
    int nSelectedIndex;  // out: the entry chosen
    BOOL fLink;          // out: always FALSE (a paste, never a link)
};

// OLEUI_OK with the choice, OLEUI_CANCEL, or an error for a record, an
// entry list or a template that is not there.
UINT OleUIPasteSpecialA(OLEUIPASTESPECIALA* record);
