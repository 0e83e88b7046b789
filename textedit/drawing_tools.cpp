/*
 * Runs the commands that pick a drawing view's mouse tool, set snap and glue, and show or hide
 * connection points and page breaks. Tools are named by a code outside and by a single bit in the
 * view, with kTools translating between them and the toolbar buttons; the tool commands all end in
 * ChooseTool. Snap and glue live in two flag words whose top bit means off, and a parameter record
 * is packed from and unpacked into them. Commands that need their former state for undo store it
 * in the undo unit through KeepInUndoUnit and read it back with KeptInUndoUnit, which the style
 * commands use as well.
 */
#include "textedit/drawing_tools.h"

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "drawwin/select/selection_list.h"
#include "drawwin/tools/tool_install.h"
#include "drawwin/view/drawing_module.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/view_window.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "shell/actions/undo.h"
#include "shell/windows/program_windows.h"
#include "textedit/text_caret.h"
#include "textedit/text_edit_window.h"

namespace {

constexpr SHORT kLine = 31900;

// One tool under its three names. Each bit from 1 to 16384 appears once, and bit 15 belongs to no
// tool.
struct ToolEntry {
    WORD code;
    WORD bit;
    WORD button;  // 0: none
};
constexpr ToolEntry kTools[] = {
    {20, 1, 1219},     {21, 2, 1220},     {22, 4, 1221},     {23, 8, 1222},     {79, 16, 1311},
    {24, 32, 1223},    {25, 64, 1224},    {96, 128, 1225},   {30, 256, 1226},   {26, 512, 0},
    {27, 1024, 1227},  {97, 2048, 0},     {28, 4096, 1228},  {29, 8192, 0},     {5, 16384, 0},
};
// Entry i is the bit of the snap word that holds target flag i: flag 2 sits in bit 8 and flag 3 in
// bit 2. Reading and writing both go through this table, so they stay in step.
constexpr WORD kSnapBitOrder[8] = {0, 1, 8, 2, 3, 4, 5, 6};

// The tool the stamp, crop and text block tool commands choose when they
// come with no tool code; Drawing Tool names none.
DWORD DefaultToolOfCommand(WORD command) {
    switch (command) {
    case kCmdStampTool: return kToolStamp;
    case kCmdCropTool: return kToolCrop;
    case kCmdTextBlockTool: return kToolTextBlock;
    default: return 0;
    }
}

DrawingViewRecord* CommandView(const ActionContext* context) {
    return context && IsDrawingViewWindow(context->commandWindow) ? GetDrawingView(context->commandWindow) : nullptr;
}

// The pencil, line, arc and freeform bits. The test is for equality, so a word with a further bit
// set does not match.
bool IsLineTool(WORD bit) { return bit == 2 || bit == 4 || bit == 8 || bit == 16; }

void StoreSnapGlue(DrawingViewRecord* view) {
    SetSnapGlueFlags(view->doc.document, view->glueFlags, view->snapFlags);
    RefreshBarsAtIdle();
}

// Sets the operand size and takes away the properties named in clear; the others stay as they
// were.
void Describe(void* parameter, WORD size, DWORD clear = 0) {
    if (!parameter) return;
    auto* p = static_cast<CommandProperties*>(parameter);
    p->parameterSize = size;
    p->flags &= ~clear;
}

// Undo and redo run the same flip as do, so no earlier state is kept: shown becomes hidden, and
// undo shows it again.
WORD ToggleDisplay(ActionContext* context, void* parameter, bool connections) {
    DrawingViewRecord* view = CommandView(context);
    if (context->phase == kPhaseEnable) {
        const bool shown = view && (connections ? view->connectDisplay != 0 : view->pageBreakDisplay != 0);
        SetCommandEnabled(parameter, view != nullptr);
        if (parameter && shown) {
            WORD state = kStateEnabled | kStateChecked;
            // Written after SetCommandEnabled, so the checked state is the one that remains.
            std::memcpy(static_cast<BYTE*>(parameter) + offsetof(PhaseStateRecord, state), &state, sizeof state);
        }
        return 0;
    }
    if (context->phase == kPhaseDescribe) {
        Describe(parameter, 0);
        return 0;
    }
    if (context->phase != kPhaseDo && context->phase != kPhaseUndo && context->phase != kPhaseRedo) return 0;
    if (!view) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    if (connections) {
        if (view->connectDisplay) {
            view->connectDisplay = 0;
            const SelectionHeader* h = SelectionHeaderOf(view->selectionRef);
            // Selected connection points are let go when their display is turned off; a selection
            // without them is kept.
            if (h && h->connectionPoints) ClearSelectionLevel(view->selectionRef);
        } else {
            view->connectDisplay = 1;
        }
        // The application-wide setting follows the view's last change.
        rsvd_appcb.ConnectDisplay = view->connectDisplay;
    } else {
        view->pageBreakDisplay = view->pageBreakDisplay ? 0 : 1;
        rsvd_appcb.PageBreakDisplay = view->pageBreakDisplay;
    }
    if (view->viewWindow) InvalidateRect(view->viewWindow, nullptr, TRUE);
    RefreshBarsAtIdle();
    return 0;
}

}  // namespace

// The record goes in from byte 4 of an entry that is 4 bytes longer. Without an undo unit, or when
// the entry cannot be added, nothing is kept and no error is returned; undo then finds no record.
void KeepInUndoUnit(ActionContext* context, const void* record, WORD size) {
    if (!context->undoUnit) return;
    if (AppendUndoEntry(context->undoUnit, kUndoKeptRecord, static_cast<WORD>(4 + size)) != 0) return;
    WORD n = 0;
    if (BYTE* bytes = CurrentUndoEntryBytes(context->undoUnit, &n); bytes && n >= 4 + size)
        std::memcpy(bytes + 4, record, size);
}
bool KeptInUndoUnit(ActionContext* context, void* record, WORD size) {
    UndoLog* log = context->undoUnit;
    if (!log) return false;
    // Searched from the newest entry back, because other entries may lie on top and a redo may
    // have added another record. Entries too short for the size asked for are passed over. The
    // entry found stays in the log.
    for (int i = static_cast<int>(log->entries.size()) - 1; i >= 0; --i) {
        const UndoEntry& e = log->entries[static_cast<size_t>(i)];
        if (e.kind == kUndoKeptRecord && e.bytes.size() >= 4u + size) {
            std::memcpy(record, e.bytes.data() + 4, size);
            return true;
        }
    }
    return false;
}

WORD ToolBitOfCode(WORD code) {
    for (const ToolEntry& t : kTools)
        if (t.code == code) return t.bit;
    // 0 can mean unknown because no row of the table has bit 0.
    return 0;
}

WORD ToolCodeOfBit(WORD bit) {
    // With bit 15 masked off, 0x8400 becomes 1024 and gives code 27. A word with two tool bits set
    // matches no row and gives 0.
    bit &= 0x7FFF;
    for (const ToolEntry& t : kTools)
        if (t.bit == bit) return t.code;
    return 0;
}

ErrorCode ChooseTool(DrawingViewRecord* view, WORD code) {
    const WORD bit = ToolBitOfCode(code);
    // An unknown code is refused before the text edit, the selection or the tool is touched.
    if (!view || !bit) return ReportError(kErrBadArgument, nullptr, kLine + __LINE__);
    if (view->textEditWindow) {
        // With the text tool chosen and a shape selected, EditSelectedShapeText runs again at the
        // end, so the edit window being closed is told not to refresh.
        if (code == kToolText && SelectionHeaderOf(view->selectionRef) && SelectionHeaderOf(view->selectionRef)->topItems)
            if (TextEditState* s = TextEditOfWindow(view->textEditWindow)) s->noRefresh = 1;
        // The view keeps whatever EndTextEdit returns as its edit window, so it does not go on
        // holding the old one.
        view->textEditWindow = EndTextEdit(view->textEditWindow, false, kEndZoomBack);
    }
    // Switching among the line-drawing tools keeps the shapes selected; the
    // text tool keeps them to open the selected shape's text.
    RemoveTextCaret(view);
    // Compares the old tool with the new, so it must come before toolMode is overwritten. Line to
    // arc keeps the selection; line to pointer clears it.
    const bool keep = (IsLineTool(view->toolMode) && IsLineTool(bit)) || code == kToolText;
    if (!keep) ClearSelectionLevel(view, view->selectionRef);  // the handles erased with it
    // Set before InstallTool, which is given only the view and no tool.
    view->toolMode = bit;
    ErrorCode e = InstallTool(view);
    if (!e && code == kToolText) e = EditSelectedShapeText(view, nullptr);
    // Done after an error too, since toolMode has already changed.
    RefreshBarsAtIdle();
    return e;
}

// A bit without a tool becomes code 0, which ChooseTool refuses as a bad argument.
ErrorCode ChooseToolByBit(DrawingViewRecord* view, WORD bit) { return ChooseTool(view, ToolCodeOfBit(bit)); }

SnapGlueParams GetSnapGlueRecord(const DrawingViewRecord* view) {
    SnapGlueParams r{};
    r.size = sizeof r;
    // The word stores off and the record stores on, so the bit is inverted. The targets are read
    // either way: 0x8103 gives snap off with target flags 0, 1 and 2 still set.
    r.flags[kSnapOnFlag] = (view->snapFlags & kSnapGlueOff) ? 0 : 1;
    for (int i = 0; i < kSnapTargetFlags; ++i) r.flags[kFirstSnapTargetFlag + i] = (view->snapFlags >> kSnapBitOrder[i]) & 1;
    r.flags[kGlueOnFlag] = (view->glueFlags & kSnapGlueOff) ? 0 : 1;
    for (int i = 0; i < kGlueTargetFlags; ++i) r.flags[kFirstGlueTargetFlag + i] = (view->glueFlags >> i) & 1;
    // The record has one strength for both directions: X 4 and Y 6 are read as 6.
    r.strengths[kRulerStrength] = std::max(rsvd_appcb.SnapRulerX, rsvd_appcb.SnapRulerY);
    r.strengths[kGridStrength] = std::max(rsvd_appcb.SnapGridX, rsvd_appcb.SnapGridY);
    r.strengths[kGuideStrength] = std::max(rsvd_appcb.SnapGuideX, rsvd_appcb.SnapGuideY);
    r.strengths[kPointStrength] = std::max(rsvd_appcb.SnapPointX, rsvd_appcb.SnapPointY);
    return r;
}

void ApplySnapGlueRecord(DrawingViewRecord* view, const SnapGlueParams& r) {
    // Both words are built from nothing, so a flag that is 0 in the record clears its bit. Flags 0
    // and 2 with snap on give 0x0101.
    WORD snap = r.flags[kSnapOnFlag] ? 0 : kSnapGlueOff, glue = r.flags[kGlueOnFlag] ? 0 : kSnapGlueOff;
    for (int i = 0; i < kSnapTargetFlags; ++i)
        if (r.flags[kFirstSnapTargetFlag + i]) snap |= static_cast<WORD>(1u << kSnapBitOrder[i]);
    for (int i = 0; i < kGlueTargetFlags; ++i)
        if (r.flags[kFirstGlueTargetFlag + i]) glue |= static_cast<WORD>(1u << i);
    view->snapFlags = snap;
    view->glueFlags = glue;
    // The single strength is written to both directions; these settings are the application's, not
    // the view's.
    rsvd_appcb.SnapRulerX = rsvd_appcb.SnapRulerY = r.strengths[kRulerStrength];
    rsvd_appcb.SnapGridX = rsvd_appcb.SnapGridY = r.strengths[kGridStrength];
    rsvd_appcb.SnapGuideX = rsvd_appcb.SnapGuideY = r.strengths[kGuideStrength];
    rsvd_appcb.SnapPointX = rsvd_appcb.SnapPointY = r.strengths[kPointStrength];
    // Comes last, because it passes the view's new words on to the document.
    StoreSnapGlue(view);
}

WORD ChooseToolCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    DrawingViewRecord* view = CommandView(context);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, view && !view->printPreview); return 0;
    case kPhaseDescribe: Describe(parameter, sizeof(ToolRecord)); return 0;
    case kPhaseDo: {
        if (!view || !parameter) return 0;
        ToolRecord r;
        std::memcpy(&r, parameter, sizeof r);
        // A button or menu item gives no tool code: the command names its tool.
        if (!r.code) r.code = DefaultToolOfCommand(context->commandId);
        // Drawing Tool without a code still has 0 here and does nothing.
        return r.code ? ChooseTool(view, static_cast<WORD>(r.code)) : 0;
    }
    default: return 0;
    }
}

WORD ToolButtonCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    DrawingViewRecord* view = CommandView(context);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, view && !view->printPreview); return 0;
    // Choosing a tool by button is neither recorded nor repeatable, so both properties are
    // cleared.
    case kPhaseDescribe: Describe(parameter, 0, kPropRecorded | kPropRepeatable); return 0;
    case kPhaseDo:
        if (!view || !IsDrawingViewWindow(ActiveView())) return 0;
        // The command id itself names the button. Rows with button 0 cannot match, as the ids
        // joined to this handler are 1219 to 1228 and 1311.
        for (const ToolEntry& t : kTools)
            if (t.button == context->commandId) return ChooseTool(view, t.code);
        return 0;
    default: return 0;
    }
}

WORD SnapGlueCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    DrawingViewRecord* view = CommandView(context);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, view != nullptr); return 0;
    case kPhaseDescribe: Describe(parameter, sizeof(SnapGlueParams)); return 0;
    case kPhaseOperand:
        if (view && parameter) {
            // Built in a local and copied out as bytes, so parameter needs no particular
            // alignment.
            const SnapGlueParams r = GetSnapGlueRecord(view);
            std::memcpy(parameter, &r, sizeof r);
        }
        return 0;
    case kPhaseDo:
    case kPhaseRedo: {
        if (!view || !parameter) return 0;
        // Must be read before the new record is applied. Redo passes here too and keeps a fresh
        // copy for the next undo.
        const SnapGlueParams before = GetSnapGlueRecord(view);
        KeepInUndoUnit(context, &before, sizeof before);
        SnapGlueParams r;
        std::memcpy(&r, parameter, sizeof r);
        ApplySnapGlueRecord(view, r);
        return 0;
    }
    case kPhaseUndo: {
        SnapGlueParams before;
        // Without a kept record the settings stay as they are.
        if (view && KeptInUndoUnit(context, &before, sizeof before)) ApplySnapGlueRecord(view, before);
        return 0;
    }
    default: return 0;
    }
}

namespace {

WORD ToggleWord(ActionContext* context, void* parameter, bool snap) {
    DrawingViewRecord* view = CommandView(context);
    switch (context->phase) {
    case kPhaseEnable: SetCommandEnabled(parameter, view != nullptr); return 0;
    case kPhaseDescribe: Describe(parameter, 0); return 0;
    case kPhaseDo:
        if (!view) return 0;
        (snap ? view->snapFlags : view->glueFlags) ^= kSnapGlueOff;
        StoreSnapGlue(view);
        return 0;
    default: return 0;
    }
}

}  // namespace

WORD ToggleSnapCommand(ActionContext* context, void* parameter) {
    // The null test stands here because ToggleWord reads the phase straight away; the three
    // commands below do the same for their helpers.
    return context ? ToggleWord(context, parameter, true) : ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
}
WORD ToggleGlueCommand(ActionContext* context, void* parameter) {
    return context ? ToggleWord(context, parameter, false) : ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
}
WORD ToggleConnectionPointsCommand(ActionContext* context, void* parameter) {
    return context ? ToggleDisplay(context, parameter, true) : ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
}
WORD TogglePageBreaksCommand(ActionContext* context, void* parameter) {
    return context ? ToggleDisplay(context, parameter, false) : ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
}

void JoinDrawingToolCommands() {
    for (WORD id : {kCmdDrawingTool, kCmdStampTool, kCmdCropTool, kCmdTextBlockTool}) JoinDrawingCommand(id, &ChooseToolCommand);
    // The button ids run without a gap, so a loop covers them. The freeform button lies outside
    // the range and is joined by itself, as a further button with such an id would have to be.
    for (WORD id = kCmdFirstToolButton; id <= kCmdLastToolButton; ++id) JoinDrawingCommand(id, &ToolButtonCommand);
    JoinDrawingCommand(kCmdFreeformToolButton, &ToolButtonCommand);
    JoinDrawingCommand(kCmdSnapGlue, &SnapGlueCommand);
    JoinDrawingCommand(kCmdToggleSnap, &ToggleSnapCommand);
    JoinDrawingCommand(kCmdToggleGlue, &ToggleGlueCommand);
    JoinDrawingCommand(kCmdToggleConnectionPoints, &ToggleConnectionPointsCommand);
    JoinDrawingCommand(kCmdTogglePageBreaks, &TogglePageBreaksCommand);
}
