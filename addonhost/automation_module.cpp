/*
 * Hooks Automation and the add-ons into the application's handler chain. The start-up step opens
 * the Automation session, scans the start-up folder and queues add-ons, whose runs happen later
 * from the action queue; the shut-down step ends the session and the add-on manager. Each step
 * passes its message on, so later handlers still see it.
 */
#include "addonhost/automation_module.h"

#include <cstring>
#include <string>

#include "addonhost/addon_manager.h"
#include "addonhost/addon_protocol.h"
#include "addonhost/addon_running.h"
#include "automation/application/automation_session.h"
#include "core/base/app_control_block.h"
#include "shell/actions/action_queue.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/startup_alerts.h"
#include "shell/internal_messages.h"

namespace {

constexpr char kLaunchArgument[] = "/launch";
constexpr UINT kErrorTextBase = 25000;
constexpr WORD kAllAddons = 2;

WORD RunStartupAddon(DWORD, QueueEntry* entry) {
    // The parameters are read as a C string, so an entry that does not end in a null byte is
    // dropped.
    if (!entry || entry->params.empty() || entry->params.back() != 0) return 0;
    const char* name = reinterpret_cast<const char*>(entry->params.data());
    WORD session = 0;
    RunAddonByName(name, kAddonRun, kLaunchArgument, 0, &session);
    return 0;
}

void ShowStartError(WORD code) {
    if (code) AlertByStringId(kErrorTextBase + code);
}

WORD StartStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    StartAutomation();
    return PassToNextHandler(node, record, parameter);
}

WORD EndStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    // The Automation session ends first, while the add-on manager still stands.
    DestroyAutomationSession();
    ShutDownAddonManager();
    return PassToNextHandler(node, record, parameter);
}

// From this copy's frame (its activation): no parameter, this copy registers.
WORD ActiveObjectStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    const DWORD window = parameter ? *static_cast<const DWORD*>(parameter) : 0;
    OnActiveObjectMessage(false, window);
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kMap[] = {
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &StartStep),
    MapNode(kMsgShutdownUndoStack, kMsgShutdownUndoStack, &EndStep),
    MapNode(kMsgActiveObject, kMsgActiveObject, &ActiveObjectStep),
    MapEnd(),
};

}  // namespace

HandlerNode* CreateAutomationModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kMap); }

WORD QueueStartupAddon(const char* name) {
    std::string text = name ? name : "";
    DWORD id = 0;
    // The size counts the closing null that RunStartupAddon checks for: a name of 3 characters is
    // queued as 4 bytes, and a null name as a single 0.
    return QueueDeferredAction(&RunStartupAddon, text.c_str(), static_cast<DWORD>(text.size() + 1), &id) == 0
               ? WORD{0}
               : kErrAutoQueueFailed;
}

void StartAutomation() {
    const StartupSwitches& s = App().switches;
    WORD e = EnsureAutomationSession(!s.embedding, kActiveRegister);
    if (!e && !s.embedding && !s.automation) {
        // A failed scan is shown at once but leaves e alone, so the add-ons already known are
        // still queued.
        if (rsvd_appcb.StartUpPath && *rsvd_appcb.StartUpPath)
            if (const WORD scan = ScanAddonFolders(rsvd_appcb.StartUpPath, 1, true)) ShowStartError(scan);
        // The first failure to queue ends the loop and is shown after it.
        for (WORD i = GetFirstAddon(kAllAddons, true, false, false); i != InvalidAddonIndex && !e;
             i = GetNextAddon(i, true, false, false)) {
            const int length = GetAddonNameLength(i);
            // A length of 5 gives a buffer of 6 with room for the null; cutting at the first null
            // takes it back to 5.
            std::string name(length > 0 ? static_cast<size_t>(length) + 1 : 1, '\0');
            if (length > 0) GetAddonName(i, name.data(), length + 1);
            name.resize(std::strlen(name.c_str()));
            e = QueueStartupAddon(name.c_str());
        }
    }
    ShowStartError(e);
}
