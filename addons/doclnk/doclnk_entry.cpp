// The library's entry point: its four add-ons (the department builder
// program registered first), their runs and their about boxes.
#include "addons/addonsupport/addon_support.h"
#include "addons/doclnk/doc_links.h"
#include "platform/kernel/modules.h"

namespace {

// The first number of a record agrees with the index PlexaLibMain tests: 3 runs the document link,
// 4 the department. The count passed to RegisterAddons must follow the size of this table.
const AddonRecord kRecords[] = {
    {2, 0x0011, 0x0241, 0, "DEPTBLDR.EXE"},
    {1, 0x0003, 0x0241, 0, "Link To Page"},
    {3, 0x0003, 0x0241, 0, "Link To Document"},
    {4, 0x0011, 0x0241, 0, "Make Department"},
};

// Slot 0 guards the box of index 3; slot 1 is shared by indexes 1, 2 and 4.
bool g_aboutOpen[2] = {};

INT_PTR AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        CenterOverApp(dialog);
        return TRUE;
    }
    if (message == WM_COMMAND && (LOWORD(wParam) == 1 || LOWORD(wParam) == 2)) {
        EndDialog(dialog, IDOK);
        return TRUE;
    }
    return FALSE;
}

// The context lives on this stack frame and is published through CurrentLink so that
// CenterOverApp, called while the dialog starts, finds the application window. The pointer must be
// cleared before the frame ends. The open flag is needed because a modal dialog keeps dispatching
// messages, so a second request can arrive while the box is up.
void ShowAbout(WORD index) {
    const int which = index == 3 ? 0 : 1;
    if (g_aboutOpen[which]) return;  // the same box once
    g_aboutOpen[which] = true;
    ApplicationHolder app;
    LinkContext context;
    CurrentLink() = &context;
    if (GetRunningApplication(&app) == 2) context.appWindow = GetAppWindow(app);
    DialogBoxParamA(AddonModule(), which == 0 ? "LDC_ABOUTBOX" : "SBM_ABOUTBOX", context.appWindow, &AboutDlgProc, 0);
    CurrentLink() = nullptr;
    g_aboutOpen[which] = false;
}

}  // namespace

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return AddonDllMain(module, reason, reserved);
}

// The request may be null: enumeration then uses session 0, and a run gets null arguments, which
// parse to nothing.
PLEXA_MODULE_EXPORT WORD PlexaLibMain(WORD message, WORD index, void* lParam) {
    auto* request = static_cast<AddonRequest*>(lParam);
    switch (message) {
        case ADDON_MSG_ENUMERATE:
            return RegisterAddons(request ? request->sessionId : 0, kRecords, 4);
        case ADDON_MSG_RUN: {
            const char* arguments = request ? request->arguments : nullptr;
            if (index == 1 || index == 2) RunPageLink(0, arguments, kLinkToPage);
            else if (index == 4) RunPageLink(0, arguments, kMakeDepartment);
            else if (index == 3) RunDocumentLink(0, arguments);
            return 0;
        }
        case ADDON_MSG_ABOUT:
            if (index >= 1 && index <= 4) ShowAbout(index);
            return 0;
        default:
            return DefaultLibAnswer(message, index, lParam, AddonModule());
    }
}
