/*
 * Handles the stencil window commands: arranging icons, scrolling, choosing a view mode and
 * switching automatic arrangement. Each handler is called once per phase with the same context:
 * describe fills in the command's properties, enable answers its state, do carries it out, and the
 * undo and release phases follow where the command is recorded. The target is the stencil window
 * found from the context, and a grid description built from it is what the arranging code works
 * on. Undo data for Arrange Icons outlives the call in a map keyed by the action's undo unit.
 */
#include "stencil/views/stencil_commands.h"

#include <map>
#include <vector>

#include "core/base/app_control_block.h"
#include "shell/actions/action_context.h"
#include "shell/actions/handler_chain.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "platform/user/windows/window.h"
#include "stencil/arrangement/arrange.h"
#include "stencil/icons/icon_commands.h"
#include "stencil/views/stencil_window.h"

namespace {

constexpr DWORD kMsgHostObject = 2221;

// The records Arrange Icons keeps for undo and redo, by the action's unit.
std::map<const void*, std::vector<ArrangeRecord>>& ArrangeUndo() {
    // The unit's address serves only as a key and is not read through here. An entry lasts from a
    // successful do phase until one of the release phases.
    static std::map<const void*, std::vector<ArrangeRecord>> undo;
    return undo;
}

// Touches only the flags named here and leaves the others as the caller set them. Without a
// parameter record there is nothing to fill in, and the answer is still 0.
WORD Describe(void* parameter, WORD size, bool undoable) {
    if (auto* p = static_cast<CommandProperties*>(parameter)) {
        p->level = kLevelWindow;
        p->parameterSize = size;
        p->flags &= ~kPropRepeatable;
        if (undoable) p->flags |= kPropRecorded;
        else p->flags |= kPropNoUndo;
    }
    return 0;
}

}  // namespace

// The state travels in the record; the return value is an error code and stays 0 even for a
// disabled command.
WORD AnswerCommandState(void* parameter, WORD state) {
    if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = state;
    return 0;
}

namespace {

StencilWindowRecord* WindowOf(const ActionContext* context) {
    return context ? GetStencilWindow(context->commandWindow) : nullptr;
}

StencilGridWindow GridOfWindow(StencilWindowRecord* w) {
    // The grid points at the window's own layout instead of copying it, so it must not outlive the
    // window record. The two views start out empty and are filled by the next call.
    StencilGridWindow g{w->window, &w->layout, w->ownModeFlag != 0, w->ownMode, {}, {}};
    StencilViews(w, &g.viewWithBars, &g.viewWithoutBars);
    return g;
}

}  // namespace

WORD ArrangeIconsCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, 0);
    StencilWindowRecord* w = WindowOf(context);
    const void* key = context->undoUnit;
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, kParamNone, true);
        case kPhaseEnable: return AnswerCommandState(parameter, w ? kStateEnabled : 0);
        case kPhaseDo: {
            if (!w) return ReportError(kErrNoStencilWindow, nullptr, 0);
            StencilGridWindow g = GridOfWindow(w);
            std::vector<ArrangeRecord> records;
            ErrorCode e = ArrangeMasters(w->masterList, &g, &records, false);
            // Records are kept only when the arrangement succeeded and there is a unit to file
            // them under. A second do under the same unit replaces the earlier records.
            if (!e && key) ArrangeUndo()[key] = std::move(records);
            return e;
        }
        case kPhaseUndo:
        case kPhaseRedo: {
            auto it = ArrangeUndo().find(key);
            // With the window gone or nothing recorded there is nothing to put back, which is not
            // an error.
            if (!w || it == ArrangeUndo().end()) return 0;
            // Undo and redo make the same call on the same stored records, passed by address, so
            // each call has to leave in them what the opposite direction needs.
            return UndoArrangeMasters(w->masterList, &it->second);
        }
        // Erasing a key that is not there does nothing, so a release without a preceding do is
        // harmless.
        case kPhaseRelease:
        case kPhaseReleaseRedo: ArrangeUndo().erase(key); return 0;
        default: return 0;
    }
}

WORD StencilScrollCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, 0);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, sizeof(StencilScrollRecord), false);
        case kPhaseEnable: return AnswerCommandState(parameter, WindowOf(context) ? kStateEnabled : 0);
        case kPhaseDo: {
            auto* r = static_cast<StencilScrollRecord*>(parameter);
            // The caller states the record's size. A shorter one is refused before any other field
            // is used; a longer one is accepted.
            if (!r || r->size < sizeof *r) return ReportError(kErrNullRef, nullptr, 0);
            return ScrollStencilWindow(context->commandWindow, r);
        }
        default: return 0;
    }
}

WORD StencilViewModeCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, 0);
    // The mode is the command's distance from the first view command: that command gives 0 and the
    // next id gives 1. The view command ids therefore have to stay in the order of the mode
    // values.
    const WORD mode = WORD(context->commandId - kCmdViewIconsAndNames);
    StencilWindowRecord* w = WindowOf(context);
    switch (context->phase) {
        case kPhaseDescribe: return Describe(parameter, kParamNone, false);
        case kPhaseEnable:
            // The check mark compares against the mode in effect, which need not be one the window
            // holds itself.
            return AnswerCommandState(parameter,
                                      w ? WORD(kStateEnabled | (EffectiveViewMode(w) == mode ? kStateChecked : 0)) : 0);
        case kPhaseDo: {
            if (!w) return ReportError(kErrNoStencilWindow, nullptr, 0);
            // A docked host takes the mode itself (its object answers 2221).
            void* host = nullptr;
            // The host stays null when there is no parent or the parent does not answer; only then
            // is the mode changed here.
            if (HWND parent = GetParent(w->window)) SendObjectMessage(parent, kMsgHostObject, &host);
            if (host) return 0;
            if (IsOrdinaryStencilWindow(w)) {
                // For an ordinary window the mode belongs to the document, so it is stored there
                // first, and the grid is gathered afterwards to match it. The masters are then
                // arranged anew without keeping undo records, as the command is described as not
                // undoable.
                if (ErrorCode e = SetDocumentViewMode(w->masterList, mode)) return e;
                StencilGridWindow g = GridOfWindow(w);
                return ArrangeMasters(w->masterList, &g, nullptr, false);
            }
            // Other stencil windows change only their own mode, leaving the document and the
            // masters' positions alone.
            SetStencilWindowViewMode(w->window, mode);
            return 0;
        }
        default: return 0;
    }
}

WORD AutoArrangeCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, 0);
    switch (context->phase) {
        case kPhaseDescribe: {
            // Recorded although nothing is stored for undo: the setting is a switch, so flipping
            // it again reverses it.
            Describe(parameter, kParamNone, true);
            return 0;
        }
        case kPhaseEnable:
            // Disabled while the application runs in place. Otherwise it needs no stencil window,
            // since the setting belongs to the whole application.
            return AnswerCommandState(parameter, App().inPlace ? 0
                                                               : WORD(kStateEnabled | (rsvd_appcb.StencilAutoArrange
                                                                                           ? kStateChecked
                                                                                           : 0)));
        case kPhaseDo:
        case kPhaseUndo:
        case kPhaseRedo:
            // Do, undo and redo all flip the setting: starting from 0, do gives 1, undo 0 and redo
            // 1. Any nonzero value counts as on and becomes 0.
            rsvd_appcb.StencilAutoArrange = rsvd_appcb.StencilAutoArrange ? 0 : 1;
            // Turning it on takes effect at once in each ordinary stencil window; turning it off
            // leaves the masters where they are.
            if (rsvd_appcb.StencilAutoArrange)
                for (HWND h : StencilWindows())
                    if (StencilWindowRecord* w = GetStencilWindow(h); w && IsOrdinaryStencilWindow(w)) {
                        StencilGridWindow g = GridOfWindow(w);
                        ArrangeMasters(w->masterList, &g, nullptr, false);
                    }
            return 0;
        default: return 0;
    }
}

void RegisterStencilCommands() {
    // The three view commands share one handler, which tells them apart by command id. The table
    // is static, so it stays valid after registration returns.
    static const CommandTableRecord kRecords[] = {
        {kCmdArrangeIcons, &ArrangeIconsCommand},   {kCmdStencilScroll, &StencilScrollCommand},
        {kCmdViewIconsAndNames, &StencilViewModeCommand}, {kCmdViewIconsOnly, &StencilViewModeCommand},
        {kCmdViewNamesOnly, &StencilViewModeCommand},   {kCmdAutoArrange, &AutoArrangeCommand},
        {kCmdUpdateIcon, &UpdateIconCommand},
    };
    RegisterCommandTable(kRecords, int(sizeof kRecords / sizeof kRecords[0]));
}
