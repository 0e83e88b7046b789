/*
 * Ties OLE serving to the program's start-up and shut-down through a message map. Making the
 * module updates the registration; later messages register the container's block types, start the
 * application object's serving, end it, or hand drag objects over. Each step defined here passes
 * its message on unless its own work fails, and a failure further down the chain undoes the start
 * of serving.
 */
#include "ole/ole_module.h"

#include "ole/container/container_services.h"
#include "ole/objects/application_object.h"
#include "ole/objects/document_object.h"
#include "ole/drag_handover.h"
#include "ole/registration.h"
#include "ole/registry_lookups.h"
#include "platform/com/ole1_class.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"

namespace {

constexpr DWORD kMsgShutdownServing = 2013;

// Serving starts before the message is passed on, so later handlers find it running; with no
// application object the message still goes on.
WORD StartServingStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (DocumentList* app = ApplicationObject()) app->StartServing(0);
    const WORD e = PassToNextHandler(node, record, parameter);
    // A later handler's failure gives up the application object here, as EndServingStep would at
    // shut-down.
    if (e) ReleaseApplicationObject();
    return e;
}

// The last reference goes: the final-release hook ends serving.
WORD EndServingStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    ReleaseApplicationObject();
    return PassToNextHandler(node, record, parameter);
}

// The block types of the objects inside drawings.
WORD RegisterContainerStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    // A failure is returned at once, so the handlers after this one do not see the message.
    if (ErrorCode e = RegisterContainerBlockTypes()) return e;
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kOleMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RegisterContainerStep),
    MapNode(kMsgStartupFormats, kMsgStartupFormats, &StartServingStep),
    MapNode(kMsgShutdownServing, kMsgShutdownServing, &EndServingStep),
    MapNode(kMsgHandOverDragObject, kMsgHandOverDragObject, &HandOverDragObject),
    MapNode(kMsgReleaseDragObject, kMsgReleaseDragObject, &ReleaseHandedDragObject),
    MapEnd(),
};

}  // namespace

// The registration is brought up to date when the module is made, before the
// modules' start-up steps.
HandlerNode* CreateOleContainerModule(DWORD) {
    UpdateRegistryAtStart();
    return CreateHandlerNode(sizeof(HandlerNode), kOleMap);
}

namespace {
const Ole1ClassServices kOle1Classes = {&CoIsOle1Class};
}  // namespace

void InstallOleModule() {
    InstallDocumentObjects();
    RegisterOle1ClassServices(&kOle1Classes);
}
