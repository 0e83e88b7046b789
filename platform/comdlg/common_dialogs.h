// The common dialogs: open and save file names, colour and page setup (the
// print dialog with its return-default mode is the printer driver's), each
// run with its record. The records never leave the process and
// keep native pointers; a record whose size field is not its own size fails
// with CDERR_STRUCTSIZE. CommDlgExtendedError tells the last failure (0
// after a cancel or success).
#pragma once

#include "platform/gdi/printer.h"  // the print dialog, its record and the last error
#include "platform/types.h"
#include "platform/user/messages/messages.h"

using LPOFNHOOKPROC = UINT_PTR (*)(HWND, UINT, WPARAM, LPARAM);

struct OPENFILENAMEA {
    DWORD lStructSize;
    HWND hwndOwner;
    HINSTANCE hInstance;  // with OFN_ENABLETEMPLATEHANDLE: the template block
    LPCSTR lpstrFilter;
    LPSTR lpstrCustomFilter;
    DWORD nMaxCustFilter;
    DWORD nFilterIndex;
    LPSTR lpstrFile;
    DWORD nMaxFile;
    LPSTR lpstrFileTitle;
    DWORD nMaxFileTitle;
    LPCSTR lpstrInitialDir;
    LPCSTR lpstrTitle;
    DWORD Flags;
    WORD nFileOffset;
    WORD nFileExtension;
    LPCSTR lpstrDefExt;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

struct CHOOSECOLORA {
    DWORD lStructSize;
    HWND hwndOwner;
    HWND hInstance;  // with CC_ENABLETEMPLATEHANDLE: the template block
    COLORREF rgbResult;
    COLORREF* lpCustColors;
    DWORD Flags;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnHook;
    LPCSTR lpTemplateName;
};

struct PAGESETUPDLGA {
    DWORD lStructSize;
    HWND hwndOwner;
    HGLOBAL hDevMode;
    HGLOBAL hDevNames;
    DWORD Flags;
    POINT ptPaperSize;
    RECT rtMinMargin;
    RECT rtMargin;
    HINSTANCE hInstance;
    LPARAM lCustData;
    LPOFNHOOKPROC lpfnPageSetupHook;
    LPOFNHOOKPROC lpfnPagePaintHook;
    LPCSTR lpPageSetupTemplateName;
    HGLOBAL hPageSetupTemplate;  // with PSD_ENABLEPAGESETUPTEMPLATEHANDLE
};

constexpr DWORD OFN_READONLY = 0x00000001;
constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
constexpr DWORD OFN_SHOWHELP = 0x00000010;
constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
constexpr DWORD OFN_ENABLETEMPLATE = 0x00000040;
constexpr DWORD OFN_ENABLETEMPLATEHANDLE = 0x00000080;
constexpr DWORD OFN_NOVALIDATE = 0x00000100;
constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
constexpr DWORD OFN_SHAREAWARE = 0x00004000;
constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
constexpr DWORD OFN_EXPLORER = 0x00080000;

// The controls of the file dialogs, in the layer's own layout and in a
// caller's template that stands in for it.
constexpr int kFileListBox = 0x460;     // the files of the folder
constexpr int kFolderListBox = 0x461;   // the folder's parents and subfolders
constexpr int kFileTypeCombo = 0x470;   // the filter's types
constexpr int kDriveCombo = 0x471;      // the drives of the layer's table
constexpr int kFileNameEdit = 0x480;
constexpr int kFolderLabel = 0x440;     // the folder's path; the Explorer form's toolbar
constexpr int kFileHelpButton = 0x40E;
constexpr int kReadOnlyBox = 0x410;

// The registered messages of the plain hooks.
constexpr const char* LBSELCHSTRINGA = "commdlg_LBSelChangedNotify";
constexpr const char* FILEOKSTRINGA = "commdlg_FileNameOK";
constexpr const char* HELPMSGSTRINGA = "commdlg_help";
constexpr WORD CD_LBSELCHANGE = 0;

// The Explorer form's notifications to its child template (WM_NOTIFY with
// an OFNOTIFYA) and the messages the child may send its parent.
constexpr UINT WM_NOTIFY = 0x004E;
struct NMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
};
struct OFNOTIFYA {
    NMHDR hdr;
    OPENFILENAMEA* lpOFN;
    LPSTR pszFile;
};
constexpr UINT CDN_INITDONE = static_cast<UINT>(-601);
constexpr UINT CDN_SELCHANGE = static_cast<UINT>(-602);
constexpr UINT CDN_FOLDERCHANGE = static_cast<UINT>(-603);
constexpr UINT CDN_SHAREVIOLATION = static_cast<UINT>(-604);
constexpr UINT CDN_HELP = static_cast<UINT>(-605);
constexpr UINT CDN_FILEOK = static_cast<UINT>(-606);
constexpr UINT CDN_TYPECHANGE = static_cast<UINT>(-607);
constexpr UINT CDM_GETSPEC = WM_USER + 100;
constexpr UINT CDM_GETFILEPATH = WM_USER + 101;
constexpr UINT CDM_GETFOLDERPATH = WM_USER + 102;
// The class of the Explorer form's toolbar child.
constexpr const char* kFileToolbarClass = "ToolbarWindow32";
constexpr DWORD PD_ENABLEPRINTTEMPLATEHANDLE = 0x00010000;
constexpr DWORD PD_ENABLESETUPTEMPLATEHANDLE = 0x00020000;
constexpr DWORD CC_RGBINIT = 0x00000001;
constexpr DWORD CC_FULLOPEN = 0x00000002;
constexpr DWORD CC_PREVENTFULLOPEN = 0x00000004;
constexpr DWORD CC_SHOWHELP = 0x00000008;
constexpr DWORD CC_ENABLEHOOK = 0x00000010;
constexpr DWORD CC_ENABLETEMPLATE = 0x00000020;
constexpr DWORD CC_ENABLETEMPLATEHANDLE = 0x00000040;
constexpr DWORD PSD_MARGINS = 0x00000002;
constexpr DWORD PSD_INTHOUSANDTHSOFINCHES = 0x00000004;
constexpr DWORD PSD_INHUNDREDTHSOFMILLIMETERS = 0x00000008;
constexpr DWORD PSD_NOWARNING = 0x00000080;
constexpr DWORD PSD_SHOWHELP = 0x00000800;
constexpr DWORD PSD_ENABLEPAGESETUPHOOK = 0x00002000;
constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATE = 0x00008000;
constexpr DWORD PSD_ENABLEPAGESETUPTEMPLATEHANDLE = 0x00020000;

// Extended errors.
constexpr DWORD CDERR_NOTEMPLATE = 0x0003;
constexpr DWORD CDERR_NOHINSTANCE = 0x0004;
constexpr DWORD CDERR_NOHOOK = 0x000B;
constexpr DWORD CDERR_REGISTERMSGFAIL = 0x000C;
constexpr DWORD FNERR_SUBCLASSFAILURE = 0x3001;
constexpr DWORD FNERR_INVALIDFILENAME = 0x3002;
constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;

// The file dialogs: the layer's own layout, or the caller's template (by
// handle or by name) in its place with the same control ids; with
// OFN_EXPLORER and a template, the caller's template is a child of the
// layer's dialog and hears of it by WM_NOTIFY. The hook sees every message
// of the dialog first (the plain form) or is the child's procedure. The
// chosen path fills lpstrFile with nFileOffset and nFileExtension, the
// title lpstrFileTitle, the type nFilterIndex and the read-only box
// OFN_READONLY. FNERR_BUFFERTOOSMALL when lpstrFile cannot hold the path
// (its first two bytes then hold the size needed), CDERR_NOTEMPLATE for a
// template that cannot be made into a dialog.
BOOL GetOpenFileNameA(OPENFILENAMEA* record);
BOOL GetSaveFileNameA(OPENFILENAMEA* record);
// The file name of a path (after its last separator or drive) into the
// buffer: 0, or the bytes needed when it does not fit; -1 for a name that
// is empty or holds a wildcard.
short GetFileTitleA(LPCSTR path, LPSTR title, WORD size);
// The colour dialog: the basic colours, the 16 custom colours of
// lpCustColors (the one chosen last or "Add to Custom Colors" writes into
// them), and the red, green and blue of the current colour, shown from the
// start with CC_FULLOPEN (never with CC_PREVENTFULLOPEN). It starts on
// rgbResult with CC_RGBINIT, and OK puts the chosen colour there. The hook
// (CC_ENABLEHOOK) sees every message first, WM_INITDIALOG with the record;
// Help (CC_SHOWHELP) sends "commdlg_help" to the owner. A caller's template
// (CC_ENABLETEMPLATE by name, CC_ENABLETEMPLATEHANDLE by handle) uses the
// ids below. CDERR_INITIALIZATION without custom colours.
constexpr int kColourBasicFirst = 0x2D0;   // 48 owner-drawn buttons
constexpr int kColourCustomFirst = 0x300;  // 16 owner-drawn buttons
constexpr int kColourDefine = 0x2CF;
constexpr int kColourRed = 0x2C2, kColourGreen = 0x2C3, kColourBlue = 0x2C4;  // edits
constexpr int kColourRedLabel = 0x2B2, kColourGreenLabel = 0x2B3, kColourBlueLabel = 0x2B4;
constexpr int kColourSample = 0x2C5;  // owner-drawn
constexpr int kColourAdd = 0x2C8;
BOOL ChooseColorA(CHOOSECOLORA* record);
// The page setup dialog: the paper of the printer's list, the orientation
// and the margins in thousandths of an inch or hundredths of a millimetre
// (edits 0x483 to 0x486: left, top, right, bottom); on OK rtMargin,
// ptPaperSize and new hDevNames and hDevMode blocks. The print dialog
// (PrintDlgA) runs here too: range, copies, collate, print to file, and a
// returned DC or IC. Both fail with PDERR_PRINTERNOTFOUND for names of a
// printer the layer does not have.
BOOL PageSetupDlgA(PAGESETUPDLGA* record);
