#include "shell/help/help_commands.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "platform/kernel/process_start.h"
#include "shell/application_state.h"
#include "shell/help/help_mode.h"
#include "shell/help/launch_program.h"

namespace {

const TourServices* g_tour = nullptr;

void Describe(void* parameter, WORD size, DWORD flags) {
    if (parameter) *static_cast<CommandProperties*>(parameter) = CommandProperties{kLevelNone, size, {}, flags};
}

void AnswerAvailable(void* parameter, bool available) {
    if (parameter && available) static_cast<PhaseStateRecord*>(parameter)->state |= kStateEnabled;
}

}  // namespace

void RegisterTourServices(const TourServices* services) { g_tour = services; }
PLEXA_SERVICE_TABLE(TourServices, g_tour);

WORD HelpModeCommand(ActionContext* context, void* parameter) {
    switch (context->phase) {
        case kPhaseDescribe: Describe(parameter, 0, kPropNoUndo); return 0;
        case kPhaseEnable: AnswerAvailable(parameter, true); return 0;
        case kPhaseDo:
            EnterHelpMode();
            return 0;
        default: return 0;
    }
}

WORD TourCommand(ActionContext* context, void* parameter) {
    auto* record = static_cast<QuickTourRequest*>(parameter);
    switch (context->phase) {
        case kPhaseDescribe: Describe(parameter, sizeof(QuickTourRequest), kPropNoUndo); return 0;
        case kPhaseEnable: AnswerAvailable(parameter, App().tourAvailable); return 0;
        case kPhaseDo: break;
        default: return 0;
    }
    if (record && record->size == sizeof(QuickTourRequest) && record->one) {
        rsvd_appcb.AlreadyRanQuickTour = 1;
        return g_tour && g_tour->ShowWelcomeDialog ? g_tour->ShowWelcomeDialog(context, record) : 0;
    }
    const std::string path = QuickTourProgramPath(ExecutableFolder(), rsvd_appcb.QuickTourPath);
    if (record && record->size == sizeof(QuickTourRequest) && path.size() < sizeof record->path)
        std::strcpy(record->path, path.c_str());
    return LaunchProgram(path);
}
