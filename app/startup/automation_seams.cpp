#include "app/startup/automation_seams.h"

#include "addonhost/automation_module.h"
#include "automation/application/application_object.h"
#include "automation/application/automation_session.h"
#include "automation/channel/program_channel.h"
#include "automation/base/model_objects.h"
#include "ole/data_change.h"
#include "shell/documents/copy_protocol.h"
#include "shell/module_table.h"

namespace {

const DataChangeServices kDataChange = {&GetDataChangeDelayOverride};

// Another copy registered its Application: this copy gives its registration up.
void OtherCopyActive() { OnActiveObjectMessage(true, 0); }

}  // namespace

void InstallAutomationSeams() {
    RegisterModuleCreator(kModuleAutomation, &CreateAutomationModule);
    InstallModelObjectFactories();  // the model's objects make each other through the table
    RegisterDataChangeServices(&kDataChange);
    SetActiveObjectListener(&OtherCopyActive);
    SetActiveObjectBroadcaster(&AnnounceActiveObject);
    InstallAutomationChannel();
}
