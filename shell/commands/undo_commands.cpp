#include "shell/commands/undo_commands.h"

#include <cstdio>

#include "platform/user/menus/menus.h"
#include "shell/actions/action.h"
#include "shell/actions/action_error.h"
#include "shell/menus/menu_services.h"
#include "shell/shell_services.h"

namespace {

// The item of the state record becomes `id` with the text of string `format`
// filled with the action's name (or of `grayed` when name is null).
void SetEditItem(PhaseStateRecord* state, WORD id, UINT format, UINT grayed, const char* name) {
    char pattern[128];
    char text[192];
    LoadShellString(name ? format : grayed, pattern, sizeof pattern);
    if (name)
        std::snprintf(text, sizeof text, pattern, name);
    else
        std::snprintf(text, sizeof text, "%s", pattern);
    ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING | (name ? 0u : MF_GRAYED), id, text);
    state->state = static_cast<WORD>((name ? kStateEnabled : 0) | kStateMenuSet);
}

// A menu is being set for this context and may show the other of Redo and
// Repeat in this item: only a menu without an item of its own for it, so
// that two items never read the same.
bool MaySwap(const ActionContext* context, const PhaseStateRecord* state, WORD other) {
    return state && state->menu && context->source != kSourceAutomation &&
           GetMenuState(state->menu, other, MF_BYCOMMAND) == static_cast<UINT>(-1);
}

// Undo or redo of the newest record that allows it: enabled with its name.
bool UndoableName(WORD phase, char* name) {
    ActionContext loaded{};
    if (CanUndoOrRedo(phase, &loaded) != 0) return false;
    ActionName(loaded.customCommand, loaded.commandId, name);
    EndUndoReplay(&loaded);
    return true;
}

void RepeatState(ActionContext* context, PhaseStateRecord* state);

void UndoRedoState(WORD phase, ActionContext* context, PhaseStateRecord* state) {
    if (!state) return;
    char name[kActionNameSize];
    const bool can = UndoableName(phase, name);
    if (phase == kPhaseRedo && !can && MaySwap(context, state, kCmdRepeat)) return RepeatState(context, state);
    if (!state->menu) {
        state->state = can ? kStateEnabled : 0;
        return;
    }
    if (phase == kPhaseUndo)
        SetEditItem(state, kCmdUndo, kStrUndoAction, kStrCantUndo, can ? name : nullptr);
    else
        SetEditItem(state, kCmdRedo, kStrRedoAction, kStrCantRedo, can ? name : nullptr);
}

void RepeatState(ActionContext* context, PhaseStateRecord* state) {
    if (!state) return;
    char name[kActionNameSize];
    if (MaySwap(context, state, kCmdRedo) && UndoableName(kPhaseRedo, name))
        return SetEditItem(state, kCmdRedo, kStrRedoAction, kStrCantRedo, name);
    CommandProperties properties{};
    ActionContext repeat{};
    if (ReplayUndoUnit(context, &properties, &repeat, false) != 0) {
        // Nothing to repeat here: the item is disabled, and no longer names
        // an action it repeated before.
        ClearErrorTrace();
        if (state->menu) return SetEditItem(state, kCmdRepeat, kStrRepeatAction, kStrCantRepeat, nullptr);
        state->state = 0;
        return;
    }
    const bool can = (properties.flags & kPropRepeatable) && IsActionEnabled(&properties, &repeat, 0, 0);
    if (can) ActionName(repeat.customCommand, repeat.commandId, name);
    EndAction(&repeat);
    if (!state->menu) {
        state->state = can ? kStateEnabled : 0;
        return;
    }
    SetEditItem(state, kCmdRepeat, kStrRepeatAction, kStrCantRepeat, can ? name : nullptr);
}

}  // namespace

WORD UndoCommandHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDo) return UndoOrRedo(kPhaseUndo, 1);
    if (context->phase == kPhaseEnable) UndoRedoState(kPhaseUndo, context, static_cast<PhaseStateRecord*>(parameter));
    return 0;
}

WORD RedoCommandHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDo) return UndoOrRedo(kPhaseRedo, 1);
    if (context->phase == kPhaseEnable) UndoRedoState(kPhaseRedo, context, static_cast<PhaseStateRecord*>(parameter));
    return 0;
}

WORD RepeatCommandHandler(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDo) {
        CommandProperties properties{};
        ActionContext repeat{};
        if (WORD err = ReplayUndoUnit(context, &properties, &repeat, true)) return err;
        return RunAction(kPhaseDo, &properties, &repeat, nullptr, nullptr);
    }
    if (context->phase == kPhaseEnable) RepeatState(context, static_cast<PhaseStateRecord*>(parameter));
    return 0;
}

void RegisterUndoCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdUndo, &UndoCommandHandler},
        {kCmdRedo, &RedoCommandHandler},
        {kCmdRepeat, &RepeatCommandHandler},
    };
    RegisterCommandTable(kRecords, 3);
}
