#include "dialogs/format/format_commands.h"

#include <cstdlib>

#include "core/base/app_control_block.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/format/format_dialog_context.h"
#include "dialogs/format/line_fill_dialogs.h"
#include "dialogs/format/text_format_dialogs.h"
#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "platform/kernel/resources.h"
#include "render/document_colours.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

constexpr WORD kPaletteMost = 24;

WORD ColourCount(DocumentRecord* document) {
    if (!document || !document->root) return 0;
    BYTE entries[kPaletteMost][4];
    return ReadDocumentColourTable(document->root, entries, kPaletteMost);
}

// What a corner button's paper radius is in drawing units: the page's
// DrawingScale over its PageScale (each 1 when below 1e-9), 1 when the page
// cannot be read.
double RoundingScale(ActionContext* context) {
    const DocumentSheetServices* sheets = DocumentSheets();
    BlockRef* page = SelectionStore(ActionSelection(context));
    PageSizeCells cells{};
    if (!page || !sheets || !sheets->ReadPageSize || sheets->ReadPageSize(page, &cells) != 0) {
        ClearErrorTrace();
        return 1.0;
    }
    const double drawing = cells.drawingScale < 1e-9 ? 1.0 : cells.drawingScale;
    const double paper = cells.pageScale < 1e-9 ? 1.0 : cells.pageScale;
    return drawing / paper;
}

// Runs the dialog on the table; 1 OK or a move, 0 cancelled, -1 not shown.
INT_PTR RunFormatDialog(ActionContext* context, FormatParamRecord* record, const FormatCommandSpec& spec) {
    FormatDialogContext dialog;
    dialog.action = context;
    dialog.document = context->document;
    dialog.colourCount = ColourCount(context->document);
    dialog.record = record;
    if (spec.propertyCommand == kCmdLineFormat) dialog.roundingScale = RoundingScale(context);
    CreateFieldStateBrushes(&dialog.colours);
    const INT_PTR r = RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(spec.layout), App().frameWindow, spec.proc,
                                reinterpret_cast<LPARAM>(&dialog));
    DeleteFieldStateBrushes(&dialog.colours);
    return r;
}

}  // namespace

WORD RunFormatCommand(ActionContext* context, void* parameter, const FormatCommandSpec& spec) {
    if (!context) return 0;
    const WORD phase = context->phase;
    if (phase == 8) {
        auto* record = static_cast<FormatParamRecord*>(parameter);
        if (!record || record->size < spec.blockSize) return 0;
        context->nextCommand = 0;
        const INT_PTR r = RunFormatDialog(context, record, spec);
        if (AnswerOfDialog(r) == DialogAnswer::Failed) return kErrDialogNotShown;
        if (AnswerOfDialog(r) == DialogAnswer::Cancel) context->resultFlags |= kResultNothingDone;
        return 0;
    }
    if (phase != 1 || context->source == kSourceRepeat)
        return CallCommandHandler(context, spec.propertyCommand, phase == 1 ? 1 : 0, parameter);
    auto* record = static_cast<FormatParamRecord*>(std::calloc(1, spec.blockSize));
    if (!record) return kErrOutOfMemory;
    record->size = spec.blockSize;
    WORD e = CallCommandHandler(context, spec.propertyCommand, 7, record);
    context->phase = phase;
    if (!e) {
        const INT_PTR r = RunFormatDialog(context, record, spec);
        if (AnswerOfDialog(r) == DialogAnswer::Failed) e = kErrDialogNotShown;
        else if (AnswerOfDialog(r) == DialogAnswer::Cancel) context->resultFlags |= kResultNothingDone;
        else if (AnyField(record, IsFieldTouched)) e = CallCommandHandler(context, spec.propertyCommand, 1, record);
    }
    std::free(record);
    return e;
}

namespace {

const FormatCommandSpec kTextBlock = {1070, kTextBlockLayout, TextBlockDialogProc, kCmdTextBlockFormat,
                                      kTextBlockBlockSize};
const FormatCommandSpec kFont = {1067, kFontLayout, FontDialogProc, kCmdCharacterFormat, kCharacterBlockSize};
const FormatCommandSpec kParagraph = {1068, kParagraphLayout, ParagraphDialogProc, kCmdParagraphFormat,
                                      kParagraphBlockSize};
const FormatCommandSpec kTabs = {1069, kTabsLayout, TabsDialogProc, kCmdTabsFormat, kTabsBlockSize};
const FormatCommandSpec kLine = {1065, kLineLayout, LineDialogProc, kCmdLineFormat, kLineBlockSize};
const FormatCommandSpec kCorners = {1334, kCornersLayout, LineDialogProc, kCmdLineFormat, kLineBlockSize};
const FormatCommandSpec kFill = {1066, kFillLayout, FillDialogProc, kCmdFillFormat, kFillBlockSize};
const FormatCommandSpec kShadow = {1333, kShadowLayout, FillDialogProc, kCmdFillFormat, kFillBlockSize};
const FormatCommandSpec kProtection = {1072, kProtectionLayout, ProtectionDialogProc, kCmdProtectionFormat,
                                       kProtectionBlockSize};

}  // namespace

WORD TextBlockFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kTextBlock); }
WORD FontFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kFont); }
WORD ParagraphFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kParagraph); }
WORD TabsFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kTabs); }
WORD LineFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kLine); }
WORD CornersFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kCorners); }
WORD FillFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kFill); }
WORD ShadowFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kShadow); }
WORD ProtectionFormatCommand(ActionContext* c, void* p) { return RunFormatCommand(c, p, kProtection); }

FormatCommandHandler FormatCommandHandlerOf(WORD command) {
    switch (command) {
    case 1070: return TextBlockFormatCommand;
    case 1067: return FontFormatCommand;
    case 1068: return ParagraphFormatCommand;
    case 1069: return TabsFormatCommand;
    case 1065: return LineFormatCommand;
    case 1334: return CornersFormatCommand;
    case 1066: return FillFormatCommand;
    case 1333: return ShadowFormatCommand;
    case 1072: return ProtectionFormatCommand;
    default: return nullptr;
    }
}
