#include "app/startup/ole_server_seams.h"

#include "ole/ole_module.h"
#include "ole/server_class_factory.h"
#include "shell/help/class_object_exports.h"
#include "shell/module_table.h"

namespace {

const ClassObjectServices kClassObjects = {nullptr, nullptr, nullptr, &OleServerCanUnload};

}  // namespace

void InstallOleServerSeams() {
    RegisterModuleCreator(kModuleOleContainer, &CreateOleContainerModule);
    RegisterClassObjectServices(&kClassObjects);
}
