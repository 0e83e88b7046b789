/*
 * Applies line, fill and text styles from the style commands, either to the selected shapes or to
 * the defaults of the view and its document. Each command works out a mask of parts,
 * BuildStyleApplyRecord turns style and mask into one setting record, and ApplyStylesCommand
 * decides where that record goes. With shapes selected it is handed on to another command in the
 * same phase; otherwise the defaults change here, and the former ones are kept in the undo unit.
 * The commands for a single kind may first ask the user whether the style's other parts go along.
 */
#include "textedit/default_styles.h"
#include "document/documents/document_root.h"

#include <cctype>
#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "dialogs/engine/message_boxes.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "formula/eval/cell_inheritance.h"
#include "model/commands/selection_commands.h"
#include "model/services/model_services.h"
#include "model/shapes/selection_blocks.h"
#include "model/structure/sheet_names.h"
#include "platform/user/dialogs/message_box.h"
#include "shell/actions/undo.h"
#include "textedit/drawing_tools.h"
#include "textedit/text_caret.h"

namespace {

constexpr SHORT kLine = 32000;
constexpr UINT kKindNameFill = 5111, kKindNameLine = 5112, kKindNameText = 5113, kAnd = 5114;
constexpr int kStyleNameStyle = 4;
constexpr int kMaxStyleName = 32;

DrawingViewRecord* CommandView(const ActionContext* context) {
    return context && IsDrawingViewWindow(context->commandWindow) ? GetDrawingView(context->commandWindow) : nullptr;
}

// Null when there is no view, no model services or no such service, so callers pass on a store
// that may be null.
BlockRef* StylesOf(const DrawingViewRecord* view) {
    const SheetModelServices* s = SheetModel();
    return view && s && s->StyleStoreOfStore ? s->StyleStoreOfStore(view->shownSheetRef) : nullptr;
}

std::string LoadText(UINT id) {
    char text[256] = {};
    // A string that fails to load becomes an empty one, so callers need no error path.
    if (LoadResString(0, id, text, sizeof text) <= 0) return {};
    return text;
}

UINT KindName(DWORD kind) {
    // Whatever is neither line nor fill counts as text.
    return kind == kStyleKindLine ? kKindNameLine : kind == kStyleKindFill ? kKindNameFill : kKindNameText;
}

StyleSettingRecord ViewDefaults(const DrawingViewRecord* view) {
    StyleSettingRecord r{};
    r.size = sizeof r;
    // The flags are 1 here, not kStyleApplyFlag: the record reports the current styles.
    r.lineFlag = r.fillFlag = r.textFlag = 1;
    r.lineStyle = view->defaultLineStyle;
    r.fillStyle = view->defaultFillStyle;
    r.textStyle = view->defaultTextStyle;
    r.applyOption = static_cast<BYTE>(rsvd_appcb.BlastFlag);
    return r;
}

WORD ApplyWithMask(ActionContext* context, WORD style, DWORD mask) {
    StyleSettingRecord r = BuildStyleApplyRecord(style, mask);
    return ApplyStylesCommand(context, &r);
}

// The phases every style command answers alike: its properties, its
// enabled state, and nothing to do without a record.
bool StylePhaseAnswered(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDescribe) {
        if (auto* p = static_cast<CommandProperties*>(parameter)) {
            p->parameterSize = kStyleCommandRecordSize;
            p->flags |= kPropRepeatable;
        }
        return true;
    }
    if (context->phase == kPhaseEnable) {
        SetCommandEnabled(parameter, CommandView(context) != nullptr);
        return true;
    }
    // True means the caller returns at once, so code after this check can use parameter without
    // testing it.
    return parameter == nullptr;
}

}  // namespace

StyleSettingRecord BuildStyleApplyRecord(WORD style, DWORD mask) {
    StyleSettingRecord r{};
    r.size = sizeof r;
    r.lineStyle = r.fillStyle = r.textStyle = kStyleNoChange;
    r.applyOption = static_cast<BYTE>(rsvd_appcb.BlastFlag);
    // 0xFFFF stands for no style: the parts keep flag 0, and ApplyDefaultStyles passes over them.
    const WORD flag = style == 0xFFFF ? 0 : kStyleApplyFlag;
    // Each part answers to its kind bit or to a low bit (1, 2, 4). With kStyleKindFill alone, only
    // fillFlag and fillStyle are set; line and text keep flag 0 and kStyleNoChange.
    if (mask & (kStyleKindLine | 1)) r.lineFlag = flag, r.lineStyle = style;
    if (mask & (kStyleKindFill | 2)) r.fillFlag = flag, r.fillStyle = style;
    if (mask & (kStyleKindText | 4)) r.textFlag = flag, r.textStyle = style;
    return r;
}

std::string IncludesQuestionText(BlockRef* styles, WORD style, DWORD kind, DWORD includes) {
    std::string others[2];
    int n = 0;
    // Leaving out the asked kind leaves at most two of the three. For a line style that includes
    // all three kinds, others holds the fill and text names, in that order.
    for (DWORD k : {kStyleKindLine, kStyleKindFill, kStyleKindText})
        if ((includes & k) && k != kind && n < 2) others[n++] = LoadText(KindName(k));
    std::string name = LoadText(KindName(kind));
    // The cast matters: toupper is undefined for a negative char, as an accented letter can be.
    if (!name.empty()) name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    char styleName[kMaxStyleName + 1] = {};
    GetSheetName(styles, style, 0xFFFF, styleName, kMaxStyleName, false, kStyleNameStyle);
    // The places are filled as text: a name holding "%" stays a name.
    std::string text = LoadText(kIncludesQuestion);
    // With one other kind, the joining word and the second name are filled with empty text, so one
    // question string serves both cases.
    const std::string joint = n > 1 ? LoadText(kAnd) : std::string();
    FillTextPlaces(&text, {name.c_str(), styleName, others[0].c_str(), joint.c_str(), n > 1 ? others[1].c_str() : ""});
    return text;
}

DWORD AskApplyIncludes(BlockRef* styles, WORD style, DWORD kind) {
    const DWORD includes = GetSheetStyleIncludes(styles, style) & kStyleKinds;
    // Nothing to ask when the style brings no other kind; styles 0, 2 and 3 are applied as the
    // kind alone without asking.
    if (includes == kind || !(includes & ~kind) || style == 0 || style == 2 || style == 3) return kind;
    const std::string text = IncludesQuestionText(styles, style, kind, includes);
    // For a line command on a style with line and fill, Yes gives both bits and No the line bit.
    // Or-ing in kind applies it even when the style does not include it.
    return ShowAlertBox(MB_YESNO | MB_ICONQUESTION, text.c_str()) == IDYES ? (includes | kind) : kind;
}

void ApplyDefaultStyles(DrawingViewRecord* view, const StyleSettingRecord& r) {
    if (r.lineFlag & kStyleApplyFlag) view->defaultLineStyle = r.lineStyle;
    if (r.fillFlag & kStyleApplyFlag) view->defaultFillStyle = r.fillStyle;
    if (r.textFlag & kStyleApplyFlag) view->defaultTextStyle = r.textStyle;
    // The document gets all three view defaults, so this follows the changes above; an unflagged
    // part is passed with its present value.
    SetDefaultStyles(view->doc.document, view->defaultTextStyle, view->defaultLineStyle, view->defaultFillStyle);
    RefreshBarsAtIdle();
    ReplaceTextCaret(view);  // its height follows the new text style
}

WORD ApplyStylesCommand(ActionContext* context, StyleSettingRecord* record) {
    const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
    // The whole phase is forwarded, so undo for selected shapes is up to that command's handler.
    if (h && h->topItems) return CallCommandHandler(context, kCmdApplyStyles, context->phase, record);
    DrawingViewRecord* view = CommandView(context);
    if (!view) return ReportError(kErrNoViewRecord, nullptr, kLine + __LINE__);
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: {
        // Undo puts back exactly the parts the record changes.
        StyleSettingRecord before = *record;
        before.lineStyle = view->defaultLineStyle;
        before.fillStyle = view->defaultFillStyle;
        before.textStyle = view->defaultTextStyle;
        KeepInUndoUnit(context, &before, sizeof before);
        ApplyDefaultStyles(view, *record);
        return 0;
    }
    case kPhaseUndo: {
        StyleSettingRecord before;
        if (KeptInUndoUnit(context, &before, sizeof before)) {
            ApplyDefaultStyles(view, before);
            // Dropped only once the kept record has been found and applied.
            DropUndoEntries(context->undoUnit, 1);
        }
        return 0;
    }
    case kPhaseOperand: *record = ViewDefaults(view); return 0;
    default: return 0;
    }
}

WORD SetStyleCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    if (StylePhaseAnswered(context, parameter)) return 0;
    StyleCommandRecord r;
    std::memcpy(&r, parameter, sizeof r);
    if (r.style >= 0xFFFF) return 0;
    // The mask is whatever the style includes, with no question asked.
    return ApplyWithMask(context, r.style, GetSheetStyleIncludes(StylesOf(CommandView(context)), r.style));
}

WORD StyleKindCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD id = context->commandId;
    const DWORD kind = id == kCmdLineStyle ? kStyleKindLine : id == kCmdFillStyle ? kStyleKindFill : kStyleKindText;
    if (StylePhaseAnswered(context, parameter)) return 0;
    auto* r = static_cast<StyleCommandRecord*>(parameter);
    DWORD mask = kind;
    if (context->phase == kPhaseDo || context->phase == kPhaseRedo) {
        // Asked once: redo and repeat apply the same parts.
        if (r->mask == 0) r->mask = AskApplyIncludes(StylesOf(CommandView(context)), r->style, kind);
        mask = r->mask;
    }
    return ApplyWithMask(context, r->style, mask);
}

void JoinStyleCommands() {
    JoinDrawingCommand(kCmdSetStyle, &SetStyleCommand);
    // The toolbar's text command shares the handler, which treats every id but line and fill as
    // text.
    for (WORD id : {kCmdTextStyle, kCmdTextStyleToolbar, kCmdLineStyle, kCmdFillStyle})
        JoinDrawingCommand(id, &StyleKindCommand);
}
