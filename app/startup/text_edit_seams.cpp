/*
 * Connects the text module to the text edit commands through a constant table, and lets the
 * selection commands ask whether a view's text selection is empty.
 */
#include "app/startup/text_edit_seams.h"

#include "model/commands/selection_commands.h"
#include "textedit/text_edit_commands.h"
#include "textedit/text_edit_state.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// Search and spelling come with their own subsystem.
TextModuleServices MakeTextModuleServices() {
    // Value-initialised, so slots not set here stay null.
    TextModuleServices s{};
    s.RegisterTextCommands = &RegisterTextEditCommands;
    return s;
}
const TextModuleServices kTextModule = MakeTextModuleServices();

}  // namespace

void InstallTextEditSeams() { RegisterTextModuleServices(&kTextModule); }

void FillTextEditSelectionCommands(SelectionCommandServices* s) { s->HasEmptyTextSelection = &ViewHasEmptyTextSelection; }
