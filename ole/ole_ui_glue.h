// What the OLE user-interface library (its dialogs and their support)
// reads of the program: the module whose resources hold its dialogs, the
// frame its help messages go to, the program's OLE clipboard formats, and
// the window messages and result-image sizes it keeps here. Its module
// (position 13 of the module table) starts the library at step 2001.
#pragma once

#include "platform/types.h"

struct HandlerNode;

constexpr int kModuleOleUi = 13;

HINSTANCE OleUiResourceInstance();
HWND OleUiFrameWindow();

// The library's registered messages, by what it sends them for.
enum OleUiMessage : int {
    kOleUiHelp,
    kOleUiEndDialog,
    kOleUiBrowse,
    kOleUiChangeIcon,
    kOleUiFileNameOk,
    kOleUiCloseBusy,
    kOleUiMessageCount,
};
UINT GetOleUiMessage(OleUiMessage which);
void SetOleUiMessage(OleUiMessage which, UINT id);

// The result-image bitmap and the size of one image in it.
HBITMAP GetOleUiResultImage();
void SetOleUiResultImage(HBITMAP bitmap);
DWORD GetOleUiImageWidth();
void SetOleUiImageWidth(DWORD width);
DWORD GetOleUiImageHeight();
void SetOleUiImageHeight(DWORD height);

// The clipboard format numbers of the OLE formats (0 before the formats
// are registered).
WORD OleUiEmbedSourceFormat();
WORD OleUiEmbeddedObjectFormat();
WORD OleUiLinkSourceFormat();
WORD OleUiObjectDescriptorFormat();
WORD OleUiLinkSourceDescriptorFormat();
WORD OleUiOwnerLinkFormat();
WORD OleUiFileNameFormat();

// Starts the library with the program's instance (no previous one, so its
// window classes and messages are registered); a failure is not reported.
void InitOleUiLibrary();
HandlerNode* CreateOleUiModule(DWORD);
