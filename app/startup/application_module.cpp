/*
 * Supplies handler nodes that carry the program through startup and shutdown, one numbered message
 * per step. Each message map ties a step to a handler, which does its share and then usually hands
 * the message on with PassToNextHandler, so that other nodes take part in the same step. The nodes
 * hold no data of their own: what they make lives in program-wide state, mainly rsvd_appcb and
 * App(), and the shutdown handlers take it down again. RegisterLibraryModules must run before the
 * module table can create these nodes.
 */
#include "app/startup/application_module.h"

#include <unistd.h>

#include "automation/channel/program_channel.h"
#include "controlbars/toolbar_display.h"
#include "controlbars/toolbar_looks.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/block_types.h"
#include "formula/events/formula_engine_module.h"
#include "platform/ipc/instance_channel.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_line.h"
#include "shell/commands/command_table.h"
#include "shell/commands/core_commands.h"
#include "shell/commands/edit_commands.h"
#include "shell/commands/undo_commands.h"
#include "shell/commands/window_kind_commands.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"
#include "shell/actions/handler_chain.h"
#include "shell/module_table.h"
#include "shell/tracking/mouse_tracking.h"
#include "app/startup/windows/bar_set_seams.h"
#include "app/startup/windows/control_bar_seams.h"
#include "app/startup/windows/debug_dialog_seams.h"
#include "document/debug_dialog_links.h"
#include "app/startup/documents/print_quit_commands.h"
#include "app/startup/program_modules.h"
#include "app/startup/windows/tip_seams.h"
#include "shell/documents/open_by_name.h"
#include "shell/windows/status_bar_window.h"
#include "shell/documents/transfer_formats.h"
#include "ole/own_clipboard.h"
#include "sheet/status_bar.h"

namespace {

// Passes back what ReportError returns, so a handler can report and leave its step in one
// statement.
WORD Failed(WORD code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(line)); }

// A failure returns before PassToNextHandler, so the nodes behind this one never see the step. The
// window classes come first because windows made in later steps, such as the frame, depend on
// them.
WORD Register(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (!RegisterFrameClasses(rsvd_appcb.ProgramInstance)) return Failed(kErrOutOfMemory, __LINE__);
    if (WORD e = RegisterProgramWindowClasses()) return e;
    if (WORD e = InitCommandTable()) return Failed(e, __LINE__);
    InstallStatusBarWindow(rsvd_appcb.ProgramInstance);
    InstallTipPaintSeams();
    InstallDebugDialogSeams();
    InstallBarSetSeams();
    InstallControlBarSeams();
    return PassToNextHandler(node, record, parameter);
}

WORD StoreAndQueue(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = CreateActionQueue()) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

// Ends the step itself: the message is not passed on. The frame has to exist first, since both the
// copy listener and the automation channel are given its handle to post their messages to.
WORD Frame(HandlerNode*, MessageRecord*, void*) {
    HWND frame = CreateFrameWindow(rsvd_appcb.ProgramInstance);
    if (!frame) return Failed(0xFFFF, __LINE__);
    // The status bar as the settings left it; the program runs without one
    // that cannot be made.
    if (rsvd_appcb.StatusDisplay) ShowStatusBar(true);
    StartControlBars();
    // Other copies reach this one from now on; without the channel this
    // copy still runs, alone. A copy that prints and quits is busy until it
    // ends and takes nothing over: it does not offer itself.
    if (!ParseCommandLine(App().commandLine.c_str()).printAndQuit &&
        IpcOpenServer(static_cast<DWORD>(getpid())) == 0)
        IpcStartListener(frame, kMsgCopyMessagesWaiting);
    // Other processes reach this copy's served objects (its active
    // Application, the class object of "/Automation") from now on.
    StartAutomationChannel(frame, kMsgAutomationFramesWaiting);
    return 0;
}

// The formats are registered before the rest of the chain runs and freed again if a later handler
// fails, so a failed step leaves none behind. The later handler's error is returned unchanged.
WORD Formats(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = RegisterTransferFormats()) return Failed(e, __LINE__);
    WORD e = PassToNextHandler(node, record, parameter);
    if (e) FreeTransferFormats();
    return e;
}

WORD Commands(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterWindowCommands();
    RegisterPrintAndQuitCommands();
    // The standard command table comes with the documents module's step (RegisterStandardCommands).
    RegisterToolbarLookCommands();
    RegisterToolbarDisplayCommand();
    // Created last, so a failure here leaves the commands above registered but stops the step for
    // the nodes behind.
    if (WORD e = CreateUndoStack()) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

// The shutdown partner of Commands: it destroys the stack made there, before the later nodes get
// the message.
WORD UndoStack(HandlerNode* node, MessageRecord* record, void* parameter) {
    DestroyUndoStack();
    ClearCommandAvailability();
    return PassToNextHandler(node, record, parameter);
}

// Both channels close first, so other processes stop reaching a frame that is about to go. That
// happens even without a frame, as after a start that failed early; the rest is then skipped. Like
// Frame, it does not pass the message on.
WORD FrameGoes(HandlerNode*, MessageRecord*, void*) {
    IpcCloseServer();
    StopAutomationChannel();
    HWND frame = App().frameWindow;
    if (!frame) return 0;
    // State and position are read from the live window, so they must be stored before
    // DestroyFrameWindow.
    rsvd_appcb.FrameState = IsZoomed(frame) ? 4 : 2;
    if (IsIconic(frame)) {
        // A minimized frame has no useful rectangle, so every element gets the same marker value
        // instead.
        for (DWORD& v : rsvd_appcb.FramePosition) v = 0x80000000u;
    } else {
        RECT r{};
        GetWindowRect(frame, &r);
        // Stored as left, top, width, height, not as corners: left 100 and right 900 give a width
        // of 800. A negative left, as on a monitor to the left, wraps in the DWORD (-8 becomes
        // 0xFFFFFFF8), so readers must cast back to a signed type.
        rsvd_appcb.FramePosition[0] = static_cast<DWORD>(r.left);
        rsvd_appcb.FramePosition[1] = static_cast<DWORD>(r.top);
        rsvd_appcb.FramePosition[2] = static_cast<DWORD>(r.right - r.left);
        rsvd_appcb.FramePosition[3] = static_cast<DWORD>(r.bottom - r.top);
    }
    ReleaseDebugDialogStores();
    ShowStatusBar(false);
    StopControlBars();
    DestroyFrameWindow();
    return 0;
}

// Undoes StoreAndQueue. The queue is gone before the message moves on, so handlers behind this
// node must not queue actions in this step.
WORD QueueGoes(HandlerNode* node, MessageRecord* record, void* parameter) {
    DestroyActionQueue();
    FreeMouseTrackState();
    return PassToNextHandler(node, record, parameter);
}

// Step 2011: the program's data on the clipboard is given up.
WORD ClipboardGoes(HandlerNode* node, MessageRecord* record, void* parameter) {
    ReleaseOwnClipboardData();
    return PassToNextHandler(node, record, parameter);
}

// What a startup step makes is released by a shutdown entry here: StoreAndQueue by QueueGoes,
// Frame by FrameGoes, the undo stack of Commands by UndoStack. A new resource needs such a pair
// too.
const MessageMapEntry kApplicationMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &Register),
    MapNode(kMsgStartupStoreAndQueue, kMsgStartupStoreAndQueue, &StoreAndQueue),
    MapNode(kMsgStartupFrame, kMsgStartupFrame, &Frame),
    MapNode(kMsgStartupFormats, kMsgStartupFormats, &Formats),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &Commands),
    MapNode(kMsgShutdownFirst, kMsgShutdownFirst, &ClipboardGoes),
    MapNode(kMsgShutdownUndoStack, kMsgShutdownUndoStack, &UndoStack),
    MapNode(2014, 2014, &FrameGoes),
    MapNode(kMsgShutdownQueue, kMsgShutdownQueue, &QueueGoes),
    MapEnd(),
};

WORD StoreTypes(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = RegisterStoreBlockTypes()) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

// Step 2001: the free pool of references, which spares the heap the very
// frequent opens and releases; step 2018 frees it once the modules after
// this one have given their references back.
WORD MakeReferencePool(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = CreateBlockRefPool()) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}
WORD FreeReferencePool(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Unlike the other shutdown handlers, this one passes the message on first. The result is kept
    // so that the pool is freed even when a later handler reports an error.
    const WORD e = PassToNextHandler(node, record, parameter);
    FreeBlockRefPool();
    return e;
}

// The register step also appears in the application's map; both nodes can answer it because
// StoreTypes and Register each pass it on.
const MessageMapEntry kObjectStoreMap[] = {
    MapNode(kMsgStartupAfterModules, kMsgStartupAfterModules, &MakeReferencePool),
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &StoreTypes),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &FreeReferencePool),
    MapEnd(),
};

}  // namespace

HandlerNode* CreateApplicationModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kApplicationMap); }
HandlerNode* CreateObjectStoreModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kObjectStoreMap); }

HandlerNode* CreateFormulaModuleNode(DWORD) {
    // The engine pushes its own node; the table pushes it again in its place.
    if (CreateFormulaEngineModule() != 0) return nullptr;
    // Relies on the engine's node being the head of the chain, so nothing may be pushed between
    // its creation and this call. Left in place, the node would be in the chain twice once the
    // table pushes it.
    HandlerNode* node = GetHandlerChain(kApplicationChain);
    RemoveHandlerNode(kApplicationChain, node);
    return node;
}

// Only records the creators; the nodes themselves are made when the creators are called.
void RegisterLibraryModules() {
    RegisterProgramModules();
    RegisterModuleCreator(kModuleApplication, &CreateApplicationModule);
    RegisterModuleCreator(kModuleObjectStore, &CreateObjectStoreModule);
    RegisterModuleCreator(kModuleFormulaEngine, &CreateFormulaModuleNode);
}
