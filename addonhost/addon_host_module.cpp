#include "addonhost/addon_host_module.h"

#include "addonhost/addon_manager.h"
#include "addonhost/addon_sessions.h"
#include "core/base/app_control_block.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {
WORD SettingsChanged(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (IsAddonManagerReady()) ScanAddonFolders(rsvd_appcb.AddonsPath, 0, true);
    return PassToNextHandler(node, record, parameter);
}

WORD WindowGoing(HandlerNode* node, MessageRecord* record, void* parameter) {
    DWORD window = parameter ? *static_cast<const DWORD*>(parameter) : static_cast<DWORD>(record->target);
    BroadcastToSessions(kMsgWindowGoing, window);
    return PassToNextHandler(node, record, parameter);
}

WORD ShutDown(HandlerNode* node, MessageRecord* record, void* parameter) {
    ShutDownAddonManager();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kMap[] = {
    MapNode(kMsgSettingsChanged, kMsgSettingsChanged, &SettingsChanged),
    MapNode(kMsgWindowGoing, kMsgWindowGoing, &WindowGoing),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &ShutDown),
    MapEnd(),
};
}  // namespace

HandlerNode* CreateAddonHostModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kMap); }
