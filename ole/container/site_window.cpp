/*
 * Brings forward a drawing window on the given sheet, reusing the document's first match and
 * opening one only when none is found. The window is then activated, given focus and sent the
 * whole-page command, in that order.
 */
#include "ole/container/site_window.h"

#include "core/component/hresult_map.h"
#include "document/documents/doc_windows.h"
#include "platform/user/windows/window.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/windows/document_windows.h"
#include "shell/windows/program_windows.h"

namespace {
constexpr WORD kCmdWholePage = 1033;
}  // namespace

HRESULT ShowSiteWindow(DocumentRecord* document, WORD sheetType, WORD sheetId, WORD groupId) {
    // The program in place inside a container of its own shows nothing more.
    if (App().inPlace) return S_OK;
    HWND window = 0;
    // A match needs the same sheet type and id. The group id is not compared and matters only when
    // a window is opened.
    for (DocWindowRecord* w = FirstWindowOfDocument(document); w && !window; w = NextWindowOfDocument(w)) {
        ViewWindowInfo info{};
        if (w->window && GetViewWindowInfo(w->window, &info) == 0 && info.sheetType == sheetType &&
            info.sheetId == sheetId)
            window = w->window;
    }
    if (!window) {
        ErrorCode e = OpenViewWindow(document, kViewTypeDrawing, false, sheetType, sheetId, groupId, nullptr,
                                     SW_SHOWNORMAL, &window);
        // An open that reports success but yields no window is returned as a null-reference
        // failure.
        if (e || !window) return ErrorToHresult(e ? e : kErrNullRef);
    }
    ActivateViewWindow(window);
    SetFocus(window);
    RunCommand(window, kCmdWholePage, nullptr);
    return S_OK;
}
