/*
 * Carries out one command whose operand is a 16-byte record of the toolbar's display settings. The
 * operand phase copies the current settings out of the control block into the caller's record. The
 * do phase checks such a record and applies it, so a caller can fetch, edit and send back the same
 * layout. The settings live in rsvd_appcb and are stored there before the bars are shown again.
 */
#include "controlbars/toolbar_display.h"

#include <cstring>

#include "controlbars/control_bar.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "sheet/status_bar.h"
#include "shell/actions/action.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/shell_services.h"
#include "uiobjects/ui_sources.h"

namespace {

ToolbarDisplayRecord CurrentDisplay() {
    ToolbarDisplayRecord r{sizeof(ToolbarDisplayRecord), 0, rsvd_appcb.ToolbarColorButtons,
                           rsvd_appcb.ToolbarLargeButtons, rsvd_appcb.ToolbarShowToolTips};
    // Without a bar the look stays 0 even if ToolbarStyle still holds 2, so the record reports
    // what is visible and not the remembered style.
    if (TopBarWindow()) r.look = rsvd_appcb.ToolbarStyle;
    return r;
}

ErrorCode ApplyDisplay(const ToolbarDisplayRecord& r) {
    ErrorCode e = 0;
    const bool bar = TopBarWindow() != 0;
    // With no bar this branch runs even for an unchanged record, because a stored style equal to
    // r.look does not mean the bar exists.
    if (!bar || r.look != rsvd_appcb.ToolbarStyle || r.colorButtons != rsvd_appcb.ToolbarColorButtons ||
        r.largeButtons != rsvd_appcb.ToolbarLargeButtons) {
        // Look 0 hides the bar but keeps the stored style: with style 2 and a record of look 0,
        // ToolbarStyle remains 2.
        if (r.look != 0) rsvd_appcb.ToolbarStyle = r.look;
        rsvd_appcb.ToolbarColorButtons = r.colorButtons;
        rsvd_appcb.ToolbarLargeButtons = r.largeButtons;
        // The look's built-in set; as at every refresh, a set that cannot
        // load leaves the bar without rows rather than failing the change.
        if (r.look != 0) LoadBuiltInToolbars();
        e = ShowControlBar(r.look == 0 ? 0 : 4);
        // The status bar follows only after the control bar succeeded, so the first error is the
        // one returned.
        if (!e && BottomBarWindow() && !App().inPlaceSession && r.look != 0) e = ShowStatusBar(true);
    }
    // Both sides are reduced to true or false, so 1 against 2 is no change. This step runs even
    // when showing a bar failed, and e still reports that failure.
    if ((r.showTips != 0) != (rsvd_appcb.ToolbarShowToolTips != 0)) {
        rsvd_appcb.ToolbarShowToolTips = r.showTips;
        const ShellUiServices* ui = ShellUi();
        if (!r.showTips && ui && ui->IsTipPopupOpen && ui->HideTipPopup && ui->IsTipPopupOpen()) ui->HideTipPopup();
    }
    return e;
}

}  // namespace

WORD ToolbarDisplayCommand(ActionContext* context, void* parameter) {
    switch (context->phase) {
    case kPhaseOperand:
        if (parameter) {
            const ToolbarDisplayRecord r = CurrentDisplay();
            std::memcpy(parameter, &r, sizeof r);
        }
        return 0;
    case kPhaseDo: {
        ToolbarDisplayRecord r{};
        WORD size = 0;
        // The leading size is read alone first, since a shorter record must not be read to 16
        // bytes. A null parameter leaves size 0 and takes the same error path; a longer record is
        // accepted and its first 16 bytes are used.
        if (parameter) std::memcpy(&size, parameter, sizeof size);
        if (size < sizeof r) return ReportError(kErrBadRecord, nullptr, __LINE__);
        std::memcpy(&r, parameter, sizeof r);
        return ApplyDisplay(r);
    }
    case kPhaseEnable: {
        DWORD shown = 0;
        GetToolbarLook(nullptr, &shown);
        if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = shown ? kStateEnabled : 0;
        return 0;
    }
    case kPhaseDescribe:
        if (parameter) {
            auto* p = static_cast<CommandProperties*>(parameter);
            p->parameterSize = sizeof(ToolbarDisplayRecord);
            // Other flags already in the properties are kept.
            p->flags = (p->flags | kPropNoUndo) & ~kPropRecorded;
        }
        return 0;
    default: return 0;
    }
}

void RegisterToolbarDisplayCommand() {
    static const CommandTableRecord kRecord = {kCmdToolbarDisplay, &ToolbarDisplayCommand};
    RegisterCommandTable(&kRecord, 1);
    // A program setting: no document, window or target.
    static const CommandProperties kSetting = {kLevelNone, kParamNone, {0, 0, 0, 0, 0}, 0};
    SetCommandPropertyRecord(kCmdToolbarDisplay, &kSetting);
}
