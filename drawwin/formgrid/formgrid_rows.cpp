#include "drawwin/formgrid/formgrid_rows.h"

#include <map>

#include "core/base/errors.h"
#include "drawwin/formgrid/formgrid_editing.h"
#include "drawwin/formgrid/formgrid_selection.h"
#include "drawwin/formgrid/formgrid_window.h"

namespace {

ErrorCode Fail(ErrorCode e, SHORT line) { return ReportError(e, "formgrid", line); }

std::map<WORD, CommandHandler>& Replaced() {
    static std::map<WORD, CommandHandler> handlers;
    return handlers;
}

}  // namespace

void JoinSharedFormgridCommand(WORD id, CommandHandler handler) {
    const CommandHandler previous = SetCommandHandler(id, handler);
    if (previous && previous != handler) Replaced()[id] = previous;
}

WORD RunReplacedHandler(ActionContext* context, void* parameter) {
    const auto found = Replaced().find(context->commandId);
    const CommandHandler h = found != Replaced().end() ? found->second : &DefaultCommandHandler;
    return h(context, parameter);
}

void JoinRemoveFromGroupHandlers() {}

WORD FormgridDisplayCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    const WORD id = context->commandId;
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, kParamNone, 1 | 8, 2);
        case kPhaseEnable: {
            WORD state = 0;
            if (w && w->state) {
                state = kStateEnabled;
                if ((id == kCmdShowValues && !w->state->showFormulas) ||
                    (id == kCmdShowFormulas && w->state->showFormulas))
                    state |= kStateChecked;
            }
            return AnswerFormgridState(parameter, state);
        }
        case kPhaseDo: break;
        default: return 0;
    }
    if (!w || !w->state) return id == kCmdValueFormula ? 0 : Fail(kErrNullRef, __LINE__);
    FormgridState* s = w->state;
    s->showFormulas = id == kCmdShowValues ? 0 : id == kCmdShowFormulas ? 1 : (s->showFormulas == 0 ? 1 : 0);
    SetFormgridDefaults(*s);
    return RebuildFormgrid(w);
}

WORD FormgridShowSectionsCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    FormgridWindowRecord* w = FormgridOfContext(context);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, sizeof(ShowSectionsOperand), 1 | 8, 0);
        case kPhaseEnable: return AnswerFormgridState(parameter, kStateEnabled);
        case kPhaseOperand: {
            auto* r = static_cast<ShowSectionsOperand*>(parameter);
            if (!r || !w || !w->state) return 0;
            r->size = sizeof *r;
            for (int k = 0; k < 29; ++k)
                r->kinds[k] = static_cast<WORD>(((w->state->presentMask >> k) & 1 ? 0 : 2) |
                                                ((w->state->shownMask >> k) & 1 ? 1 : 0));
            return 0;
        }
        case kPhaseDo: break;
        default: return 0;
    }
    const auto* r = static_cast<const ShowSectionsOperand*>(parameter);
    if (!w || !w->state || !r) return 0;
    if (r->size < sizeof *r) return Fail(kErrDamagedOperand, __LINE__);
    DWORD mask = w->state->shownMask;
    for (int k = 0; k < 29; ++k) {
        if (r->kinds[k] & 1) mask |= 1u << k;
        else mask &= ~(1u << k);
    }
    w->state->shownMask = mask;
    SetFormgridDefaults(*w->state);
    DeselectFormgridCell(w, true);
    return RebuildFormgrid(w);
}

WORD FormgridDisabledCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullRef, __LINE__);
    if (!FormgridOfContext(context)) return RunReplacedHandler(context, parameter);
    switch (context->phase) {
        case kPhaseDescribe: return DescribeFormgridCommand(parameter, kParamNone, 1 | 8, 2);
        case kPhaseEnable: return AnswerFormgridState(parameter, 0);
        default: return 0;
    }
}
