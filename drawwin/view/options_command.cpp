/*
 * Applies and reads the program's options as one undoable command. Applying swaps: the incoming
 * record is copied, the caller's record is filled with the settings in force, and only then are
 * the new values set. The action's block therefore holds the previous settings after a do, undo or
 * redo, ready for the next phase. The page's drawing scale is handled apart from the record,
 * through the action's undo log. Folder lists travel as ids of string blocks, which are used up
 * when applied.
 */
#include "drawwin/view/options_command.h"

#include <cmath>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "drawwin/view/view_window.h"
#include "geometry/editing/action_links.h"
#include "geometry/shapes/drawing_scale.h"
#include "platform/kernel/strings.h"
#include "shell/actions/handler_chain.h"
#include "text/units.h"

namespace {

constexpr DWORD kMsgSettingsChanged = 2117;

// The folder lists in the record's order.
const WORD kFolderFields[7] = {APPCB_OFFSET(DrawingsPath), APPCB_OFFSET(TemplatePath), APPCB_OFFSET(StencilPath),
                               APPCB_OFFSET(FiltersPath32), APPCB_OFFSET(HelpPath),   APPCB_OFFSET(AddonsPath),
                               APPCB_OFFSET(StartUpPath)};

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, "drawwin/options", static_cast<SHORT>(line)); }

// The folder list's text from its string block, which goes once applied; a
// block that is not there leaves the list as it is.
void ApplyFolder(WORD field, WORD id) {
    if (id == kNoStringBlock) return;
    BlockRef* block = nullptr;
    if (const char* text = OpenStringBlock(&block, GetApplicationStoreRoot(), id)) SetAppString(field, text);
    if (block) DeleteStringBlock(&block);
    ClearErrorTrace();
}

// The scale follows the new page unit only when the page is drawn one to one, that is, both units
// match and both scales agree. At 1 inch to 1 inch, a change to millimetres makes both sides 1 mm;
// at 1 to 100 the values just read are written back unchanged. A null log is passed when `log` is
// false.
ErrorCode ScaleFollowsPageUnit(ActionContext* context, bool log) {
    BlockRef* page = ActionTargetStore(context);
    if (!page) return 0;
    double pageScale = 1, drawingScale = 1;
    BYTE pageUnit = 0, drawingUnit = 0;
    if (ErrorCode e = GetDrawingScale(page, &pageScale, &pageUnit, &drawingScale, &drawingUnit)) return e;
    const BYTE newPage = static_cast<BYTE>(rsvd_appcb.MeasurementSystem_Page);
    if (drawingUnit == pageUnit && std::fabs(pageScale - drawingScale) < 1e-9) {
        pageScale = drawingScale = ConvertToBaseUnits(1.0, newPage);
        pageUnit = drawingUnit = newPage;
    }
    return SetDrawingScale(page, pageScale, pageUnit, drawingScale, drawingUnit, log ? ActionUndoLog(context) : nullptr);
}

}  // namespace

void CaptureOptions(OptionsRecord* r) {
    r->size = sizeof *r;
    r->pageUnit = rsvd_appcb.MeasurementSystem_Page;
    r->textUnit = rsvd_appcb.MeasurementSystem_Text;
    r->angleUnit = rsvd_appcb.MeasurementSystem_Angle;
    r->summaryPrompt = rsvd_appcb.PromptForSummaryInfo;
    r->lineTolerance = rsvd_appcb.LineTolerance;
    r->curveTolerance = rsvd_appcb.CubicTolerance;
    for (int i = 0; i < 7; ++i) {
        BlockRef* block = nullptr;
        const char* text = AppTextAt(kFolderFields[i]);
        // If the string block cannot be made, this id stays, and applying the record later leaves
        // that folder list alone.
        r->folders[i] = kNoStringBlock;
        if (NewString(&block, GetApplicationStoreRoot(), text ? text : "") && block) r->folders[i] = block->id;
        if (block) ReleaseBlock(&block, nullptr, 0);
        ClearErrorTrace();
    }
    char name[64] = {};
    GetCurrentUserName(name);
    // Copies the field's full size, so the field must not be longer than the 64-byte buffer; a
    // name that does not fit is cut and ended by the last byte.
    std::memcpy(r->userName, name, sizeof r->userName);
    r->userName[sizeof r->userName - 1] = 0;
    r->resolveDrawingsFolders = 0;
}

ErrorCode ApplyOptions(ActionContext* context, OptionsRecord* record) {
    // The copy must come first, since `CaptureOptions` overwrites the record, folder ids included.
    const OptionsRecord in = *record;
    CaptureOptions(record);
    // A drawing unit that followed the page unit keeps following it.
    if (rsvd_appcb.MeasurementSystem_Drawing == rsvd_appcb.MeasurementSystem_Page)
        rsvd_appcb.MeasurementSystem_Drawing = in.pageUnit;
    rsvd_appcb.MeasurementSystem_Page = in.pageUnit;
    rsvd_appcb.MeasurementSystem_Text = in.textUnit;
    rsvd_appcb.MeasurementSystem_Angle = in.angleUnit;
    // One byte longer than the field, so the name is terminated even when it fills the field.
    char name[sizeof in.userName + 1] = {};
    std::memcpy(name, in.userName, sizeof in.userName);
    SetAppString(APPCB_OFFSET(UserName), name);
    rsvd_appcb.PromptForSummaryInfo = in.summaryPrompt;
    rsvd_appcb.LineTolerance = in.lineTolerance;
    rsvd_appcb.CubicTolerance = in.curveTolerance;
    for (int i = 0; i < 7; ++i) {
        ApplyFolder(kFolderFields[i], in.folders[i]);
        if (i == 0 && in.resolveDrawingsFolders) ResolveFolderListSetting();
    }
    ClearErrorTrace();
    // Sent after the last setting is in place, so that receivers read the new values; the page's
    // scale has not been changed yet.
    SendObjectMessage(kApplicationChain, kMsgSettingsChanged, nullptr);
    if (!context || !context->document) return 0;
    // Undo takes the page's scale back from the log instead of computing it; redo computes it
    // again without logging.
    if (context->phase == kPhaseUndo) {
        UndoLog* log = ActionUndoLog(context);
        return log ? RollBackActionLog(log, 0) : 0;
    }
    return ScaleFollowsPageUnit(context, context->phase == kPhaseDo);
}

WORD OptionsCommand(ActionContext* context, void* parameter) {
    switch (context->phase) {
        case kPhaseDo:
        case kPhaseUndo:
        case kPhaseRedo: {
            ActionBlock* p = context->parameterRecord;
            if (!p || p->data.size() < sizeof(OptionsRecord)) return Fail(kErrBadArgument, __LINE__);
            OptionsRecord r;
            std::memcpy(&r, p->data.data(), sizeof r);
            const ErrorCode e = ApplyOptions(context, &r);
            // Written back even after an error, because the settings have been exchanged by then
            // and the block must hold the old ones.
            std::memcpy(p->data.data(), &r, sizeof r);
            return e ? Fail(e, __LINE__) : 0;
        }
        case kPhaseOperand: {
            // Into the caller's record when there is one (an Automation
            // request reads the settings so), else into the action's block.
            ActionBlock* p = context->resultRecord ? context->resultRecord : context->parameterRecord;
            if (!parameter && !p) return Fail(kErrNullRef, __LINE__);
            OptionsRecord r;
            CaptureOptions(&r);
            if (parameter) std::memcpy(parameter, &r, sizeof r);
            else p->data.assign(reinterpret_cast<const BYTE*>(&r), reinterpret_cast<const BYTE*>(&r) + sizeof r);
            return 0;
        }
        // Fills in the parameter size and clears the repeatable flag; the other flags stay as the
        // caller set them.
        case kPhaseDescribe: {
            auto* props = static_cast<CommandProperties*>(parameter);
            if (props) {
                props->parameterSize = sizeof(OptionsRecord);
                props->flags &= ~kPropRepeatable;
            }
            return 0;
        }
        default: return 0;
    }
}
