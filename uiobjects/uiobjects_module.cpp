#include "uiobjects/uiobjects_module.h"

#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/windows/program_windows.h"
#include "uiobjects/bar_collections.h"
#include "uiobjects/custom_commands.h"
#include "uiobjects/popup_table.h"
#include "uiobjects/ui_builds.h"
#include "uiobjects/ui_collections.h"
#include "uiobjects/ui_sources.h"

namespace {

LONG MenuVersion(WORD set) { return GetMenuSetStamp(set, 0); }
LONG AccelVersion(WORD set) { return GetAccelTableStamp(set, 0); }

const MenuSetServices kMenuSets = {&BuildMenuFromUIObject, &BuildAccelTableFromUIObject, &MenuVersion,
                                   &AccelVersion, &ReleaseMenuPopupEntries, &GetMenuCount};

WORD RegisterStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    InstallUIObjectServices();
    return PassToNextHandler(node, record, parameter);
}

WORD PassOn(HandlerNode* node, MessageRecord* record, void* parameter) {
    return PassToNextHandler(node, record, parameter);
}

WORD ShutDown(HandlerNode* node, MessageRecord* record, void* parameter) {
    ReleaseAllUIObjects();
    FreePopupMenuTable();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kUIObjectsMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RegisterStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &PassOn),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &ShutDown),
    MapEnd(),
};

}  // namespace

void InstallUIObjectServices() {
    LinkUIObjectClasses();
    LinkBarObjectClasses();
    RegisterMenuSetServices(&kMenuSets);
    InstallCustomCommandServices();
}

HandlerNode* CreateUIObjectsModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kUIObjectsMap); }
