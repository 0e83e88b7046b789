#include "app/startup/text/text_edit_seams.h"

#include "drawwin/commands/align_shapes.h"
#include "drawwin/select/selection_list.h"
#include "find/search_settings.h"
#include "find/spell_options.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_text_edit.h"
#include "model/commands/selection_commands.h"
#include "textedit/add_text_shape.h"
#include "textedit/default_styles.h"
#include "textedit/edit_caret.h"
#include "textedit/drawing_tools.h"
#include "textedit/edit_drawing.h"
#include "textedit/text_edit_commands.h"
#include "textedit/text_edit_state.h"
#include "textedit/text_edit_window.h"
#include "textedit/text_tool.h"
#include "textedit/view_text_edit_hooks.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// The search settings are freed and the spelling options written back at
// shut-down.
TextModuleServices MakeTextModuleServices() {
    TextModuleServices s{};
    s.RegisterTextCommands = &RegisterTextEditCommands;
    s.FreeSearchSettings = &CloseSearchSettings;
    s.SaveSpellOptions = &SaveSpellOptions;
    return s;
}
const TextModuleServices kTextModule = MakeTextModuleServices();

// Typing on a selected shape opens its text; the edit follows its text's changes.
const ViewTextEditServices kViewTextEdit = {&ViewCharStartsTextEdit, &ViewTextChangedNotice};

// The selection ends an open edit before it changes.
const SelectionTextServices kSelectionText = {&IsViewEditingText, &EndViewTextEdit, &RemoveTextCaret};

// Center Drawing moved the edited shape: the edit window follows it.
void FollowMovedShape(DrawingViewRecord* view) {
    if (TextEditState* state = view ? TextEditOfView(view->viewWindow) : nullptr)
        UpdateTextEditWindow(view, state, true);
}
const AlignServices kAlign = {&FollowMovedShape};

}  // namespace

void InstallTextEditSeams() {
    RegisterTextModuleServices(&kTextModule);
    RegisterViewTextEditServices(&kViewTextEdit);
    RegisterSelectionTextServices(&kSelectionText);
    RegisterAlignServices(&kAlign);
    JoinDrawingToolCommands();  // tools, snap and glue, the display toggles
    InstallTextTool();          // the text tool's click, drag and caret
    JoinAddTextShapeCommand();  // the new text shapes it makes
    JoinStyleCommands();        // styles applied, or made the defaults
    JoinCaretCommands();        // the caret moves of an open text edit
    JoinTextEditCommands();     // Edit Text and Open Text Window
}

void FillTextEditSelectionCommands(SelectionCommandServices* s) { s->HasEmptyTextSelection = &ViewHasEmptyTextSelection; }
