/*
 * Shows the Edit Links, Insert Object and Convert dialogs through RunCommonDialog and, for the
 * last two, hands the confirmed choice to the command that carries it out. A phase that needs no
 * dialog goes straight to that command. Otherwise the handler switches the help context, fills the
 * library's structure and runs the dialog, and a cancel sets kResultNothingDone in the action.
 * Link containers and objects come from a registered service table, and what a handler obtains
 * there it gives back through the same table. A flag shared with the rest of the program tells
 * whether the links dialog is up.
 */
#include "dialogs/ole/ole_dialogs.h"

#include <cstring>
#include <iterator>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "dialogs/engine/common_dialog_bridge.h"
#include "dialogs/engine/message_boxes.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/handles.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/activation.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/help/help_mode.h"

namespace {

// Points at the registered table without copying it, so the table has to outlive its registration.
// Null means that there are no services.
const OleDialogServices* g_services = nullptr;
bool g_linksDialog = false;

// A repeated kPhaseDo runs on the parameter it was given instead of asking again. kPhaseEditOnly
// shows the dialog whatever the source is.
bool ShowsDialog(const ActionContext* context) {
    return (context->phase == kPhaseDo && context->source != kSourceRepeat) || context->phase == kPhaseEditOnly;
}

// The help context of a run, put back when it ends.
struct HelpContextFor {
    // SetHelpContext returns the context it replaces, so nested runs, as in LinksDialogCommand and
    // RunLinksDialog, unwind in reverse order.
    explicit HelpContextFor(DWORD id) : saved(SetHelpContext(id)) {}
    ~HelpContextFor() { SetHelpContext(saved); }
    DWORD saved;
};

// Fills the record from the confirmed dialog; the user type's copy is held
// by `copy` while the record names it.
void ReadConvertResult(const OLEUICONVERTA& ui, std::vector<char>* copy, ConvertRecord* out) {
    *out = {};
    out->size = sizeof *out;
    out->newClass = ui.clsidNew;
    out->aspect = ui.dvAspect;
    out->iconPicture = ui.hMetaPict;
    out->iconChanged = ui.fObjectsIconChanged ? 1 : 0;
    out->resultFlags = ui.dwFlags;
    const char* type = ui.lpszUserType ? ui.lpszUserType : "";
    // The extra byte copies the terminator: "Sketch" takes 7 bytes, and a missing type becomes a
    // single zero byte.
    copy->assign(type, type + std::strlen(type) + 1);
    // The handle stands for the address of the buffer in `copy`, so that vector must be neither
    // changed nor destroyed until the handle is released.
    out->userType = AddressToHandle32(copy->data());
}

}  // namespace

void RegisterOleDialogServices(const OleDialogServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(OleDialogServices, g_services);

bool IsLinksDialogRunning() { return g_linksDialog; }

int RunLinksDialog(IOleUILinkContainerA* container) {
    HelpContextFor help(kCmdLinksDialog);
    OLEUIEDITLINKSA ui{};
    ui.cbStruct = sizeof ui;
    ui.dwFlags = ELF_SHOWHELP;
    ui.hWndOwner = GetActiveWindow();
    ui.hInstance = static_cast<HINSTANCE>(rsvd_appcb.ResourceModule);
    ui.lpszTemplate = "PXEDITLINKS";
    ui.lpOleUILinkContainer = container;
    // The earlier value is put back instead of false, so that an inner run does not clear the flag
    // of an outer one.
    const bool wasRunning = g_linksDialog;
    g_linksDialog = true;
    // Called after g_linksDialog is set, so the service already sees IsLinksDialogRunning() as
    // true. The two steps are undone in reverse order after the dialog.
    if (g_services && g_services->SetLinkContainerFlag) g_services->SetLinkContainerFlag(container, true);
    DWORD outcome = 0;
    const int confirmed = RunCommonDialog(kCommonEditLinks, &outcome, &ui, true);
    if (g_services && g_services->SetLinkContainerFlag) g_services->SetLinkContainerFlag(container, false);
    g_linksDialog = wasRunning;
    return confirmed ? 1 : 0;
}

WORD InsertObjectDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    // The 0 leaves the handler to work in the context's own phase.
    if (!ShowsDialog(context)) return CallCommandHandler(context, kCmdInsertObject, 0, parameter);
    const WORD phase = context->phase;
    HelpContextFor help(context->commandId);
    char file[MAX_PATH] = {};
    OLEUIINSERTOBJECTA ui{};
    ui.cbStruct = sizeof ui;
    ui.dwFlags = IOF_SHOWHELP | IOF_SELECTCREATENEW;
    ui.hWndOwner = GetActiveWindow();
    ui.hInstance = static_cast<HINSTANCE>(rsvd_appcb.ResourceModule);
    ui.lpszTemplate = "PXINSERTOBJECT";
    ui.lpszFile = file;
    ui.cchFile = sizeof file;
    DWORD outcome = 0;
    if (!RunCommonDialog(kCommonInsertObject, &outcome, &ui, true)) {
        context->resultFlags |= kResultNothingDone;
        // A non-zero outcome is a failure of the dialog and is turned into an error code; a plain
        // cancel returns 0.
        return outcome ? GetCommonDialogError(outcome) : 0;
    }
    InsertChoice choice{};
    choice.classId = ui.clsid;
    // Drops the bits that only steer the dialog. With 0x13, IOF_SHOWHELP (0x1) goes and kInsertNew
    // and kInsertAsIcon stay, giving 0x12.
    choice.flags = ui.dwFlags & (kInsertNew | kInsertFromFile | kInsertLink | kInsertAsIcon);
    // At most 264 of the 265 characters are written, so the last one stays the zero that choice{}
    // put there.
    MultiByteToWideChar(CP_ACP, 0, file, -1, reinterpret_cast<LPWSTR>(choice.fileName),
                        static_cast<int>(std::size(choice.fileName) - 1));
    choice.iconPicture = static_cast<DWORD>(ui.hMetaPict);
    auto* record = static_cast<InsertChoice*>(parameter);
    if (record) *record = choice;
    // In kPhaseEditOnly the caller just wants the filled record, so nothing is inserted.
    if (phase != kPhaseDo) return 0;
    // The caller's own record is preferred, so that fields the inserting command writes, such as
    // shapeId, reach the caller.
    return CallCommandHandler(context, kCmdInsertObject, kPhaseDo, record ? record : &choice);
}

WORD LinksDialogCommand(ActionContext* context, void* parameter) {
    if (!context) return 0;
    // Unlike ShowsDialog, this test ignores the source, so a repeat shows the links dialog again.
    if (context->phase != kPhaseDo && context->phase != kPhaseEditOnly)
        return CallCommandHandler(context, kCmdLinks, 0, parameter);
    HelpContextFor help(context->commandId);
    IOleUILinkContainerA* container = nullptr;
    if (g_services && g_services->GetLinkContainer)
        if (ErrorCode e = g_services->GetLinkContainer(context, &container)) return e;
    if (!container) {
        AlertBoxByStringId(kStrNoOleLinks);
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    if (!RunLinksDialog(container)) context->resultFlags |= kResultNothingDone;
    // A container can only have come from g_services, so the table itself needs no second null
    // test here.
    if (g_services->ReleaseLinkContainer) g_services->ReleaseLinkContainer(container);
    return 0;
}

WORD RunConvertDialog(ActionContext* context, void* parameter) {
    if (!context) return 0;
    if (!ShowsDialog(context)) return CallCommandHandler(context, kCmdConvert, 0, parameter);
    const WORD phase = context->phase;
    HelpContextFor help(context->commandId);
    OleObjectSite* site = nullptr;
    bool inherited = false;
    if (!g_services || !g_services->LoadSelectionObject || !g_services->DescribeObject)
        return ReportError(kErrNullRef, nullptr, __LINE__);
    if (ErrorCode e = g_services->LoadSelectionObject(context, &site, &inherited)) return ReportError(e, nullptr, __LINE__);
    // Captures `site` by reference, so it releases whichever object is current, the local copy
    // included. Clearing `site` makes a second call do nothing.
    auto release = [&] {
        if (site && g_services->ReleaseObject) g_services->ReleaseObject(site);
        site = nullptr;
    };
    if (inherited) {
        // Asked before anything is changed, so a refusal leaves the inherited object as it was.
        if (AskOkCancel(kStrOleDataInherited) != IDOK) {
            context->resultFlags |= kResultNothingDone;
            release();
            return 0;
        }
        ErrorCode e = g_services->MakeLocalObject ? g_services->MakeLocalObject(context, &site) : kErrNullRef;
        if (e) {
            release();
            return ReportError(e, nullptr, __LINE__);
        }
    }
    ConvertSource source;
    if (ErrorCode e = g_services->DescribeObject(site, &source)) {
        release();
        return ReportError(e, nullptr, __LINE__);
    }
    // Writable, terminated copies for the dialog structure. They have to live until
    // ReadConvertResult has read `ui`, which may still point at them.
    std::vector<char> userType(source.userType.begin(), source.userType.end());
    userType.push_back(0);
    std::vector<char> label(source.label.begin(), source.label.end());
    label.push_back(0);
    OLEUICONVERTA ui{};
    ui.cbStruct = sizeof ui;
    ui.dwFlags = CF_SHOWHELPBUTTON;
    ui.hWndOwner = GetActiveWindow();
    ui.hInstance = static_cast<HINSTANCE>(rsvd_appcb.ResourceModule);
    ui.lpszTemplate = "PXCONVERT";
    // The object's present class is the starting point for both converting and activating.
    ui.clsid = ui.clsidConvertDefault = ui.clsidActivateDefault = source.classId;
    ui.wFormat = source.format;
    ui.lpszUserType = userType.data();
    ui.lpszDefLabel = label.data();
    ui.hMetaPict = source.iconPicture;
    ui.dvAspect = source.aspect;
    ui.fIsLinkedObject = source.linked ? TRUE : FALSE;
    DWORD outcome = 0;
    if (!RunCommonDialog(kCommonConvert, &outcome, &ui, true)) {
        // The dialog's own failures count as a cancel.
        context->resultFlags |= kResultNothingDone;
        release();
        return 0;
    }
    ConvertRecord result;
    std::vector<char> copy;
    ReadConvertResult(ui, &copy, &result);
    auto* record = static_cast<ConvertRecord*>(parameter);
    if (record) *record = result;
    WORD e = 0;
    if (phase == kPhaseDo) e = CallCommandHandler(context, kCmdConvert, kPhaseDo, record ? record : &result);
    // The handle refers to the local `copy`, so it ends here in both phases. The caller's record
    // is zeroed too, or it would keep a handle to a buffer that is gone.
    ReleaseHandle32(result.userType);
    if (record) record->userType = 0;
    release();
    return e;
}
