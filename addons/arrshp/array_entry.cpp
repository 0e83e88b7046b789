// The add-on's entry point, its query and its run.
#include "addons/addonsupport/addon_support.h"
#include "addons/addonsupport/app_server.h"
#include "addons/arrshp/array_shapes.h"
#include "platform/kernel/modules.h"
#include "platform/gdi/icons.h"
#include "platform/user/dialogs/message_box.h"

namespace {

// The running program only: no copy is started for an array.
ProxyRef<IApplicationProxy> RunningApplication() {
    // The entry services are set before the application object is asked for, as that call is made
    // through them.
    SetAppEntryServices(ProxyEntryServices());
    void* app = nullptr;
    // Only an answer of 2 is taken as a usable object; any other gives an empty reference, which
    // callers test.
    if (GetApplicationObject(true, false, &app) != 2) return {};
    return ProxyRef<IApplicationProxy>(static_cast<IApplicationProxy*>(app));
}

// Walks from application to active window to selection to count, and any failing step counts as 0.
// A result of 1 or more therefore guarantees that both out references are filled, which
// RunArrayShapes relies on when it uses them untested.
SHORT SelectedCount(IApplicationProxy* app, ProxyRef<IWindowProxy>* window, ProxyRef<ISelectionProxy>* selection) {
    SHORT count = 0;
    if (!app || FAILED(app->ActiveWindow(window->Out())) || !*window) return 0;
    if (FAILED((*window)->Selection(selection->Out())) || !*selection) return 0;
    if (FAILED((*selection)->Count(&count))) return 0;
    return count;
}

void ArrayError(WORD sessionId, HWND owner, WORD text) {
    (void)owner;  // the host's box stands over the program's frame
    HostMessageBox(sessionId, AddonModule(), MAKEINTRESOURCEA(kStrArrayCaption), MB_ICONEXCLAMATION, 0,
                   MAKEINTRESOURCEA(text));
}

}  // namespace

WORD QueryArrayShapes() {
    ProxyRef<IApplicationProxy> app = RunningApplication();
    ProxyRef<IWindowProxy> window;
    ProxyRef<ISelectionProxy> selection;
    return SelectedCount(app.Get(), &window, &selection) >= 1 ? ADDON_ANS_YES : 0;
}

void RunArrayShapes(WORD sessionId) {
    ProxyRef<IApplicationProxy> app = RunningApplication();
    if (!app) return;
    ArraySettings settings;
    settings.sessionId = sessionId;
    LONG handle = 0;
    if (SUCCEEDED(app->WindowHandle32(&handle))) settings.owner = static_cast<HWND>(handle);
    ProxyRef<IWindowProxy> window;
    ProxyRef<ISelectionProxy> selection;
    if (SelectedCount(app.Get(), &window, &selection) < 1) {
        ArrayError(sessionId, settings.owner, kStrArrayNoSelection);
        return;
    }
    ProxyRef<IShapeProxy> primary;
    // Items count from 1, so this is the first selected shape, the one whose size and cells set
    // the spacings.
    if (FAILED(selection->Item(1, primary.Out())) || !primary) return;
    ProxyRef<IPageProxy> page;
    ProxyRef<IShapesProxy> target;
    const bool hasPage = SUCCEEDED(app->ActivePage(page.Out())) && page;
    if (hasPage) {
        // The result is not tested here: a failure on either branch leaves the target empty, and
        // the one test below reports it.
        page->Shapes(target.Out());
    } else {
        // A group's window: the shapes of the group the primary stands in.
        ProxyRef<IShapeProxy> group;
        if (SUCCEEDED(primary->ContainingShape(group.Out())) && group) group->Shapes(target.Out());
    }
    if (!target) {
        ArrayError(sessionId, settings.owner, kStrArrayGroupWindow);
        return;
    }
    // A plain pointer borrowed from the local reference, which must outlive both the dialog and
    // MakeArrays.
    settings.primary = primary.Get();
    FillArraySettings(&settings, hasPage);
    // The dialog procedure fetches its settings through this pointer at each message, so it has to
    // be set before the dialog runs. It is cleared afterwards because the settings are a local of
    // this function.
    DialogArraySettings() = &settings;
    const INT_PTR result =
        RunResourceDialog(sessionId, AddonModule(), kArrayDialog, settings.owner, &ArrayShapesDlgProc, 0);
    DialogArraySettings() = nullptr;
    // 1 is the code Accept closes with after the values passed; cancel gives 2 and a failed start
    // 3, and neither makes copies.
    if (result == 1) {
        const HCURSOR previous = SetCursor(LoadCursorA(0, IDC_WAIT));
        MakeArrays(app.Get(), window.Get(), selection.Get(), target.Get(), settings);
        SetCursor(previous ? previous : LoadCursorA(0, IDC_ARROW));
        window->DeselectAll();
    }
}

PLEXA_MODULE_EXPORT BOOL DllMain(HINSTANCE module, DWORD reason, LPVOID reserved) {
    return AddonDllMain(module, reason, reserved);
}

// A query is answered without opening a session. A run opens one first, and a nonzero answer from
// that ends the call with nothing to close. Once open, the session is closed whether or not wParam
// asked for the array, and the answer returned is 0. Other messages go to the shared dispatcher.
PLEXA_MODULE_EXPORT WORD PlexaLibMain(WORD message, WORD wParam, void* lParam) {
    auto* request = static_cast<AddonRequest*>(lParam);
    if (message == ADDON_MSG_QUERY) return QueryArrayShapes();
    if (message == ADDON_MSG_RUN) {
        const WORD answer = OpenLibSession(request);
        if (answer != 0) return answer;
        if (wParam == 1) RunArrayShapes(request->sessionId);
        CloseLibSession(request->sessionId);
        return answer;
    }
    return DispatchLibMessage(message, wParam, request, AddonModule());
}
