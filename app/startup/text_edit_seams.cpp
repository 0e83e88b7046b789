#include "app/startup/text_edit_seams.h"

#include "textedit/text_edit_commands.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// Search and spelling come with their own subsystem.
TextModuleServices MakeTextModuleServices() {
    TextModuleServices s{};
    s.RegisterTextCommands = &RegisterTextEditCommands;
    return s;
}
const TextModuleServices kTextModule = MakeTextModuleServices();

}  // namespace

void InstallTextEditSeams() { RegisterTextModuleServices(&kTextModule); }
